#include "platform/db/sqlitestorage.h"
#include "platform/db/sqliteanchors.h"

#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/locks.h"
#include "platform/db/openregistry.h"
#include "platform/db/valuecodec.h"

#include "platform/db/busywait.h"
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pel::db {

namespace {

constexpr int kApplicationId = 0x50454C4D; // "PELM": marks a file as one of our tables
constexpr int kMaxCachedStatements = 64;

class SqliteDialect : public SqlDialect {
public:
    QString quoted(const QString& name) const override {
        QString s = name;
        s.replace(u'"', QStringLiteral("\"\""));
        return u'"' + s + u'"';
    }
    QString textCollation(bool caseInsensitive) const override {
        return caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY");
    }
    // BINARY is SQLite's default, and the indexes' own: no clause, so the plans use them.
    QString orderTerm(const QString& column, bool caseInsensitive) const override {
        return caseInsensitive ? column + QStringLiteral(" COLLATE NOCASE") : column;
    }
    // substr counts characters (code points), not bytes.
    QString prefixOf(const QString& column) const override {
        return QStringLiteral("substr(%1, 1, ?)").arg(column);
    }
    QString same(const QString& a, const QString& b) const override {
        return QStringLiteral("%1 IS %2").arg(a, b);
    }
    QString notSame(const QString& a, const QString& b) const override {
        return QStringLiteral("%1 IS NOT %2").arg(a, b);
    }
    QString limit() const override { return QStringLiteral(" LIMIT ?"); }
};

QString q(const QString& name) {
    return sqliteDialect().quoted(name);
}

QString sqlType(FieldType t) {
    switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return QStringLiteral("REAL");
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

// Whether a field is one of the fields of any index of the table.
bool isIndexed(const TableDef& def, int field) {
    for (const IndexDef& ix : def.indexes)
        for (const QString& name : ix.fields)
            if (def.fieldIndex(name) == field)
                return true;
    return false;
}

bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo;
}

QString fileLabel(const QString& path) {
    return QFileInfo(path).fileName();
}

// Raw connection handling shared by the storage and the transaction group.
struct Conn {
    static sqlite3* open(const QString& path, int flags, const QString& label) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            sqlite3_close(db);
            throw EngineError(QStringLiteral("Tabel '%1' kan niet worden geopend: %2").arg(label, msg));
        }
        installBusyWait(db);
        sqlite3_extended_result_codes(db, 1);
        return db;
    }
};

[[noreturn]] void raise(sqlite3* db, int rc, const QString& label, const QString& what) {
    const int primary = rc & 0xff;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw KeyViolation();
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw EngineError(QStringLiteral("Tabel '%1' is beschadigd of geen tabel (%2)").arg(label, msg));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EngineError(
            QStringLiteral("Tabel '%1' is bezet door een andere gebruiker; probeer het later nog eens")
                .arg(label));
    if (primary == SQLITE_READONLY)
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gewijzigd (alleen lezen)").arg(label));
    if (primary == SQLITE_FULL)
        throw EngineError(QStringLiteral("De schijf is vol; tabel '%1' is niet gewijzigd").arg(label));
    throw EngineError(QStringLiteral("Fout in tabel '%1' bij %2: %3").arg(label, what, msg));
}

void execOn(sqlite3* db, const QString& sql, const QString& label) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(db, rc, label, sql.section(u' ', 0, 0));
}

constexpr const char* kScratchKey = "scratch";

// Whether the file of a schema is a scratch table (see TableDef::scratch); a file without the
// table of counters is none.
bool isScratch(sqlite3* db, const QString& schema, const QString& label) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT value FROM %1._pel_meta WHERE key = '%2'").arg(schema, QLatin1String(kScratchKey)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const int rc = sqlite3_step(st);
    const bool scratch = rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(db, rc, label, QStringLiteral("openen"));
    return scratch;
}

// A table's writes wait for the disk at every commit (FULL); a scratch table's do not (OFF). Its
// journal stays, so a rollback and a process that dies in the middle of a commit leave it whole.
QString syncSetting(sqlite3* db, const QString& schema, const QString& label) {
    return isScratch(db, schema, label) ? QStringLiteral("OFF") : QStringLiteral("FULL");
}

} // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

// ---------------------------------------------------------------------------------------------
// SqliteTransactionGroup

int SqliteTransactionGroup::maxFiles() {
    // The number of files one connection can attach, as this SQLite was built.
    static const int limit = [] {
        sqlite3* db = nullptr;
        int n = 10;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            n = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        sqlite3_close(db);
        return n;
    }();
    return limit;
}

SqliteTransactionGroup::SqliteTransactionGroup(const QStringList& files, const QString& anchorFolder) {
    if (files.size() > maxFiles())
        throw EngineError(QStringLiteral("Een transactie kan ten hoogste %1 tabellen omvatten; er zijn er %2 "
                                         "genoemd")
                              .arg(maxFiles())
                              .arg(files.size()));
    // An anchor of its own per transaction: BEGIN IMMEDIATE locks the main database too, so a
    // shared anchor would make every grouped transaction of every process wait for the others.
    static std::atomic<int> counter{0};
    const QString folder = anchorFolder.isEmpty() ? QDir::tempPath() : anchorFolder;
    // The process uses the folder while its anchor is there, so that the next group can tell the
    // anchors of groups that are over (their tables recovered, see removeLeftAnchors) from running ones.
    folderUse_ = std::make_unique<FolderUse>(folder);
    removeLeftAnchors(folder);
    anchor_ = QDir(folder).filePath(QStringLiteral("PELMORA-%1-%2.TRN").arg(processToken()).arg(++counter));
    anchorInUse(anchor_);
    try {
        // Like a table's own connection, the group's belongs to its session's thread.
        db_ = Conn::open(anchor_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         QFileInfo(anchor_).fileName());
        // The anchor holds no rows: without a journal of its own it is no file of the commit, so a
        // group that writes one table commits as that table alone would (its journal, its syncs)
        // and a group that writes several commits them together through the super-journal, which
        // SQLite names after the anchor.
        execOn(db_, QStringLiteral("PRAGMA journal_mode=OFF"), anchor_);
        // Nor does it need its first page on the disk: BEGIN makes that page in the fresh file,
        // and without this the commit would wait for it as for a table's.
        execOn(db_, QStringLiteral("PRAGMA synchronous=OFF"), anchor_);
        for (const QString& path : files)
            attach(path);
        // The group's changes stay in memory to its commit: a spill of the page cache into a file
        // would lock it exclusively, and the group's own cursors that open it meanwhile (each on
        // a connection of its own) would find it busy.
        execOn(db_, QStringLiteral("PRAGMA cache_spill=OFF"), anchor_);
        execOn(db_, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("transactie"));
        begun_ = true;
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        QFile::remove(anchor_);
        anchorDone(anchor_);
        throw;
    }
}

SqliteTransactionGroup::~SqliteTransactionGroup() {
    try {
        finish(false);
    } catch (const EngineError& e) {
        qWarning().noquote() << QStringLiteral("Terugdraaien van de transactie mislukt: %1").arg(e.message());
    }
    sqlite3_close_v2(db_);
    // After a commit or rollback SQLite has removed the super-journal; the anchor can go as well.
    // One left behind (a crash, a commit that failed halfway) goes with the next group's clean-up.
    if (QDir(QFileInfo(anchor_).absolutePath())
            .entryList({QFileInfo(anchor_).fileName() + QStringLiteral("-mj*")})
            .isEmpty())
        QFile::remove(anchor_);
    anchorDone(anchor_);
}

void SqliteTransactionGroup::attach(const QString& path) {
    if (files_.contains(path))
        return;
    const QString label = fileLabel(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw TableMissing(path);
    const QString schema = QStringLiteral("t%1").arg(files_.size());
    sqlite3_stmt* attach = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8().constData(),
                           -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = QFile::encodeName(path);
        sqlite3_bind_text(attach, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE)
        raise(db_, rc, label, QStringLiteral("toevoegen aan de transactie"));
    files_.insert(path, File{schema, quint64(st.st_dev), quint64(st.st_ino)});
    sqlite3_stmt* id = nullptr;
    rc = sqlite3_prepare_v2(db_, QStringLiteral("PRAGMA %1.application_id").arg(schema).toUtf8().constData(),
                            -1, &id, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(id);
    const int appId = rc == SQLITE_ROW ? sqlite3_column_int(id, 0) : 0;
    sqlite3_finalize(id);
    if (rc != SQLITE_ROW)
        raise(db_, rc, label, QStringLiteral("toevoegen aan de transactie"));
    if (appId != kApplicationId)
        throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(label));
    if (sqlite3_db_readonly(db_, schema.toUtf8().constData()) == 1)
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gewijzigd (alleen lezen)").arg(label));
    execOn(db_, QStringLiteral("PRAGMA %1.synchronous=%2").arg(schema, syncSetting(db_, schema, label)), label);
}

bool SqliteTransactionGroup::contains(const QString& path) const {
    return files_.contains(path);
}

void SqliteTransactionGroup::enlist(TableStorage& storage) {
    auto* sqlite = dynamic_cast<SqliteStorage*>(&storage);
    const QString path = openregistry::key(storage.filePath());
    if (!sqlite || !files_.contains(path))
        throw EngineError(QStringLiteral("Tabel '%1' hoort niet bij de lopende transactie")
                              .arg(fileLabel(storage.filePath())));
    checkRunning();
    if (enlisted_.contains(sqlite))
        return;
    if (sqlite->inTransaction())
        throw EngineError(
            QStringLiteral("Er loopt al een transactie op tabel '%1'").arg(fileLabel(storage.filePath())));
    enlisted_.insert(sqlite);
    sqlite->useGroup(this, files_.value(path).schema);
}

void SqliteTransactionGroup::release(TableStorage& storage) {
    // A table closed during the transaction: its changes stay in the transaction.
    if (auto* sqlite = dynamic_cast<SqliteStorage*>(&storage); sqlite && enlisted_.remove(sqlite))
        sqlite->dropGroup();
}

void SqliteTransactionGroup::checkRunning() const {
    if (begun_ && sqlite3_get_autocommit(db_))
        throw EngineError(QStringLiteral(
            "De transactie is na een fout afgebroken; geen van de wijzigingen erin is opgeslagen"));
}

void SqliteTransactionGroup::checkFilesInPlace() const {
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        struct stat st {};
        if (::stat(QFile::encodeName(it.key()).constData(), &st) != 0 || quint64(st.st_dev) != it->device ||
            quint64(st.st_ino) != it->inode)
            throw EngineError(QStringLiteral("Tabel '%1' is tijdens de transactie verwijderd of vervangen; "
                                             "geen van de wijzigingen is opgeslagen")
                                  .arg(it.key()));
    }
}

