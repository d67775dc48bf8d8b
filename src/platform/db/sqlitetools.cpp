// The SQLite back end's queries and table copies (storagetools.h): a query runs on an in-memory
// connection with every table it names attached read-only; a copy is SQLite's online backup.
#include "platform/db/storagetools.h"

#include "platform/db/busywait.h"
#include "platform/db/errors.h"
#include "platform/db/sqlitestorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace pel::db {

namespace {

// The names a statement may use as tables: every identifier outside quotes and comments.
QStringList identifiers(const QString& sql) {
    QStringList out;
    static const QRegularExpression re(
        QStringLiteral("'(?:[^']|'')*'|--[^\\n]*|\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QString q(const QString& name) {
    return sqliteDialect().quoted(name);
}

// lower() and upper() for every letter, not only the ASCII ones that SQLite's own functions fold,
// so that a search compares "PATÉ" and "paté" alike; a value that is no text passes unchanged.
void foldCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    // Most texts are ASCII: folded byte by byte, as SQLite's own functions do.
    QByteArray out(text, size);
    bool ascii = true;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'))
            c = char(c ^ 0x20);
    }
    if (!ascii) {
        const QString value = QString::fromUtf8(text, size);
        out = (upper ? value.toUpper() : value.toLower()).toUtf8();
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// A text as the collation FOLD compares it: without accents (decomposed, the marks dropped) and
// case-folded, so that "Édammer" compares as "edammer".
QString folded(const char* text, int size) {
    const QString decomposed = QString::fromUtf8(text, size).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing)
            out += c;
    }
    return out.toCaseFolded();
}

// The collation FOLD: texts ordered and compared without regard to case and accents, so that an
// order by description puts "ijsbergsla" and "Édammer" among the other words instead of after
// "Z", and texts that differ only so are equal. ASCII texts are compared byte by byte with A to Z
// folded, which orders them exactly as the folded comparison does.
int compareFolded(void*, int size1, const void* text1, int size2, const void* text2) {
    const auto* a = static_cast<const unsigned char*>(text1);
    const auto* b = static_cast<const unsigned char*>(text2);
    const auto full = [&] {
        const int c = QString::compare(folded(static_cast<const char*>(text1), size1),
                                       folded(static_cast<const char*>(text2), size2), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    const int common = std::min(size1, size2);
    for (int i = 0; i < common; ++i) {
        if (a[i] >= 0x80 || b[i] >= 0x80)
            return full();
        const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] | 0x20 : a[i];
        const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] | 0x20 : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One text begins the other; what the longer one goes on with may be accents only.
    const auto* rest = size1 > size2 ? a : b;
    for (int i = common; i < std::max(size1, size2); ++i)
        if (rest[i] >= 0x80)
            return full();
    return size1 == size2 ? 0 : size1 < size2 ? -1 : 1;
}

void installCaseFunctions(sqlite3* db) {
    static int upper = 1;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, foldCase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, flags, &upper, foldCase, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "FOLD", SQLITE_UTF8, nullptr, compareFolded, nullptr);
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

} // namespace

QueryResult runSqliteQuery(const QString& folder, const QString& sql,
                           const std::function<QVariant(const QString&)>& param) {
    Connection c;
    if (sqlite3_open_v2(":memory:", &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw EngineError(QStringLiteral("De query kan niet worden uitgevoerd: %1")
                              .arg(c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QStringLiteral("geen geheugen")));
    installBusyWait(c.db);
    installCaseFunctions(c.db);
    // Each table the text names is attached read-only and shown as a view of its own name.
    QHash<QString, TableDef> defs; // schema -> definition
    const QStringList files = QDir(folder).entryList(QDir::Files);
    int n = 0;
    for (const QString& ident : identifiers(sql)) {
        QString file;
        for (const QString& f : files) {
            const QFileInfo fi(f);
            if (fi.completeBaseName().compare(ident, Qt::CaseInsensitive) == 0 &&
                fi.suffix().compare(u"db", Qt::CaseInsensitive) == 0)
                file = f;
        }
        if (file.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(file);
        SqliteStorage table(path, true); // checks that it is one of our tables
        const QString schema = QStringLiteral("t%1").arg(n++);
        if (n > sqlite3_limit(c.db, SQLITE_LIMIT_ATTACHED, -1))
            throw EngineError(QStringLiteral("De query noemt te veel tabellen"));
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c.db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8().constData(),
                                    -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
            sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw EngineError(QStringLiteral("Tabel '%1' kan niet worden geopend: %2")
                                  .arg(file, QString::fromUtf8(sqlite3_errmsg(c.db))));
        QStringList cols;
        for (const FieldDef& f : table.definition().fields)
            cols << q(f.name);
        char* err = nullptr;
        const int viewRc = sqlite3_exec(c.db,
                                        QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3.data")
                                            .arg(q(ident), cols.join(u','), schema)
                                            .toUtf8()
                                            .constData(),
                                        nullptr, nullptr, &err);
        QString viewError = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        if (viewRc == SQLITE_OK) {
            // SQLite resolves a view when it is used: try it now, so that a damaged table is
            // named instead of the view's inner name.
            sqlite3_stmt* probe = nullptr;
            const QByteArray use = QStringLiteral("SELECT 1 FROM temp.%1").arg(q(ident)).toUtf8();
            if (sqlite3_prepare_v2(c.db, use.constData(), int(use.size()), &probe, nullptr) != SQLITE_OK)
                viewError = QString::fromUtf8(sqlite3_errmsg(c.db));
            sqlite3_finalize(probe);
        }
        if (!viewError.isEmpty() || viewRc != SQLITE_OK)
            throw EngineError(QStringLiteral("Tabel '%1' kan niet worden gelezen: %2").arg(file, viewError));
        defs.insert(schema, table.definition());
    }

    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(c.db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw EngineError(
            QStringLiteral("Fout in de query: %1").arg(QString::fromUtf8(sqlite3_errmsg(c.db))));
    struct Finalize {
        sqlite3_stmt* st;
        ~Finalize() { sqlite3_finalize(st); }
    } fin{st};
    if (!sqlite3_stmt_readonly(st))
        throw EngineError(QStringLiteral("Een query mag alleen lezen"));
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* raw = sqlite3_bind_parameter_name(st, i);
        const QString name = raw ? QString::fromUtf8(raw).mid(1) : QString();
        bindValue(st, i, param(name), FieldType::Unknown);
    }
    // Result fields: a column taken straight from a table keeps that field's definition.
    TableDef def;
    QStringList tableOf; // the table of a column taken straight from one
    const int columns = sqlite3_column_count(st);
    for (int i = 0; i < columns; ++i) {
        FieldDef f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        f.type = FieldType::Unknown;
        const char* schema = sqlite3_column_database_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (schema && origin && defs.contains(QString::fromUtf8(schema)))
            if (const FieldDef* src =
                    defs.value(QString::fromUtf8(schema)).field(QString::fromUtf8(origin))) {
                f.type = src->type;
                f.size = src->size;
            }
        tableOf << (f.type == FieldType::Unknown ? QString() : defs.value(QString::fromUtf8(schema)).name);
        def.fields << f;
    }
    // A computed column takes its type from its first value; its values are kept as they come.
    QList<bool> computed(columns);
    for (int i = 0; i < columns; ++i)
        computed[i] = def.fields[i].type == FieldType::Unknown;
    QList<StoredRow> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        StoredRow row;
        row.id = rows.size() + 1;
        for (int i = 0; i < columns; ++i) {
            FieldDef& f = def.fields[i];
            if (f.type == FieldType::Unknown) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    f.type = FieldType::LargeInt;
                    break;
                case SQLITE_FLOAT:
                    f.type = FieldType::Float;
                    break;
                case SQLITE_BLOB:
                    f.type = FieldType::Blob;
                    break;
                case SQLITE_TEXT:
                    f.type = FieldType::String;
                    f.size = 255;
                    break;
                default:
                    break;
                }
            }
            try {
                row.values << columnValue(st, i, computed[i] ? FieldType::Unknown : f.type);
            } catch (const UnfitValue& u) {
                throw EngineError(QStringLiteral("Tabel '%1' is beschadigd: veld '%2' (rij %3 van de query): %4")
                                      .arg(tableOf[i], QString::fromUtf8(sqlite3_column_origin_name(st, i)))
                                      .arg(rows.size() + 1)
                                      .arg(u.fault));
            }
        }
        rows << row;
    }
    if (rc != SQLITE_DONE)
        throw EngineError(QStringLiteral("Fout bij het uitvoeren van de query: %1")
                              .arg(QString::fromUtf8(sqlite3_errmsg(c.db))));
    for (FieldDef& f : def.fields)
        if (f.type == FieldType::Unknown) {
            f.type = FieldType::String;
            f.size = 255;
        }
    return QueryResult{def, rows};
}

// Through SQLite's backup, so a copy taken while others write is still a consistent table.
void copySqliteTable(const QString& src, const QString& tmp, const QString& dst) {
    SqliteStorage check(src, true); // refuses a file that is not a table
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(QFile::encodeName(src).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(tmp).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    installBusyWait(from);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b)
        sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE) {
        char* err = nullptr;
        rc = sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &err) == SQLITE_OK
                 ? SQLITE_DONE
                 : SQLITE_ERROR;
        sqlite3_free(err);
    }
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    if (rc != SQLITE_DONE) {
        QFile::remove(tmp);
        throw EngineError(
            QStringLiteral("Tabel '%1' kan niet worden gekopieerd naar '%2'").arg(src, dst));
    }
}

