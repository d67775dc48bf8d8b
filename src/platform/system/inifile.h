#pragma once
// Ini files with the semantics the old programs relied on ("Kassa.ini", "Ruvo.ini").
//
// - Sections and keys are found without regard to case; the first occurrence counts.
// - A key line is "key=value": the key is trimmed, the value is everything after the first '='
//   up to the line break, kept untrimmed (callers trim where they mean to). Quotes are not removed.
// - Lines before the first section, lines without '=' and lines starting with ';' are not keys.
// - The file is Windows-1252 (platform files may ask for UTF-8); one that starts with the UTF-8
//   byte-order mark (as some Windows editors save it) is UTF-8, and what is written to it too.
//   New lines end in CR LF.
// - Every call reads the file afresh and every write goes to disk at once, so two objects on one
//   file see each other's changes. Writing one key changes only that key's value bytes (or adds
//   one line); every other byte of the file stays as it was.
// - A missing file reads as empty and is created on the first write. A file that exists but
//   cannot be read reads as empty with a warning in the log; writing to it throws IniError rather
//   than replace what could not be read. A failed write throws IniError.
// - Line breaks inside a value to write become spaces, so a value can never add keys or sections.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace pel::sys {

class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class IniFile {
public:
    enum class Encoding { Windows1252, Utf8 };

    explicit IniFile(const QString& hostPath, Encoding encoding = Encoding::Windows1252);

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // The value trimmed as an integer ("$1F" and "0x1F" hexadecimal); def when it is none.
    int readInteger(const QString& section, const QString& key, int def) const;
    // readInteger with def as 0/1: "0" is false, any other integer true, anything else def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    QStringList readSections() const;
    QStringList readSection(const QString& section) const;       // key names as spelt in the file
    QStringList readSectionValues(const QString& section) const; // "key=value" lines
    bool sectionExists(const QString& section) const;            // true when it holds a key
    bool valueExists(const QString& section, const QString& key) const;

    void eraseSection(const QString& section); // every occurrence, with its lines
    void deleteKey(const QString& section, const QString& key);

    struct Line {
        QByteArray text;   // without its line break
        QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
    };

private:
    QList<Line> load(bool forWriting) const;
    void save(const QList<Line>& lines) const;
    QByteArray encode(const QString& text) const;

    QString path_;
    Encoding encoding_;
    // The encoding of the file as last read: UTF-8 for a file that starts with the UTF-8 byte-order
    // mark, else encoding_.
    mutable Encoding fileEncoding_;
};

} // namespace pel::sys