void SqliteTransactionGroup::commit() {
    finish(true);
}

void SqliteTransactionGroup::rollback() {
    finish(false);
}

void SqliteTransactionGroup::finish(bool commit) {
    if (!begun_)
        return;
    for (auto* s : enlisted_)
        s->dropGroup(); // statements on the group connection are finalized before COMMIT
    enlisted_.clear();
    if (!commit) {
        begun_ = false;
        if (!sqlite3_get_autocommit(db_))
            execOn(db_, QStringLiteral("ROLLBACK"), QStringLiteral("transactie"));
        return;
    }
    try {
        checkRunning();
        checkFilesInPlace();
        begun_ = false;
        execOn(db_, QStringLiteral("COMMIT"), QStringLiteral("transactie"));
    } catch (...) {
        begun_ = false;
        if (!sqlite3_get_autocommit(db_)) {
            char* err = nullptr;
            if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &err) != SQLITE_OK)
                qWarning().noquote() << QStringLiteral("Terugdraaien van de transactie mislukt: %1")
                                            .arg(QString::fromUtf8(err ? err : ""));
            sqlite3_free(err);
        }
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// SqliteStorage

SqliteStorage::SqliteStorage(const QString& path, bool readOnly) : path_(path), readOnly_(readOnly) {
    const QFileInfo fi(path);
    if (!fi.exists())
        throw TableMissing(path);
    // A connection belongs to one cursor on one thread: SQLite's own locking of it is not needed.
    db_ = Conn::open(path, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                     fi.fileName());
    if (struct stat st {}; ::stat(QFile::encodeName(path).constData(), &st) == 0) {
        device_ = quint64(st.st_dev);
        inode_ = quint64(st.st_ino);
    }
    try {
        sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA application_id"));
        int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        const int appId = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        if (appId != kApplicationId)
            throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(fi.fileName()));
        def_.scratch = isScratch(db_, QStringLiteral("main"), fi.fileName());
        exec(QStringLiteral("PRAGMA synchronous=") + (def_.scratch ? QStringLiteral("OFF") : QStringLiteral("FULL")));
        if (!readOnly) {
            sqlite3_stmt* jm = prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
            rc = sqlite3_step(jm);
            sqlite3_reset(jm);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        }
        st = prepare(QStringLiteral("SELECT name, type, size, required FROM _pel_fields ORDER BY pos"));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            FieldDef f;
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            f.type = fieldTypeFromName(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            f.size = sqlite3_column_int(st, 2);
            f.required = sqlite3_column_int(st, 3) != 0;
            def_.fields.append(f);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        st = prepare(QStringLiteral(
            "SELECT name, fields, is_primary, is_unique, descending, nocase FROM _pel_indexes ORDER BY pos"));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            IndexDef ix;
            ix.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            ix.fields = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))
                            .split(u';', Qt::SkipEmptyParts);
            ix.primary = sqlite3_column_int(st, 2) != 0;
            ix.unique = sqlite3_column_int(st, 3) != 0;
            ix.descending = sqlite3_column_int(st, 4) != 0;
            ix.caseInsensitive = sqlite3_column_int(st, 5) != 0;
            def_.indexes.append(ix);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(db_, rc, fi.fileName(), QStringLiteral("openen"));
        if (def_.fields.isEmpty())
            throw EngineError(QStringLiteral("'%1' is geen tabel of is beschadigd").arg(fi.fileName()));
    } catch (...) {
        finalizeAll();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    def_.name = fi.fileName();
    QStringList cols{QStringLiteral("_id")};
    for (int i = 0; i < def_.fields.size(); ++i) {
        quotedNames_ << q(def_.fields[i].name);
        cols << quoted(i);
        if (def_.fields[i].type == FieldType::AutoInc)
            autoIncFields_ << i;
    }
    columnList_ = cols.join(u',');
    bool indexed = false, unindexed = false;
    for (int i = 0; i < def_.fields.size(); ++i)
        (isIndexed(def_, i) ? indexed : unindexed) = true;
    keepsIndexes_ = indexed && unindexed;
    allColumns_.list = columnList_;
    for (int i = 0; i < def_.fields.size(); ++i)
        allColumns_.columnOf.push_back(i + 1);
}

SqliteStorage::~SqliteStorage() {
    if (group_)
        dropGroup();
    if (ownTransaction_) {
        try {
            rollback();
        } catch (...) {
        }
    }
    finalizeAll();
    sqlite3_close_v2(db_);
}

bool SqliteStorage::isTableFile(const QString& path) {
    try {
        SqliteStorage s(path, true);
        return true;
    } catch (const EngineError&) {
        return false;
    }
}

namespace {

// What makes a new table's file: the schema's statements and the rows of its definitions.
struct CreatePlan {
    struct FieldRow {
        QByteArray name, type;
        int size = 0;
        bool required = false;
    };
    struct IndexRow {
        QString create; // its CREATE INDEX
        QByteArray name, fields;
        bool primary = false, unique = false, descending = false, caseInsensitive = false;
    };
    QString schema;
    QList<FieldRow> fields;
    QList<IndexRow> indexes;

