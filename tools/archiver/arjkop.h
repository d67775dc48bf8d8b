#pragma once
// The headers of an ARJ archive, read strictly: the main header, then every entry's header with its
// extended headers and data, then the end of the archive. Anything that does not fit (a wrong
// header check sum, a header or data cut off, bytes after the end) makes the whole archive
// unreadable, so that what is checked here is exactly what the unpacker will see.
#include <QList>
#include <QString>

namespace archiver {

struct ArjEntry {
    QString name;        // as stored (separators "/" or "\")
    int fileType = 0;    // 0 binary, 1 text, 3 folder, 4 volume label, 5 chapter label
    int hostOs = 0;      // 2 UNIX
    int flags = 0;
    quint16 accessMode = 0;
    QList<char> extendedKinds; // the first byte of each extended header
};

struct ArjArchive {
    bool valid = false;
    QString error; // why not, Dutch
    int mainFlags = 0;
    QList<ArjEntry> entries;
};

ArjArchive readArjHeaders(const QString& hostPath);

// Why an entry may not be unpacked into a folder: an absolute path, another drive, a ".."
// component, a link or another special file, an empty name; empty when it may.
QString unsafeEntry(const ArjEntry& entry);

} // namespace archiver