namespace {

// A connection of its own on a table file that the storage has accepted as one of ours.
Connection openChecked(const QString& path, int flags) {
    SqliteStorage accept(path, true); // refuses a file that is not a table
    Connection c;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, flags, nullptr) != SQLITE_OK)
        throw EngineError(QStringLiteral("Tabel '%1' kan niet worden geopend: %2")
                              .arg(QFileInfo(path).fileName(),
                                   c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QStringLiteral("geen geheugen")));
    installBusyWait(c.db);
    return c;
}

// Every stored value that its field cannot hold, one line each ("record 5, veld 'Kode': de tekst
// 'abc' is geen geheel getal"), up to a hundred.
QStringList unfitValues(sqlite3* db, const TableDef& def) {
    constexpr int kMost = 100;
    QStringList cols{QStringLiteral("_id")};
    for (const FieldDef& f : def.fields)
        cols << q(f.name);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM data ORDER BY _id").arg(cols.join(u',')).toUtf8();
    sqlite3_stmt* st = nullptr;
    QStringList faults;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK)
        while (faults.size() < kMost && (rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < def.fields.size() && faults.size() < kMost; ++i) {
                try {
                    columnValue(st, i + 1, def.fields[i].type);
                } catch (const UnfitValue& u) {
                    faults << QStringLiteral("record %1, veld '%2': %3")
                                  .arg(sqlite3_column_int64(st, 0))
                                  .arg(def.fields[i].name, u.fault);
                }
            }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return faults;
}

} // namespace

QStringList checkSqliteTable(const QString& path) {
    Connection c = openChecked(path, SQLITE_OPEN_READONLY);
    QStringList faults;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (line != QLatin1String("ok"))
                faults << line;
        }
    if (rc != SQLITE_DONE)
        faults << QString::fromUtf8(sqlite3_errmsg(c.db)); // a page too damaged to check further
    sqlite3_finalize(st);
    if (faults.isEmpty())
        faults = unfitValues(c.db, SqliteStorage(path, true).definition());
    return faults;
}

void reindexSqliteTable(const QString& path) {
    Connection c = openChecked(path, SQLITE_OPEN_READWRITE);
    char* err = nullptr;
    const int rc = sqlite3_exec(c.db, "REINDEX", nullptr, nullptr, &err);
    const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(c.db));
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throw EngineError(QStringLiteral("De indexen van tabel '%1' kunnen niet opnieuw worden opgebouwd: %2")
                              .arg(QFileInfo(path).fileName(), message));
}

} // namespace pel::db