    // All of it, and the file system of the folder (SQLite may take a larger page where the disk's
    // sectors are larger); empty when the folder cannot be looked at.
    QByteArray key(const QString& folder) const {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
            return {};
        QByteArray k;
        QDataStream out(&k, QIODevice::WriteOnly);
        out << quint64(st.st_dev) << schema;
        for (const FieldRow& f : fields)
            out << f.name << f.type << f.size << f.required;
        for (const IndexRow& ix : indexes)
            out << ix.create << ix.name << ix.fields << ix.primary << ix.unique << ix.descending << ix.caseInsensitive;
        return k;
    }
};

CreatePlan planCreate(const TableDef& def) {
    CreatePlan plan;
    QStringList cols{QStringLiteral("_id INTEGER PRIMARY KEY")};
    for (const FieldDef& f : def.fields)
        cols << q(f.name) + u' ' + sqlType(f.type);
    // The new file is nobody's until it is renamed: it is written without a journal or syncs,
    // and synced once as a whole before the rename.
    QString& sql = plan.schema;
    sql = QStringLiteral("PRAGMA synchronous=OFF;PRAGMA journal_mode=OFF;BEGIN;PRAGMA application_id=%1;")
              .arg(kApplicationId);
    sql += QStringLiteral("CREATE TABLE data (%1);").arg(cols.join(u','));
    sql += QStringLiteral(
        "CREATE TABLE _pel_fields (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT "
        "NULL, size INTEGER NOT NULL, required INTEGER NOT NULL);");
    sql += QStringLiteral(
        "CREATE TABLE _pel_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT "
        "NOT NULL, is_primary INTEGER, is_unique INTEGER, descending INTEGER, nocase INTEGER);");
    sql += QStringLiteral("CREATE TABLE _pel_meta (key TEXT PRIMARY KEY, value);");
    if (def.scratch)
        sql += QStringLiteral("INSERT INTO _pel_meta VALUES ('%1', 1);").arg(QLatin1String(kScratchKey));
    for (const FieldDef& f : def.fields)
        plan.fields.append({f.name.toUtf8(), fieldTypeName(f.type).toUtf8(), f.size, f.required});
    // The primary index first, as the old engine lists it.
    QList<IndexDef> indexes;
    for (const IndexDef& ix : def.indexes)
        if (ix.primary)
            indexes.prepend(ix);
        else
            indexes.append(ix);
    for (int i = 0; i < indexes.size(); ++i) {
        const IndexDef& ix = indexes[i];
        QStringList canonical;
        QStringList terms;
        for (const QString& fname : ix.fields) {
            const FieldDef* f = def.field(fname);
            canonical << f->name;
            terms << q(f->name) +
                         (ix.caseInsensitive && isText(f->type) ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                         (ix.descending ? QStringLiteral(" DESC") : QString());
        }
        CreatePlan::IndexRow row;
        row.create = QStringLiteral("CREATE %1INDEX ix%2 ON data (%3)")
                         .arg(ix.primary || ix.unique ? QStringLiteral("UNIQUE ") : QString())
                         .arg(i)
                         .arg(terms.join(u','));
        row.name = ix.name.toUtf8();
        row.fields = canonical.join(u';').toUtf8();
        row.primary = ix.primary;
        row.unique = ix.primary || ix.unique;
        row.descending = ix.descending;
        row.caseInsensitive = ix.caseInsensitive;
        plan.indexes.append(row);
    }
    return plan;
}

// Makes the new table's file at `path` with SQLite; the file is removed again when that fails.
void buildEmptyTable(const QString& path, const CreatePlan& plan, const QString& label) {
    sqlite3* db = Conn::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, label);
    try {
        execOn(db, plan.schema, label);
        // The definitions are what makes the file a table: a failed write of them fails the create.
        struct Prepared {
            sqlite3_stmt* st = nullptr;
            ~Prepared() { sqlite3_finalize(st); }
        };
        auto prepareOn = [&](Prepared& p, const char* text) {
            sqlite3_finalize(std::exchange(p.st, nullptr));
            const int rc = sqlite3_prepare_v2(db, text, -1, &p.st, nullptr);
            if (rc != SQLITE_OK)
                raise(db, rc, label, QStringLiteral("aanmaken"));
            return p.st;
        };
        auto stepOn = [&](sqlite3_stmt* st) {
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                raise(db, rc, label, QStringLiteral("aanmaken"));
            sqlite3_reset(st);
        };
        Prepared insert;
        sqlite3_stmt* st = prepareOn(insert, "INSERT INTO _pel_fields VALUES (?,?,?,?,?)");
        for (int i = 0; i < plan.fields.size(); ++i) {
            const CreatePlan::FieldRow& f = plan.fields[i];
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, f.name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, f.type.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, f.size);
            sqlite3_bind_int(st, 5, f.required ? 1 : 0);
            stepOn(st);
        }
        st = prepareOn(insert, "INSERT INTO _pel_indexes VALUES (?,?,?,?,?,?,?)");
        for (int i = 0; i < plan.indexes.size(); ++i) {
            const CreatePlan::IndexRow& ix = plan.indexes[i];
            execOn(db, ix.create, label);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, ix.name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, ix.fields.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, ix.primary);
            sqlite3_bind_int(st, 5, ix.unique);
            sqlite3_bind_int(st, 6, ix.descending);
            sqlite3_bind_int(st, 7, ix.caseInsensitive);
            stepOn(st);
        }
        sqlite3_finalize(std::exchange(insert.st, nullptr));
        execOn(db, QStringLiteral("COMMIT"), label);
        sqlite3_close_v2(db);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

// The bytes of the empty tables made in this process, by what made them (CreatePlan::key).
class EmptyTableFiles {
public:
    // Writes the kept bytes of `key` to a new file `path`; false when none are kept or the write
    // fails (and what it wrote is removed again).
    bool writeTo(const QByteArray& key, const QString& path) {
        QByteArray bytes;
        {
            const QMutexLocker lock(&mutex_);
            const auto it = files_.constFind(key);
            if (key.isEmpty() || it == files_.constEnd())
                return false;
            bytes = it.value();
        }
        // As SQLite makes a database file: its default permissions, less the umask.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        if (::close(fd) == 0 && done == bytes.size())
            return true;
        QFile::remove(path);
        return false;
    }
    // Keeps the bytes of the file SQLite just made for `key`, for so many definitions.
    void keep(const QByteArray& key, const QString& path) {
        if (key.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return;
        const QMutexLocker lock(&mutex_);
        if (files_.size() < kKept)
            files_.insert(key, bytes);
    }
    int count() {
        const QMutexLocker lock(&mutex_);
        return int(files_.size());
    }

private:
    static constexpr int kKept = 64;
    QMutex mutex_;
    QHash<QByteArray, QByteArray> files_;
};

EmptyTableFiles& emptyTableFiles() {
    static EmptyTableFiles files;
    return files;
}

} // namespace

int SqliteStorage::emptyTablesKept() {
    return emptyTableFiles().count();
}

void SqliteStorage::create(const QString& path, const TableDef& def) {
    const QString label = QFileInfo(path).fileName();
    if (def.fields.isEmpty())
        throw EngineError(QStringLiteral("Tabel '%1' heeft geen velden").arg(label));
    for (int i = 0; i < def.fields.size(); ++i) {
        const QString& n = def.fields[i].name;
        if (n.trimmed().isEmpty() || n.startsWith(u'_'))
            throw EngineError(QStringLiteral("Ongeldige veldnaam '%1' in tabel '%2'").arg(n, label));
        if (def.fieldIndex(n) != i)
            throw EngineError(QStringLiteral("Veld '%1' komt twee keer voor in tabel '%2'").arg(n, label));
    }
    for (const IndexDef& ix : def.indexes) {
        if (ix.fields.isEmpty())
            throw EngineError(
                QStringLiteral("Index '%1' van tabel '%2' heeft geen velden").arg(ix.name, label));
        for (const QString& f : ix.fields)
            if (def.fieldIndex(f) < 0)
                throw EngineError(QStringLiteral("Index '%1' noemt een onbekend veld '%2' in tabel '%3'")
                                      .arg(ix.name, f, label));
    }
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        throw EngineError(QStringLiteral("De map '%1' bestaat niet").arg(fi.absolutePath()));
    // Built beside the target and renamed over it, so a failure leaves the old table intact.
    const QString tmp = fi.absoluteFilePath() + QStringLiteral(".new-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const CreatePlan plan = planCreate(def);
    // A new file is the same bytes every time for the same definition, library and file system:
    // after the first it is written from those bytes, without SQLite building it again.
    const QByteArray key = plan.key(fi.absolutePath());
    if (!emptyTableFiles().writeTo(key, tmp)) {
        buildEmptyTable(tmp, plan, label);
        emptyTableFiles().keep(key, tmp);
    }
    const auto synced = [](const QString& p, int flags) {
        const int fd = ::open(QFile::encodeName(p).constData(), flags | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    // A scratch table need not be on the disk before it takes the name, nor the name after.
    if (!def.scratch && !synced(tmp, O_RDONLY)) {
        QFile::remove(tmp);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden aangemaakt").arg(label));
    }
    // A journal left by the replaced file must never be played back into the new one.
    QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) !=
        0) {
        QFile::remove(tmp);
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden aangemaakt").arg(label));
    }
    if (!def.scratch)
        synced(fi.absolutePath(), O_RDONLY | O_DIRECTORY); // the new name, where the folder can be synced
}

sqlite3* SqliteStorage::conn() const {
    return group_ ? group_->connection() : db_;
}

sqlite3_stmt* SqliteStorage::prepare(const QString& sql) {
    auto& cache = group_ ? groupStatements_ : statements_;
    if (auto it = cache.constFind(sql); it != cache.constEnd())
        return it.value();
    if (cache.size() >= kMaxCachedStatements) {
        for (auto* st : cache)
            sqlite3_finalize(st);
        cache.clear();
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &st, nullptr);
    if (rc != SQLITE_OK)
        raise(conn(), rc, def_.name.isEmpty() ? fileLabel(path_) : def_.name, QStringLiteral("lezen"));
    cache.insert(sql, st);
    return st;
}

void SqliteStorage::finalizeAll() {
    for (auto* st : statements_)
        sqlite3_finalize(st);
    statements_.clear();
    for (auto*& st : fixedOwn_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    for (auto* st : groupStatements_)
        sqlite3_finalize(st);
    groupStatements_.clear();
    for (auto*& st : fixedGroup_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
}

void SqliteStorage::exec(const QString& sql) {
    execOn(conn(), sql, fileLabel(path_));
}

void SqliteStorage::fail(const QString& what) const {
    raise(conn(), sqlite3_errcode(conn()), def_.name, what);
}

void SqliteStorage::useGroup(SqliteTransactionGroup* group, const QString& schema) {
    for (auto* st : groupStatements_)
        sqlite3_finalize(st);
    groupStatements_.clear();
    for (auto*& st : fixedGroup_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    group_ = group;
    schema_ = schema;
}

void SqliteStorage::dropGroup() {
    for (auto* st : groupStatements_)
        sqlite3_finalize(st);
    groupStatements_.clear();
    for (auto*& st : fixedGroup_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    group_ = nullptr;
    schema_ = QStringLiteral("main");
    ++localChanges_;
}

QString SqliteStorage::tableRef() const {
    return schema_ + QStringLiteral(".data");
}

QString SqliteStorage::quoted(int field) const {
    return quotedNames_.at(field);
}

QString SqliteStorage::orderTerm(int field, bool caseInsensitive) const {
    return sqliteDialect().orderTerm(quoted(field), caseInsensitive && isText(def_.fields.at(field).type));
}

namespace {

// The commonest values bound as encodeValue() stores them, without making the stored value first;
// false for anything else.
bool bindDirectly(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    const auto among = [type](std::initializer_list<FieldType> kinds) {
        return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
    };
    const void* data = value.constData();
    if (value.typeId() == QMetaType::LongLong &&
        among({FieldType::Smallint, FieldType::Integer, FieldType::Word, FieldType::AutoInc,
               FieldType::LargeInt})) {
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(data));
        return true;
    }
    if (value.typeId() == QMetaType::Double &&
        among({FieldType::Float, FieldType::Currency, FieldType::BCD})) {
        sqlite3_bind_double(st, index, *static_cast<const double*>(data));
        return true;
    }
    char date[10];
    if (type == FieldType::Date && value.typeId() == QMetaType::QDate &&
        storedDateText(*static_cast<const QDate*>(data), date)) {
        sqlite3_bind_text(st, index, date, 10, SQLITE_TRANSIENT);
        return true;
    }
    char time[8];
    if (type == FieldType::Time && value.typeId() == QMetaType::QTime &&
        storedTimeText(*static_cast<const QTime*>(data), time)) {
        sqlite3_bind_text(st, index, time, 8, SQLITE_TRANSIENT);
        return true;
    }
    return false;
}

} // namespace

void bindValue(sqlite3_stmt* st, int index, const QVariant& value, FieldType type) {
    if (bindDirectly(st, index, value, type))
        return;
    const QVariant stored = encodeValue(value, type);
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, index);
        return;
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, index, *static_cast<const qint64*>(stored.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(st, index, *static_cast<const double*>(stored.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(stored.constData());
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = static_cast<const QString*>(stored.constData())->toUtf8();
        sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

namespace {

bool isIntegerType(FieldType type) {
    return type == FieldType::Smallint || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::AutoInc || type == FieldType::LargeInt;
}

bool isFloatType(FieldType type) {
    return type == FieldType::Float || type == FieldType::Currency || type == FieldType::BCD;
}

} // namespace

namespace {

bool isBlobType(FieldType type) {
    return type == FieldType::Bytes || type == FieldType::VarBytes || type == FieldType::Blob ||
           type == FieldType::Graphic;
}

// Whether an integer lies within its field type's bounds.
bool integerFits(FieldType type, qint64 n) {
    if (type == FieldType::LargeInt)
        return true;
    const auto [lo, hi] = integerRange(type);
    return n >= lo && n <= hi;
}

// A stored value as a message names it: "de tekst 'abc'", "het getal 1,5", "de binaire waarde 00 ff".
QString storedText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QStringLiteral("het getal %1").arg(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return QStringLiteral("het getal %1")
            .arg(QString::number(sqlite3_value_double(v), 'g', 17).replace(u'.', u','));
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const QString hex = QString::fromLatin1(b.left(16).toHex(' '));
        return QStringLiteral("de binaire waarde (%1 bytes) %2%3")
            .arg(b.size())
            .arg(hex, b.size() > 16 ? QStringLiteral(" ...") : QString());
    }
    default: {
        QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        const bool cut = t.size() > 40;
        t.truncate(40);
        for (QChar& c : t)
            if (c.unicode() < 0x20)
                c = u'?';
        return QStringLiteral("de tekst '%1'%2").arg(t, cut ? QStringLiteral("...") : QString());
    }
    }
}

[[noreturn]] void unfit(sqlite3_value* v, FieldType type) {
    QString kind;
    if (isIntegerType(type))
        kind = QStringLiteral("geen geheel getal");
    else if (isFloatType(type))
        kind = QStringLiteral("geen getal");
    else if (type == FieldType::Boolean)
        kind = QStringLiteral("geen logische waarde (0 of 1)");
    else if (type == FieldType::Date)
        kind = QStringLiteral("geen datum");
    else if (type == FieldType::Time)
        kind = QStringLiteral("geen tijd");
    else if (type == FieldType::DateTime)
        kind = QStringLiteral("geen datum met tijd");
    else if (isBlobType(type))
        kind = QStringLiteral("geen binaire waarde");
    else
        kind = QStringLiteral("geen tekst");
    if (sqlite3_value_type(v) == SQLITE_INTEGER && isIntegerType(type)) {
        const auto [lo, hi] = integerRange(type);
        throw UnfitValue{QStringLiteral("%1 valt buiten het bereik van een %2-veld (%3 tot en met %4)")
                             .arg(storedText(v), fieldTypeName(type))
                             .arg(lo)
                             .arg(hi)};
    }
    throw UnfitValue{QStringLiteral("%1 is %2").arg(storedText(v), kind)};
}

} // namespace

QVariant columnValue(sqlite3_stmt* st, int column, FieldType type) {
    // The column's value taken once (sqlite3_column_type and the typed reader would each look the
    // column up again), and the commonest forms returned as they are made: every field of every
    // row read passes through here. A stored kind the field cannot hold is never made into one of
    // its values: a key read as something else than it is stored would send a scan round for ever.
    sqlite3_value* v = sqlite3_column_value(st, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        if (type == FieldType::Unknown || (isIntegerType(type) && integerFits(type, n)))
            return QVariant(qlonglong(n));
        if (isFloatType(type))
            return QVariant(double(n));
        if (type == FieldType::Boolean && (n == 0 || n == 1))
            return QVariant(n != 0);
        unfit(v, type);
    }
    case SQLITE_FLOAT:
        if (isFloatType(type) || type == FieldType::Unknown)
            return QVariant(sqlite3_value_double(v));
        unfit(v, type);
    case SQLITE_BLOB:
        if (isBlobType(type) || type == FieldType::Unknown)
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        unfit(v, type);
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int bytes = sqlite3_value_bytes(v);
        if (type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo ||
            type == FieldType::Unknown)
            return QVariant(QString::fromUtf8(text, bytes));
        if (isBlobType(type)) // the bytes of the text
            return QByteArray(text, bytes);
        if (type == FieldType::Date) {
            // Only in its stored form: a date of another form ("2024/03/05") sorts elsewhere in
            // an index on the field than the date it reads as.
            const std::optional<QDate> d = storedDateOf(text, bytes);
            if (!d || !d->isValid())
                unfit(v, type);
            return QVariant(*d);
        }
        if (type == FieldType::Time || type == FieldType::DateTime) {
            QVariant value = decodeValue(QString::fromUtf8(text, bytes), type);
            if (value.isNull())
                unfit(v, type);
            return value;
        }
        unfit(v, type); // a text in a number or Boolean field: a number would have been stored as one
    }
    }
}

QVariant storedColumnValue(sqlite3_stmt* st, int column) {
    return columnValue(st, column, FieldType::Unknown);
}

const SqliteStorage::Columns& SqliteStorage::columnsFor(const QList<int>& fields, const SortOrder& order) {
    if (fields.isEmpty())
        return allColumns_;
    if (projected_.fields == fields && projected_.order == order.fields)
        return projected_;
    std::vector<bool> read(size_t(def_.fields.size()), false);
    for (int f : fields)
        if (f >= 0 && f < def_.fields.size())
            read[size_t(f)] = true;
    for (int f : order.fields)
        read[size_t(f)] = true;
    Columns c;
    c.fields = fields;
    c.order = order.fields;
    QStringList cols{QStringLiteral("_id")};
    int column = 1;
    for (int i = 0; i < def_.fields.size(); ++i) {
        if (!read[size_t(i)]) {
            c.columnOf.push_back(-1);
            c.partial = true;
            continue;
        }
        cols << quoted(i);
        c.columnOf.push_back(column++);
    }
    if (!c.partial)
        return allColumns_;
    c.list = cols.join(u',');
    projected_ = std::move(c);
    return projected_;
}

StoredRow SqliteStorage::readCurrent(sqlite3_stmt* st, const Columns& columns) const {
    const int n = int(def_.fields.size());
    StoredRow row{sqlite3_column_int64(st, 0), RowValues(n), columns.partial};
    QVariant* out = row.values.data();
    // Each value is made in the place of the null it replaces, which holds nothing to release,
    // instead of being assigned there through a temporary.
    for (int i = 0; i < n; ++i)
        if (const int c = columns.columnOf[size_t(i)]; c >= 0) {
            try {
                new (out + i) QVariant(columnValue(st, c, def_.fields[i].type));
            } catch (const UnfitValue& u) {
                new (out + i) QVariant(damagedValue(st, c, i, u));
            }
        }
    return row;
}

QVariant SqliteStorage::damagedValue(sqlite3_stmt* st, int column, int field, const UnfitValue& unfit) const {
    if (keepDamaged_)
        return QVariant::fromValue(DamagedValue{storedColumnValue(st, column), unfit.fault});
    throw DamagedValueError(def_.name, def_.fields[field].name, sqlite3_column_int64(st, 0), unfit.fault);
}

// The condition for rows beyond a position in the direction of travel, null-aware (null sorts
// first). "Ascending travel" is forward over an ascending order or backward over a descending one.
void SqliteStorage::keysetCondition(const SortOrder& order, const QVariantList& key,
                                    const std::optional<RowId>& id, bool inclusive, bool forward,
                                    QString& where, QList<QPair<QVariant, FieldType>>& params) const {
    const bool up = forward != order.descending;
    const int m = int(std::min(key.size(), qsizetype(order.fields.size())));
    const bool full = m == order.fields.size();
    QList<QPair<QVariant, FieldType>> p;
    QString tail;
    bool keyHasNull = false;
    for (int i = 0; i < m; ++i)
        keyHasNull = keyHasNull || key[i].isNull() || !key[i].isValid();
    bool plainTerms = !order.descending;
    for (int i = 0; i < m && plainTerms; ++i)
        plainTerms = orderTerm(order.fields[i], order.caseInsensitive) == quoted(order.fields[i]);
    if (up && m > 0 && !keyHasNull && plainTerms) {
        // Ascending from a position with values: one row-value comparison, which SQLite answers by
        // seeking in the index instead of testing every row from the first field's bound on. A null
        // at the deciding field makes the comparison null, which leaves out exactly the rows that
        // sort before the position (null sorts first).
        QStringList cols, marks;
        for (int i = 0; i < m; ++i) {
            cols << quoted(order.fields[i]);
            marks << QStringLiteral("?");
            params.append({key[i], def_.fields[order.fields[i]].type});
        }
        if (full && id && !order.unique) {
            cols << QStringLiteral("_id");
            marks << QStringLiteral("?");
            params.append({QVariant::fromValue<qint64>(*id), FieldType::LargeInt});
        }
        where += QStringLiteral(" AND (%1) %2 (%3)")
                     .arg(cols.join(u','), inclusive ? QStringLiteral(">=") : QStringLiteral(">"),
                          marks.join(u','));
        return;
    }
    if (full && id && order.unique && !keyHasNull) {
        // On a unique key no other row shares the position's key: the id adds nothing, and a
        // plain range lets SQLite walk the index without testing every row.
        tail = inclusive ? QStringLiteral("1") : QStringLiteral("0");
    } else if (full && id) {
        tail = QStringLiteral("_id %1 ?").arg(up ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<"));
        p.append({QVariant::fromValue<qint64>(*id), FieldType::LargeInt});
    } else {
        tail = inclusive ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Built from the last field inwards; parameters are collected in text order afterwards.
    struct Part {
        QString beyond, equal;
        QVariant value;
        FieldType type;
        bool hasValue;
    };
    QList<Part> parts;
    for (int i = 0; i < m; ++i) {
        const int f = order.fields[i];
        const QString col = orderTerm(f, order.caseInsensitive);
        const QVariant& v = key[i];
        Part part;
        part.type = def_.fields[f].type;
        part.value = v;
        part.hasValue = !v.isNull() && v.isValid();
        if (!part.hasValue) {
            part.beyond = up ? col + QStringLiteral(" IS NOT NULL") : QStringLiteral("0");
            part.equal = quoted(f) + QStringLiteral(" IS NULL");
        } else {
            part.beyond = up ? col + QStringLiteral(" > ?")
                             : QStringLiteral("(%1 < ? OR %2 IS NULL)").arg(col, quoted(f));
            part.equal = col + QStringLiteral(" = ?");
        }
        parts.append(part);
    }
    // expr(i) = beyond(i) OR (equal(i) AND expr(i+1)); expr(m) = tail
    QString expr = tail;
    QList<QPair<QVariant, FieldType>> exprParams = p;
    for (int i = m - 1; i >= 0; --i) {
        const Part& part = parts[i];
        QList<QPair<QVariant, FieldType>> np;
        if (part.hasValue)
            np.append({part.value, part.type});
        QString e;
        if (expr == u"0") {
            e = part.beyond;
        } else {
            e = QStringLiteral("(%1 OR (%2 AND %3))").arg(part.beyond, part.equal, expr);
            if (part.hasValue)
                np.append({part.value, part.type});
            np.append(exprParams);
        }
        expr = e;
        exprParams = np;
    }
    if (expr == u"1")
        return;
    // A plain bound on the first field lets SQLite start from the index instead of scanning
    // (not needed when the whole condition is already that bound).
    if (m > 0 && parts[0].hasValue && !(m == 1 && tail == u"0" && up)) {
        const QString col = orderTerm(order.fields[0], order.caseInsensitive);
        where += QStringLiteral(" AND %1 %2 ?").arg(col, up ? QStringLiteral(">=") : QStringLiteral("<="));
        params.append({parts[0].value, parts[0].type});
    }
    where += QStringLiteral(" AND ") + expr;
    params.append(exprParams);
}

namespace {
bool hasValue(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

// Whether a selection's two ends hold the same values, none of them null, on leading fields of the order.
bool isEqualityRange(const SortOrder& order, const RowSelection& sel) {
    if (sel.low.isEmpty() || sel.low.size() != sel.high.size() || sel.low.size() > order.fields.size())
        return false;
    for (qsizetype i = 0; i < sel.low.size(); ++i)
        if (!hasValue(sel.low[i]) || !hasValue(sel.high[i]) || sel.low[i] != sel.high[i])
            return false;
    return true;
}

// How many leading fields of the order an equality range fixes that a position shares (compared
// exactly); 0 when the selection is no such range or the position lies elsewhere.
qsizetype fixedLeadingFields(const SortOrder& order, const RowSelection& sel, const QVariantList& key) {
    if (order.caseInsensitive || !isEqualityRange(order, sel) || key.size() < sel.low.size())
        return 0;
    for (qsizetype i = 0; i < sel.low.size(); ++i)
        if (!hasValue(key[i]) || key[i] != sel.low[i])
            return 0;
    return sel.low.size();
}

// Whether a position's leading value lies strictly beyond a bound's value in the direction of
// travel, so that the position's own condition holds the bound. Told only for the types whose
// stored order is their value's order; text (collations) is left to both conditions.
bool strictlyBeyond(const QVariant& position, const QVariant& bound, FieldType type, bool up) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Unknown:
        return false;
    default:
        break;
    }
    if (!hasValue(position) || !hasValue(bound))
        return false;
    const QPartialOrdering c = QVariant::compare(position, bound);
    return up ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
}

// An upper bound with a value on the leading field reaches SQLite as a plain "<=" on that field
// (so that it walks the index), which leaves out the null keys that sort before every value.
// When the selection may hold such rows, they are read and counted apart.
bool nullLeadApart(const SortOrder& order, const RowSelection& sel) {
    return !order.fields.isEmpty() && !sel.high.isEmpty() && hasValue(sel.high[0]) &&
           (sel.low.isEmpty() || !hasValue(sel.low[0]));
}
} // namespace

void SqliteStorage::selectionCondition(const SortOrder& order, const RowSelection& sel, Rows rows,
                                       QString& where, QList<QPair<QVariant, FieldType>>& params) const {
    SortOrder asc = order;
    asc.descending = false;
    if (rows != Rows::NullLead && isEqualityRange(order, sel)) {
        // Both ends alike (a master link, a range on one key): equalities on the leading fields,
        // which SQLite answers from the index for exactly those rows, where a lower and an upper
        // bound would have it read on from the lower one to the end of the first field's value.
        for (qsizetype i = 0; i < sel.low.size(); ++i) {
            where += QStringLiteral(" AND %1 = ?").arg(orderTerm(order.fields[i], order.caseInsensitive));
            params.append({sel.low[i], def_.fields[order.fields[i]].type});
        }
    } else {
        if (!sel.low.isEmpty())
            keysetCondition(asc, sel.low, std::nullopt, true, true, where, params);
        if (rows == Rows::NullLead) {
            // A null leading key lies below an upper bound with a value; one without a value still
            // bounds the fields after it.
            where += QStringLiteral(" AND %1 IS NULL").arg(quoted(order.fields[0]));
            if (!sel.high.isEmpty() && !hasValue(sel.high[0]))
                keysetCondition(asc, sel.high, std::nullopt, true, false, where, params);
        } else if (!sel.high.isEmpty()) {
            // Rows at or before the upper bound; a bound on the first field keeps the scan short.
            keysetCondition(asc, sel.high, std::nullopt, true, false, where, params);
        }
    }
    if (sel.filter && !sel.filter->isEmpty()) {
        const auto sql = sel.filter->toSql(sqliteDialect(), [this](int f) { return quoted(f); });
        where += QStringLiteral(" AND (") + sql.where + u')';
        for (const QVariant& v : sql.params)
            params.append({v, FieldType::Unknown});
    }
}

std::optional<int> SqliteStorage::selectFromKey(const ReadRequest& request, const RowSink& onRow) {
    // Forward over an ascending order from a key without nulls on its leading fields, in no range
    // or filter, compared as stored (no case rule on a text field): the one row-value comparison
    // that read() would build for it, whose text is kept per shape.
    const SortOrder& order = request.order;
    const RowSelection& sel = request.selection;
    if (!request.from || request.from->id || !request.forward || order.descending || !sel.low.isEmpty() ||
        !sel.high.isEmpty() || (sel.filter && !sel.filter->isEmpty()))
        return std::nullopt;
    const QVariantList& key = request.from->key;
    const int m = int(std::min(key.size(), qsizetype(order.fields.size())));
    if (m == 0)
        return std::nullopt;
    for (int i = 0; i < m; ++i) {
        if (key[i].isNull() || !key[i].isValid())
            return std::nullopt;
        if (order.caseInsensitive && isText(def_.fields[order.fields[i]].type))
            return std::nullopt;
    }
    const bool inclusive = request.from->inclusive;
    const Columns& columns = columnsFor(request.fields, order);
    const SeekSql* shape = nullptr;
    for (const SeekSql& s : seekSql_)
        if (s.keyFields == m && s.inclusive == inclusive && s.caseInsensitive == order.caseInsensitive &&
            s.fields == order.fields && s.schema == schema_ && s.columns == columns.list) {
            shape = &s;
            break;
        }
    if (!shape) {
        QString orderBy;
        for (int f : order.fields)
            orderBy += orderTerm(f, order.caseInsensitive) + QStringLiteral(" ASC,");
        orderBy += QStringLiteral("_id ASC");
        QStringList cols, marks;
        for (int i = 0; i < m; ++i) {
            cols << quoted(order.fields[i]);
            marks << QStringLiteral("?");
        }
        const QString where =
            QStringLiteral("1 AND (%1) %2 (%3)")
                .arg(cols.join(u','), inclusive ? QStringLiteral(">=") : QStringLiteral(">"),
                     marks.join(u','));
        if (seekSql_.size() >= 16)
            seekSql_.clear();
        seekSql_.append({order.fields, m, inclusive, order.caseInsensitive, schema_, columns.list,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4%5")
                             .arg(columns.list, tableRef(), where, orderBy, sqliteDialect().limit())});
        shape = &seekSql_.last();
    }
    sqlite3_stmt* st = prepare(shape->sql);
    for (int i = 0; i < m; ++i)
        bindValue(st, i + 1, key[i], def_.fields[order.fields[i]].type);
    sqlite3_bind_int(st, m + 1, request.limit);
    return readAll(st, columns, onRow);
}

int SqliteStorage::readAll(sqlite3_stmt* st, const Columns& columns, const RowSink& onRow) {
    int rc;
    int rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        onRow(st, columns);
        ++rows;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("lezen"));
    return rows;
}

QList<StoredRow> SqliteStorage::read(const ReadRequest& request) {
    QList<StoredRow> rows;
    rows.reserve(std::min(request.limit, 4096));
    select(request, [&](sqlite3_stmt* st, const Columns& columns) { rows.append(readCurrent(st, columns)); });
    return rows;
}

int SqliteStorage::readValues(const ReadRequest& request, std::vector<QVariant>& values, std::vector<RowId>& ids) {
    values.clear();
    ids.clear();
    // The columns after the id are the fields read, in field order (see columnsFor).
    const Columns* shape = nullptr;
    std::vector<FieldType> types;
    std::vector<int> fieldOf; // the field of each column read
    // Per date column, the text and the value of the row before: the rows of a walk mostly share
    // their date, whose value is then made without reading the text again.
    struct LastDate {
        char text[10];
        QVariant value;
    };
    std::vector<std::optional<LastDate>> dates;
    return select(request, [&](sqlite3_stmt* st, const Columns& columns) {
        if (shape != &columns) {
            shape = &columns;
            types.clear();
            fieldOf.clear();
            for (int i = 0; i < int(columns.columnOf.size()); ++i)
                if (columns.columnOf[size_t(i)] >= 0) {
                    types.push_back(def_.fields[i].type);
                    fieldOf.push_back(i);
                }
            dates.assign(types.size(), std::nullopt);
        }
        ids.push_back(sqlite3_column_int64(st, 0));
        const auto valueOf = [&](int c, FieldType type) {
            try {
                return columnValue(st, c + 1, type);
            } catch (const UnfitValue& u) {
                return damagedValue(st, c + 1, fieldOf[size_t(c)], u);
            }
        };
        for (int c = 0; c < int(types.size()); ++c) {
            // The commonest forms made in place, as columnValue() makes them.
            const FieldType type = types[size_t(c)];
            sqlite3_value* v = sqlite3_column_value(st, c + 1);
            const int kind = sqlite3_value_type(v);
            if (kind == SQLITE_NULL) {
                values.emplace_back();
            } else if (kind == SQLITE_FLOAT && isFloatType(type)) {
                values.emplace_back(sqlite3_value_double(v));
            } else if (kind == SQLITE_INTEGER && isIntegerType(type) &&
                       integerFits(type, sqlite3_value_int64(v))) {
                values.emplace_back(qlonglong(sqlite3_value_int64(v)));
            } else if (kind == SQLITE_TEXT && type == FieldType::Date) {
                const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                std::optional<LastDate>& last = dates[size_t(c)];
                if (last && sqlite3_value_bytes(v) == 10 && std::memcmp(text, last->text, 10) == 0) {
                    values.push_back(last->value);
                    continue;
                }
                values.push_back(valueOf(c, type));
                if (sqlite3_value_bytes(v) == 10) {
                    last.emplace();
                    std::memcpy(last->text, text, 10);
                    last->value = values.back();
                } else {
                    last.reset();
                }
            } else {
                values.push_back(valueOf(c, type));
            }
        }
    });
}

int SqliteStorage::select(const ReadRequest& request, const RowSink& onRow) {
    const SortOrder& order = request.order;
    const RowSelection& sel = request.selection;
    const bool up = request.forward != order.descending;
    if (const std::optional<int> rows = selectFromKey(request, onRow))
        return *rows;
    QString orderBy;
    for (int f : order.fields)
        orderBy +=
            orderTerm(f, order.caseInsensitive) + (up ? QStringLiteral(" ASC,") : QStringLiteral(" DESC,"));
    orderBy += up ? QStringLiteral("_id ASC") : QStringLiteral("_id DESC");
    const Columns& columns = columnsFor(request.fields, order);

    int rows = 0;
    auto run = [&](Rows part, const QString& extra, const QList<QPair<QVariant, FieldType>>& extraParams,
                   const RowSelection& selection) {
        if (rows >= request.limit)
            return;
        QString where = QStringLiteral("1");
        QList<QPair<QVariant, FieldType>> params;
        selectionCondition(order, selection, part, where, params);
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5%6")
                .arg(columns.list, tableRef(), where, extra, orderBy, sqliteDialect().limit());
        sqlite3_stmt* st = prepare(sql);
        int i = 1;
        for (const auto& p : params)
            bindValue(st, i++, p.first, p.second);
        for (const auto& p : extraParams)
            bindValue(st, i++, p.first, p.second);
        sqlite3_bind_int(st, i, request.limit - rows);
        rows += readAll(st, columns, onRow);
    };
    QString extra;
    QList<QPair<QVariant, FieldType>> extraParams;
    bool fromValue = false, fromNull = false; // the position's leading key has a value / is null
    // The selection for the reads that carry the position's condition. When the position lies
    // beyond the selection's bound on the leading field in the direction of travel, that bound is
    // left to the position: with two bounds on one field SQLite seeks the index on one of them,
    // and on the selection's it would test every row of the range from its start at each page.
    RowSelection beyondPosition;
    const RowSelection* withPosition = &sel;
    if (request.from && !order.fields.isEmpty() && !request.from->key.isEmpty() &&
        !isEqualityRange(order, sel)) {
        const QVariantList& bound = up ? sel.low : sel.high;
        if (!bound.isEmpty() &&
            strictlyBeyond(request.from->key[0], bound[0], def_.fields[order.fields[0]].type, up)) {
            beyondPosition = sel;
            (up ? beyondPosition.low : beyondPosition.high).clear();
            withPosition = &beyondPosition;
        }
    }
    if (request.from) {
        const KeyPosition& from = *request.from;
        // Within a range of one key the position's leading fields are the range's own: the
        // comparison goes on the fields after them. SQLite seeks the index on the range's
        // equalities and the rest together; with the whole key compared it would use the
        // equalities alone and test every row of the range from its start at each page.
        const qsizetype vast = fixedLeadingFields(order, sel, from.key);
        if (vast > 0) {
            SortOrder rest = order;
            rest.fields = order.fields.mid(vast);
            keysetCondition(rest, from.key.mid(vast), from.id, from.inclusive, request.forward, extra,
                            extraParams);
        } else {
            keysetCondition(order, from.key, from.id, from.inclusive, request.forward, extra, extraParams);
        }
        if (!from.key.isEmpty() && !order.fields.isEmpty()) {
            fromValue = hasValue(from.key[0]);
            fromNull = !fromValue;
        }
    }
    // Travelling down past a value, the position's own "<= v" bound leaves out the null keys too.
    const bool apart = nullLeadApart(order, sel);
    if (!apart && (up || !fromValue)) {
        run(Rows::All, extra, extraParams, *withPosition);
        return rows;
    }
    // The rows with a null leading key and the others, one after the other in the order of travel.
    // Null keys lie before a position with a value, and every value lies after a null position.
    const QString nullLead =
        apart ? QString() : QStringLiteral(" AND %1 IS NULL").arg(quoted(order.fields[0]));
    auto readNullLead = [&] {
        if (fromNull)
            run(apart ? Rows::NullLead : Rows::All, nullLead + extra, extraParams, sel);
        else if (!(up && fromValue))
            run(apart ? Rows::NullLead : Rows::All, nullLead, {}, sel);
    };
    auto readValues = [&] {
        if (!(!up && fromNull))
            run(Rows::All, extra, extraParams, *withPosition);
    };
    if (up) {
        readNullLead();
        readValues();
    } else {
        readValues();
        readNullLead();
    }
    return rows;
}

std::optional<StoredRow> SqliteStorage::readRow(RowId id) {
    sqlite3_stmt* st = statement(Sql::Row);
    sqlite3_bind_int64(st, 1, id);
    std::optional<StoredRow> row;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        row = readCurrent(st, allColumns_);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QStringLiteral("lezen"));
    return row;
}

qint64 SqliteStorage::count(const SortOrder& order, const RowSelection& selection) {
    auto countPart = [&](Rows part) {
        QString where = QStringLiteral("1");
        QList<QPair<QVariant, FieldType>> params;
        selectionCondition(order, selection, part, where, params);
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tableRef(), where));
        int i = 1;
        for (const auto& p : params)
            bindValue(st, i++, p.first, p.second);
        const int rc = sqlite3_step(st);
        const qint64 n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_ROW)
            fail(QStringLiteral("tellen"));
        return n;
    };
    const qint64 n = countPart(Rows::All);
    return nullLeadApart(order, selection) ? n + countPart(Rows::NullLead) : n;
}

