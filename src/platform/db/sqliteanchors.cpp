#include "platform/db/sqliteanchors.h"

#include "platform/db/busywait.h"
#include "platform/db/locks.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtEndian>

#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace pel::db {

namespace {

const QString kPrefix = QStringLiteral("PELMORA-");
const QString kSuffix = QStringLiteral(".TRN");
const QString kSuper = QStringLiteral("-mj");

QMutex& openMutex() {
    static QMutex m;
    return m;
}
QSet<QString>& openAnchors() {
    static QSet<QString> s;
    return s;
}

QString key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The token of an anchor's name "PELMORA-<token>-<n>.TRN", or empty for another name.
QString tokenOf(const QString& anchorName) {
    if (!anchorName.startsWith(kPrefix) || !anchorName.endsWith(kSuffix))
        return {};
    const QString rest = anchorName.mid(kPrefix.size(), anchorName.size() - kPrefix.size() - kSuffix.size());
    bool number = false;
    rest.section(u'-', -1).toInt(&number);
    const QString token = rest.section(u'-', 0, -2);
    return number && token.count(u'-') >= 2 ? token : QString();
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The journals a super-journal names: file names, each ended by a zero byte.
QStringList journalsOf(const QString& superJournal) {
    QFile f(superJournal);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1 << 20)
        return {};
    QStringList names;
    for (const QByteArray& name : f.readAll().split('\0'))
        if (!name.isEmpty())
            names << QFile::decodeName(name);
    return names;
}

// The super-journal that a rollback journal names (SQLite's record at the journal's end), or
// empty when it names none.
QString superJournalOf(const QString& journal) {
    // At the journal's end: the name, its length (4 bytes), its checksum (4), the magic (8).
    static const uchar magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
        return {};
    const qint64 size = f.size();
    if (!f.seek(size - 16))
        return {};
    const QByteArray tail = f.read(16);
    if (tail.size() != 16 || memcmp(tail.constData() + 8, magic, 8) != 0)
        return {};
    const quint32 length = qFromBigEndian<quint32>(tail.constData());
    quint32 sum = qFromBigEndian<quint32>(tail.constData() + 4);
    if (length == 0 || length > 65536 || qint64(length) > size - 16 || !f.seek(size - 16 - length))
        return {};
    const QByteArray name = f.read(length);
    if (name.size() != qsizetype(length))
        return {};
    for (const char c : name)
        sum -= quint32(uchar(c));
    if (sum != 0)
        return {};
    return QFile::decodeName(name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0')));
}

// Whether a journal still names the super-journal: then its table's commit is not settled.
bool namesSuper(const QString& journal, const QString& superJournal) {
    const QString named = superJournalOf(journal);
    return !named.isEmpty() && sameFile(named, superJournal);
}

// Settles the table of a journal that names a super-journal of a group that is over. Its exclusive
// lock makes SQLite roll a hot journal back first (the table as before the commit); a journal that
// SQLite does not take as hot then (its header never reached the disk, so neither did any page of
// the commit) is what the table's next write would overwrite, and goes now, under that lock.
void recover(const QString& journal, const QString& superJournal) {
    const QString table = journal.chopped(8);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(table).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        installBusyWait(db, 2000); // a table in use now is settled by a later group
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        if (namesSuper(journal, superJournal))
            QFile::remove(journal);
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        qWarning().noquote() << QStringLiteral("Tabel '%1' van een afgebroken transactie kan niet worden hersteld: %2")
                                    .arg(table, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    sqlite3_close_v2(db);
}

} // namespace

void anchorInUse(const QString& anchor) {
    QMutexLocker lock(&openMutex());
    openAnchors().insert(key(anchor));
}

void anchorDone(const QString& anchor) {
    QMutexLocker lock(&openMutex());
    openAnchors().remove(key(anchor));
}

void removeLeftAnchors(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({kPrefix + QStringLiteral("*") + kSuffix + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    if (names.isEmpty())
        return;
    // anchor name -> its super-journals
    QHash<QString, QStringList> anchors;
    for (const QString& name : names) {
        const qsizetype end = name.indexOf(kSuffix) + kSuffix.size();
        const QString anchor = name.left(end);
        if (name.size() == end)
            anchors[anchor];
        else if (name.mid(end).startsWith(kSuper))
            anchors[anchor] << dir.filePath(name);
    }
    for (auto it = anchors.cbegin(); it != anchors.cend(); ++it) {
        const QString token = tokenOf(it.key());
        const QString anchor = dir.filePath(it.key());
        if (token.isEmpty())
            continue;
        if (token == processToken()) {
            QMutexLocker lock(&openMutex());
            if (openAnchors().contains(key(anchor)))
                continue;
        } else if (LockRegistry::processUsesFolder(folder, token)) {
            continue; // its group may be running
        }
        bool kept = false;
        for (const QString& superJournal : it.value()) {
            const QStringList journals = journalsOf(superJournal);
            for (const QString& journal : journals)
                if (journal.endsWith(QStringLiteral("-journal")) && namesSuper(journal, superJournal))
                    recover(journal, superJournal);
            if (!QFile::exists(superJournal))
                continue; // SQLite removed it with the last table it rolled back
            bool named = false;
            for (const QString& journal : journals)
                named = named || namesSuper(journal, superJournal);
            if (named) {
                kept = true;
                qWarning().noquote()
                    << QStringLiteral("Super-journaal '%1' wordt bewaard: een tabel ervan is nog niet hersteld")
                           .arg(superJournal);
                continue;
            }
            QFile::remove(superJournal);
        }
        if (!kept)
            QFile::remove(anchor);
    }
}

} // namespace pel::db
