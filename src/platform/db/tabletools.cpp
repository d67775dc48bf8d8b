#include "platform/db/tabletools.h"

#include "platform/db/errors.h"
#include "platform/db/locks.h"
#include "platform/db/openregistry.h"
#include "platform/db/paradoxstorage.h"
#include "platform/db/session.h"
#include "platform/db/storage.h"
#include "platform/db/storagetools.h"
#include "platform/db/table.h"
#include "platform/db/tablecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
#include <dirent.h>

namespace pel::db {

namespace {

QString resolved(const QString& path) {
    const QFileInfo fi(path);
    return resolveTablePath(fi.absolutePath(), fi.fileName());
}

void mustExist(const QString& path) {
    if (!QFileInfo::exists(path))
        throw TableMissing(path);
}

// Refuses a table that a cursor of this process, or any session sharing the lock registry, has open.
void checkUnused(const QString& path, Session* session) {
    Session& s = session ? *session : Session::defaultSession();
    if (openregistry::openCount(path) > 0)
        throw TableBusy(path, s.userName());
    s.locks().checkUnused(openregistry::key(path), path);
}

bool isDbaseTable(const QString& path) {
    return QFileInfo(path).suffix().compare(u"dbf", Qt::CaseInsensitive) == 0;
}

QString tempBeside(const QString& path) {
    const QFileInfo fi(path);
    return fi.absoluteDir().filePath(
        QStringLiteral(".%1.%2.%3")
            .arg(fi.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(8), fi.suffix()));
}

void replaceFile(const QString& tmp, const QString& target) {
    QFile::remove(target + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden vervangen").arg(target));
    }
    openregistry::bump(target);
}

// The files a dBase table keeps beside its .dbf: the code page and the memo texts.
const QStringList kDbfCompanions = {QStringLiteral("cpg"), QStringLiteral("dbt")};


// Where a companion of a new .dbf goes: its extension in the case of the table's own.
QString companionFor(const QString& dbf, const QString& ext) {
    const QFileInfo fi(dbf);
    const bool upper = fi.suffix() == fi.suffix().toUpper();
    return fi.absoluteDir().filePath(fi.completeBaseName() + u'.' + (upper ? ext.toUpper() : ext));
}

// The companions of a dBase copy follow the source: copied when it has them, removed when it has
// not (a stale code page or memo file would be read with the copy).
void copyCompanions(const QString& src, const QString& dst) {
    for (const QString& ext : kDbfCompanions) {
        const QString from = companionFile(src, ext);
        const QString old = companionFile(dst, ext);
        if (from.isEmpty()) {
            if (!old.isEmpty() && !QFile::remove(old))
                throw EngineError(QStringLiteral("Bestand '%1' kan niet worden verwijderd").arg(old));
            continue;
        }
        const QString to = old.isEmpty() ? companionFor(dst, ext) : old;
        const QString tmp = tempBeside(to);
        if (!QFile::copy(from, tmp) ||
            ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0) {
            QFile::remove(tmp);
            throw EngineError(
                QStringLiteral("Tabel '%1' kan niet worden gekopieerd naar '%2'").arg(src, dst));
        }
    }
}

// The files a Paradox table keeps beside its .DB: primary and secondary indexes, memos, checks.
QStringList paradoxCompanions(const QString& db) {
    static const QRegularExpression kind(QStringLiteral("^(PX|MB|VAL|TV|[XY][0-9A-F]{2}|[XY]G[0-9A-F])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QFileInfo fi(db);
    const QDir dir = fi.absoluteDir();
    QStringList out;
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QFileInfo ei(dir.filePath(e));
        if (ei.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0 &&
            kind.match(ei.suffix()).hasMatch())
            out << ei.filePath();
    }
    return out;
}

} // namespace

QString companionFile(const QString& table, const QString& ext) {
    const QFileInfo fi(table);
    const QString wanted = fi.completeBaseName() + u'.' + ext;
    const QDir dir = fi.absoluteDir();
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden))
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString resolveTablePath(const QString& folder, const QString& name) {
    QString file = name.trimmed();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".db");
    QDir dir(folder);
    if (dir.exists(file))
        return dir.filePath(file);
    // The folder's names are read as they come, without the listing's sort: one file of the name
    // in another case is the one. Where several are, the first of the sorted listing.
    QStringList found;
    if (DIR* d = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString n = QFile::decodeName(e->d_name);
            if (n.compare(file, Qt::CaseInsensitive) == 0 && QFileInfo(dir.filePath(n)).isFile())
                found << n;
        }
        ::closedir(d);
    }
    if (found.size() == 1)
        return dir.filePath(found.front());
    if (found.size() > 1) {
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString& e : entries)
            if (e.compare(file, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return dir.filePath(file);
}

bool tableExists(const QString& path) {
    return QFileInfo::exists(resolved(path));
}

TableDef readTableDef(const QString& path) {
    const QString p = resolved(path);
    mustExist(p);
    return openTableStorage(p, true)->definition();
}

void createTable(const QString& path, const TableDef& def) {
    const QString p = resolved(path);
    if (openregistry::openCount(p) > 0)
        throw TableBusy(p, Session::defaultSession().userName());
    createTableStorage(p, def);
    openregistry::bump(p);
}

void deleteTable(const QString& path, Session* session) {
    const QString p = resolved(path);
    mustExist(p);
    checkUnused(p, session);
    const QStringList paradox = isParadoxTable(p) ? paradoxCompanions(p) : QStringList();
    if (!QFile::remove(p))
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden verwijderd").arg(p));
    QFile::remove(p + QStringLiteral("-journal"));
    if (isDbaseTable(p))
        for (const QString& ext : kDbfCompanions)
            if (const QString c = companionFile(p, ext); !c.isEmpty())
                QFile::remove(c);
    for (const QString& c : paradox)
        QFile::remove(c);
    openregistry::bump(p);
}

void copyTable(const QString& source, const QString& target, Session* session) {
    const QString src = resolved(source);
    mustExist(src);
    const QString dst = resolved(target);
    if (QFileInfo::exists(dst))
        checkUnused(dst, session);
    const QString tmp = tempBeside(dst);
    // A real Paradox table replaced by a copy leaves no index or memo file of its own behind.
    const QStringList paradox = isParadoxTable(dst) ? paradoxCompanions(dst) : QStringList();
    copyTableFile(src, tmp, dst);
    if (isDbaseTable(src) && isDbaseTable(dst)) {
        try {
            copyCompanions(src, dst);
        } catch (...) {
            QFile::remove(tmp);
            throw;
        }
    }
    replaceFile(tmp, dst);
    for (const QString& c : paradox)
        QFile::remove(c);
}

void emptyTable(const QString& path, Session* session) {
    const QString p = resolved(path);
    mustExist(p);
    checkUnused(p, session);
    openTableStorage(p, false)->deleteAll();
    openregistry::bump(p);
}

void packTable(const QString& path, Session* session) {
    const QString p = resolved(path);
    mustExist(p);
    checkUnused(p, session);
    openTableStorage(p, false)->pack();
    openregistry::bump(p);
}

void restructureTable(const QString& path, const TableDef& newDef, Session* session) {
    const QString p = resolved(path);
    mustExist(p);
    checkUnused(p, session);
    auto old = openTableStorage(p, true);
    const TableDef oldDef = old->definition();
    // A real Paradox table takes the new structure as a table of our own: its index and memo
    // files, which would describe another file, go once it is replaced.
    const QStringList paradox = isParadoxTable(p) ? paradoxCompanions(p) : QStringList();
    const QString tmp = tempBeside(p);
    createTableStorage(tmp, newDef);
    try {
        auto fresh = openTableStorage(tmp, false);
        const TableDef& def = fresh->definition();
        QList<int> from; // per new field: the old field, or -1
        for (const FieldDef& f : def.fields)
            from << oldDef.fieldIndex(f.name);
        fresh->beginTransaction();
        ReadRequest request;
        request.limit = 2048;
        for (;;) {
            const QList<StoredRow> rows = old->read(request);
            for (const StoredRow& r : rows) {
                RowValues values;
                for (int i = 0; i < def.fields.size(); ++i) {
                    QVariant v;
                    if (from[i] >= 0) {
                        try {
                            v = coerceValue(r.values.value(from[i]), def.fields[i]);
                        } catch (const ValidationError&) {
                            v = QVariant(); // a value the new type cannot hold
                        }
                    }
                    values << v;
                }
                fresh->insertRow(values);
            }
            if (rows.size() < request.limit)
                break;
            request.from = KeyPosition{{}, rows.last().id, false};
        }
        fresh->commit();
    } catch (...) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
    old.reset();
    replaceFile(tmp, p);
    for (const QString& c : paradox)
        QFile::remove(c);
}

bool takeOverParadoxTable(const QString& path, Session* session) {
    const QString p = resolved(path);
    if (!isParadoxTable(p))
        return false;
    TableDef def = readTableDef(p);
    def.name = QFileInfo(p).fileName();
    restructureTable(p, def, session);
    return true;
}

int batchMoveAppend(DataSet& source, Table& destination, const QStringList& mappings) {
    if (!source.active())
        source.open();
    if (!destination.active())
        destination.open();
    QList<QPair<Field*, Field*>> map; // destination, source
    if (mappings.isEmpty()) {
        for (Field* d : destination.fields())
            if (Field* s = source.findField(d->fieldName()))
                map.append(qMakePair(d, s));
    } else {
        for (const QString& line : mappings) {
            const int eq = line.indexOf(u'=');
            const QString dn = (eq < 0 ? line : line.left(eq)).trimmed();
            const QString sn = (eq < 0 ? line : line.mid(eq + 1)).trimmed();
            map.append(qMakePair(&destination.fieldByName(dn), &source.fieldByName(sn)));
        }
    }
    Session& session = destination.session();
    // Moved in one transaction (all rows or none) where the destination's back end groups writes.
    std::optional<Transaction> move;
    if (!session.inTransaction() && canGroupTransactions(destination.filePath()))
        move.emplace(session, QStringList{destination.filePath()});
    int moved = 0;
    source.disableControls();
    destination.disableControls();
    try {
        for (source.first(); !source.eof(); source.next()) {
            destination.append();
            for (const auto& [d, s] : map)
                d->setValue(s->value());
            destination.post();
            ++moved;
        }
        if (move)
            move->commit();
    } catch (...) {
        if (destination.state() != DataSetState::Browse)
            destination.cancel();
        move.reset(); // rolls back
        source.enableControls();
        destination.enableControls();
        throw;
    }
    source.enableControls();
    destination.enableControls();
    destination.refresh();
    return moved;
}

CursorProperties cursorProperties(const Table& table) {
    if (!table.active())
        throw EngineError(QStringLiteral("Tabel '%1' is niet geopend").arg(table.tableName()));
    return CursorProperties{};
}

QStringList checkTable(const QString& path) {
    const QString p = resolved(path);
    mustExist(p);
    try {
        return checkTableFile(p);
    } catch (const EngineError& e) {
        return {e.message()};
    }
}

void repairTable(const QString& path, Session* session) {
    const QString p = resolved(path);
    mustExist(p);
    checkUnused(p, session);
    if (isParadoxTable(p))
        throw EngineError(paradoxReadOnlyMessage(p));
    const auto unrepairable = [&](const QStringList& faults) {
        return EngineError(QStringLiteral("Tabel '%1' kan niet worden hersteld:\n%2")
                               .arg(QFileInfo(p).fileName(), faults.join(u'\n')));
    };
    if (isDbaseTable(p)) {
        // No indexes of its own; its memo and code-page files stay with it when it is packed in place.
        if (const QStringList faults = checkTableFile(p); !faults.isEmpty())
            throw unrepairable(faults);
        packTable(p, session);
        return;
    }
    const QString tmp = tempBeside(p);
    copyTableFile(p, tmp, p);
    try {
        rebuildTableIndexes(tmp);
        openTableStorage(tmp, false)->pack();
        const QStringList faults = checkTableFile(tmp);
        if (!faults.isEmpty())
            throw unrepairable(faults);
    } catch (...) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
    replaceFile(tmp, p);
}

} // namespace pel::db