sqlite3_stmt* SqliteStorage::statement(Sql kind) {
    sqlite3_stmt*& slot = (group_ ? fixedGroup_ : fixedOwn_)[int(kind)];
    if (slot)
        return slot;
    QString sql;
    QString marks = QStringLiteral("?");
    for (int i = 1; i < def_.fields.size(); ++i)
        marks += QStringLiteral(",?");
    QStringList sets;
    for (int i = 0; i < def_.fields.size(); ++i)
        sets << quoted(i) + QStringLiteral("=?");
    switch (kind) {
    case Sql::Row:
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE _id = ?").arg(columnList_, tableRef());
        break;
    case Sql::Insert:
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tableRef(), columnList_.mid(columnList_.indexOf(u',') + 1), marks);
        break;
    case Sql::Update:
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _id=?").arg(tableRef(), sets.join(u','));
        break;
    case Sql::UpdateKeptIndexes: {
        // The same parameters as Update: the fields outside the indexes are set, the indexed ones
        // are compared with what the file holds, value and kind (a text date against its text, an
        // integer against an integer), so that it changes no row whose indexed fields differ.
        QStringList set, kept;
        const int id = int(def_.fields.size()) + 1;
        for (int i = 0; i < def_.fields.size(); ++i) {
            if (isIndexed(def_, i))
                kept << QStringLiteral("%1 IS ?%2 AND typeof(%1)=typeof(?%2)").arg(quoted(i)).arg(i + 1);
            else
                set << QStringLiteral("%1=?%2").arg(quoted(i)).arg(i + 1);
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _id=?%3 AND %4")
                  .arg(tableRef(), set.join(u','))
                  .arg(id)
                  .arg(kept.join(QStringLiteral(" AND ")));
        break;
    }
    case Sql::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE _id=?").arg(tableRef());
        break;
    case Sql::Savepoint:
        sql = QStringLiteral("SAVEPOINT pel_write");
        break;
    case Sql::Release:
        sql = QStringLiteral("RELEASE pel_write");
        break;
    case Sql::RollbackTo:
        sql = QStringLiteral("ROLLBACK TO pel_write");
        break;
    case Sql::Begin:
        sql = QStringLiteral("BEGIN IMMEDIATE");
        break;
    case Sql::Commit:
        sql = QStringLiteral("COMMIT");
        break;
    case Sql::Rollback:
        sql = QStringLiteral("ROLLBACK");
        break;
    }
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(conn(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &slot, nullptr);
    if (rc != SQLITE_OK)
        raise(conn(), rc, def_.name, QStringLiteral("voorbereiden"));
    return slot;
}

void SqliteStorage::step(Sql kind) {
    sqlite3_stmt* st = statement(kind);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise(conn(), rc, def_.name, QStringLiteral("schrijven"));
}

void SqliteStorage::writeBegin() {
    if (readOnly_)
        throw EngineError(QStringLiteral("Tabel '%1' is alleen geopend om te lezen").arg(def_.name));
    if (group_)
        group_->checkRunning();
    // Inside a transaction a savepoint keeps a failed write of several statements (the AutoInc
    // counter and the row) from leaving half of itself behind; one statement is atomic by itself.
    if (!inTransaction())
        step(Sql::Begin);
    else if (!autoIncFields_.isEmpty())
        step(Sql::Savepoint);
}

void SqliteStorage::writeEnd(bool ok) {
    ++localChanges_;
    if (inTransaction()) {
        if (autoIncFields_.isEmpty())
            return;
        if (!ok)
            step(Sql::RollbackTo);
        step(Sql::Release);
    } else {
        step(ok ? Sql::Commit : Sql::Rollback);
    }
}

void SqliteStorage::checkRequired(const RowValues& values) const {
    for (int i = 0; i < def_.fields.size(); ++i)
        if (def_.fields[i].required && (i >= values.size() || values[i].isNull() || !values[i].isValid()))
            throw ValidationError(
                QStringLiteral("Veld '%1' moet een waarde hebben.").arg(def_.fields[i].name));
}

void SqliteStorage::checkRequired(const QVariant* const* values) const {
    for (int i = 0; i < def_.fields.size(); ++i)
        if (def_.fields[i].required && (values[i]->isNull() || !values[i]->isValid()))
            throw ValidationError(
                QStringLiteral("Veld '%1' moet een waarde hebben.").arg(def_.fields[i].name));
}

RowValues SqliteStorage::prepareRow(const RowValues& values, bool forInsert, bool inFieldForms) {
    // Mostly the values come from a cursor's buffer, which holds them coerced already: the row
    // then shares the caller's list, and only a value that needs it is replaced (none when the
    // caller knows them all to be in their fields' forms).
    RowValues row = values;
    if (row.size() != def_.fields.size())
        row.resize(def_.fields.size());
    if (!inFieldForms)
        for (int i = 0; i < def_.fields.size(); ++i)
            if (!isCoerced(std::as_const(row)[i], def_.fields[i]))
                row[i] = coerceValue(std::as_const(row)[i], def_.fields[i]);
    for (int f : autoIncFields_) {
        const QString key = QStringLiteral("autoinc:") + def_.fields[f].name;
        sqlite3_stmt* st =
            prepare(QStringLiteral("SELECT value FROM %1._pel_meta WHERE key = ?").arg(schema_));
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        const int read = sqlite3_step(st);
        const qint64 last = read == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        if (read != SQLITE_ROW && read != SQLITE_DONE)
            fail(QStringLiteral("lezen"));
        qint64 next = last;
        if (row[f].isNull() && forInsert)
            row[f] = QVariant::fromValue<qint64>(next = last + 1);
        else if (!row[f].isNull())
            next = std::max(last, row[f].toLongLong());
        if (next != last) {
            sqlite3_stmt* up =
                prepare(QStringLiteral("INSERT OR REPLACE INTO %1._pel_meta (key, value) VALUES (?, ?)")
                            .arg(schema_));
            sqlite3_bind_text(up, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(up, 2, next);
            const int rc = sqlite3_step(up);
            sqlite3_reset(up);
            if (rc != SQLITE_DONE)
                fail(QStringLiteral("schrijven"));
        }
    }
    checkRequired(row);
    return row;
}

namespace {

// The UTF-8 of a text into a buffer that keeps its room: ASCII (the common case) narrowed in place.
void utf8Into(QByteArray& buffer, const QString& text) {
    const qsizetype n = text.size();
    buffer.resize(n);
    const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
    char* to = buffer.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (from[i] >= 0x80) {
            buffer = text.toUtf8();
            return;
        }
        to[i] = char(from[i]);
    }
}

} // namespace

// Every parameter of the row's statement: nulls are what clearing leaves, texts are bound from the
// row's buffers (valid until the next row is bound), the rest as bindValue() binds them.
void SqliteStorage::bindRow(sqlite3_stmt* st, const QVariant* const* values, int first, int row) {
    if (row == 0)
        sqlite3_clear_bindings(st);
    const qsizetype n = def_.fields.size();
    if (textBuffers_.size() < size_t(n * (row + 1)))
        textBuffers_.resize(size_t(n * (row + 1)));
    for (qsizetype i = 0; i < n; ++i) {
        const QVariant& v = *values[i];
        if (!v.isValid() || v.isNull())
            continue;
        const FieldType type = def_.fields[i].type;
        if (v.typeId() == QMetaType::QString && isText(type)) {
            QByteArray& utf8 = textBuffers_[size_t(n * row + i)];
            utf8Into(utf8, *static_cast<const QString*>(v.constData()));
            sqlite3_bind_text(st, first + int(i), utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        } else if (v.typeId() == QMetaType::Bool && type == FieldType::Boolean) {
            sqlite3_bind_int64(st, first + int(i), *static_cast<const bool*>(v.constData()) ? 1 : 0);
        } else if (v.typeId() == QMetaType::LongLong && isIntegerType(type)) {
            sqlite3_bind_int64(st, first + int(i), *static_cast<const qint64*>(v.constData()));
        } else if (v.typeId() == QMetaType::Double && isFloatType(type)) {
            sqlite3_bind_double(st, first + int(i), *static_cast<const double*>(v.constData()));
        } else {
            bindValue(st, first + int(i), v, type);
        }
    }
}

void SqliteStorage::bindRow(sqlite3_stmt* st, const RowValues& values, int first, int row) {
    std::vector<const QVariant*> columns(size_t(def_.fields.size()));
    for (qsizetype i = 0; i < def_.fields.size(); ++i)
        columns[size_t(i)] = &values[i];
    bindRow(st, columns.data(), first, row);
}

RowId SqliteStorage::insertRow(const RowValues& values) {
    return insert(values, false);
}

RowId SqliteStorage::insertRowInFieldForms(const RowValues& values) {
    return insert(values, true);
}

namespace {

// Rows go in statements of kBatch rows each: SQLite opens its cursors and prepares the write once
// for them, instead of once per row.
constexpr int kBatch = 50;

} // namespace

template <class ColumnsOf, class RowOf>
void SqliteStorage::insertInStatements(qsizetype rows, const ColumnsOf& columns, const RowOf& row) {
    const int n = int(def_.fields.size());
    const qsizetype whole = rows / kBatch * kBatch;
    const bool own = !inTransaction();
    qsizetype stored = 0; // the rows in statements that succeeded
    writeBegin();
    try {
        if (insertRowsMarks_.isEmpty()) {
            QString marks = QStringLiteral("(?");
            for (int i = 1; i < n; ++i)
                marks += QStringLiteral(",?");
            marks += u')';
            insertRowsMarks_ = marks;
            for (int b = 1; b < kBatch; ++b)
                insertRowsMarks_ += u',' + marks;
        }
        sqlite3_stmt* st = prepare(QStringLiteral("INSERT INTO ") + tableRef() + QStringLiteral(" (") +
                                   columnList_.mid(columnList_.indexOf(u',') + 1) +
                                   QStringLiteral(") VALUES ") + insertRowsMarks_);
        std::vector<const QVariant*> values(static_cast<size_t>(n));
        for (; stored < whole; stored += kBatch) {
            for (int r = 0; r < kBatch; ++r) {
                columns(stored + r, values.data());
                checkRequired(values.data());
                bindRow(st, values.data(), 1 + r * n, r);
            }
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                raise(conn(), rc, def_.name, QStringLiteral("toevoegen"));
        }
        writeEnd(true);
    } catch (const EngineError&) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        // SQLite took back the failed statement (or the transaction of its own, with every
        // statement in it): its rows, and those after, go row by row, so that the same row fails
        // with the same error. A transaction that SQLite has ended (a full disk) ends here.
        if (!own && sqlite3_get_autocommit(conn()))
            throw;
        if (own)
            stored = 0;
    }
    for (qsizetype i = stored; i < rows; ++i)
        insert(row(i), true);
}

void SqliteStorage::insertRowsInFieldForms(const QList<RowValues>& rows) {
    // AutoInc counters are kept row by row.
    const int n = int(def_.fields.size());
    const bool sized = std::all_of(rows.cbegin(), rows.cend(), [n](const RowValues& r) { return r.size() == n; });
    if (!autoIncFields_.isEmpty() || rows.size() < kBatch || n * kBatch > 30000 || !sized) {
        TableStorage::insertRowsInFieldForms(rows);
        return;
    }
    insertInStatements(
        rows.size(),
        [&](qsizetype r, const QVariant** values) {
            for (int f = 0; f < n; ++f)
                values[f] = &rows[r][f];
        },
        [&](qsizetype r) -> const RowValues& { return rows[r]; });
}

void SqliteStorage::insertValuesInFieldForms(const QVariant* values, qsizetype rows, int width,
                                             const std::vector<int>& place, const RowValues& rest) {
    const int n = int(def_.fields.size());
    if (!autoIncFields_.isEmpty() || rows < kBatch || n * kBatch > 30000 || rest.size() != n) {
        TableStorage::insertValuesInFieldForms(values, rows, width, place, rest);
        return;
    }
    insertInStatements(
        rows,
        [&](qsizetype r, const QVariant** at) {
            const QVariant* row = values + r * width;
            for (int f = 0; f < n; ++f)
                at[f] = place[size_t(f)] >= 0 ? row + place[size_t(f)] : &rest[f];
        },
        [&](qsizetype r) {
            RowValues row = rest;
            for (int f = 0; f < n; ++f)
                if (place[size_t(f)] >= 0)
                    row[f] = values[r * width + place[size_t(f)]];
            return row;
        });
}

RowId SqliteStorage::insert(const RowValues& values, bool inFieldForms) {
    writeBegin();
    try {
        const RowValues row = prepareRow(values, true, inFieldForms);
        sqlite3_stmt* st = statement(Sql::Insert);
        bindRow(st, row, 1);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(conn(), rc, def_.name, QStringLiteral("toevoegen"));
        const RowId id = sqlite3_last_insert_rowid(conn());
        writeEnd(true);
        lastWritten_ = StoredRow{id, row};
        return id;
    } catch (...) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        throw;
    }
}

void SqliteStorage::updateRow(RowId id, const RowValues& values) {
    writeBegin();
    try {
        const RowValues row = prepareRow(values, false);
        auto run = [&](Sql kind) {
            sqlite3_stmt* st = statement(kind);
            bindRow(st, row, 1);
            sqlite3_bind_int64(st, int(def_.fields.size()) + 1, id);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                raise(conn(), rc, def_.name, QStringLiteral("wijzigen"));
            return sqlite3_changes(conn()) > 0;
        };
        // Most updates keep the indexed fields as they are stored: then the row is changed without
        // rewriting its index entries, and the file ends as a write of every field would leave it.
        // When that changed nothing (an indexed field changes, or the file holds it in another
        // form), every field is written.
        if (keepsIndexes_ && run(Sql::UpdateKeptIndexes)) {
            writeEnd(true);
            lastWritten_ = StoredRow{id, row};
            return;
        }
        if (!run(Sql::Update))
            throw EngineError(
                QStringLiteral("Record is verwijderd door een andere gebruiker.\nTabel: %1").arg(def_.name));
        writeEnd(true);
        lastWritten_ = StoredRow{id, row};
    } catch (...) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        throw;
    }
}

void SqliteStorage::deleteRow(RowId id) {
    writeBegin();
    try {
        sqlite3_stmt* st = statement(Sql::Delete);
        sqlite3_bind_int64(st, 1, id);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            raise(conn(), rc, def_.name, QStringLiteral("verwijderen"));
        writeEnd(true);
    } catch (...) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        throw;
    }
}

void SqliteStorage::deleteAll() {
    writeBegin();
    try {
        exec(QStringLiteral("DELETE FROM %1; DELETE FROM %2._pel_meta WHERE key LIKE 'autoinc:%'")
                 .arg(tableRef(), schema_));
        writeEnd(true);
    } catch (...) {
        try {
            writeEnd(false);
        } catch (...) {
        }
        throw;
    }
}

void SqliteStorage::pack() {
    if (inTransaction())
        throw EngineError(
            QStringLiteral("Tabel '%1' kan niet worden gecomprimeerd tijdens een transactie").arg(def_.name));
    finalizeAll();
    exec(QStringLiteral("VACUUM"));
}

void SqliteStorage::beginTransaction() {
    if (inTransaction())
        throw EngineError(QStringLiteral("Er loopt al een transactie op tabel '%1'").arg(def_.name));
    if (readOnly_)
        throw EngineError(QStringLiteral("Tabel '%1' is alleen geopend om te lezen").arg(def_.name));
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    ownTransaction_ = true;
}

void SqliteStorage::commit() {
    if (!ownTransaction_)
        return;
    exec(QStringLiteral("COMMIT"));
    ownTransaction_ = false;
    ++localChanges_;
}

void SqliteStorage::rollback() {
    if (!ownTransaction_)
        return;
    ownTransaction_ = false;
    ++localChanges_;
    exec(QStringLiteral("ROLLBACK"));
}

quint64 SqliteStorage::changeStamp() {
    auto& cache = statements_;
    sqlite3_stmt* st = cache.value(QStringLiteral("PRAGMA data_version"));
    if (!st) {
        const int rc =
            sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK)
            raise(db_, rc, def_.name, QStringLiteral("lezen"));
        cache.insert(QStringLiteral("PRAGMA data_version"), st);
    }
    const int rc = sqlite3_step(st);
    const quint64 v = rc == SQLITE_ROW ? quint64(sqlite3_column_int64(st, 0)) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        raise(db_, rc, def_.name, QStringLiteral("lezen"));
    return (v << 32) ^ localChanges_;
}

std::optional<QByteArray> SqliteStorage::committedVersion() {
    if (inTransaction() || inode_ == 0)
        return std::nullopt;
    // The file's header, read through SQLite's own handle of the file: a handle of our own, once
    // closed, would drop every lock this process holds on the file.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    unsigned char header[100];
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return std::nullopt;
    // A rollback-journal file (read and write versions 1) counts every committed change in its
    // header (offset 24, and again at 92); a commit writes that page first, so a count read as
    // before means no page of a later commit is in the file yet. A file in WAL mode does not count.
    if (std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1)
        return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || quint64(st.st_dev) != device_ ||
        quint64(st.st_ino) != inode_)
        return std::nullopt; // replaced since it was opened
    // With the count the file's size and times: a file written in place by other means (a backup
    // put back) has new ones, whatever count its header holds.
    const qint64 stamps[] = {qint64(device_), qint64(inode_), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                             qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    QByteArray version(reinterpret_cast<const char*>(stamps), sizeof stamps);
    version.append(reinterpret_cast<const char*>(header + 24), 4);
    version.append(reinterpret_cast<const char*>(header + 92), 4);
    return version;
}

} // namespace pel::db
