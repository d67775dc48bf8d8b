#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/session.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/busywait.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace pel::db {

struct Query::Impl {
    QList<StoredRow> rows;
    TableDef def;
    std::optional<FilterExpression> filter;
};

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

QStringList parameterNames(const QString& sql) {
    QStringList out;
    static const QRegularExpression re(
        QStringLiteral("'(?:[^']|'')*'|--[^\\n]*|\"[^\"]*\"|:([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QString q(const QString& name) {
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

} // namespace

Query::Query(QObject* parent) : DataSet(parent), d_(std::make_unique<Impl>()) {}

Query::~Query() {
    try {
        close();
    } catch (...) {
    }
}

void Query::setSession(Session* session) {
    session_ = session;
}

Session& Query::session() const {
    return session_ ? *session_ : Session::defaultSession();
}

void Query::setDatabaseName(const QString& name) {
    close();
    databaseName_ = name;
}

void Query::setDatabase(Database* database) {
    if (database) {
        if (!session_)
            session_ = &database->session();
        setDatabaseName(database->databaseName());
    }
}

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
    QList<QPair<QString, QVariant>> kept;
    for (const QString& n : parameterNames(sql)) {
        QVariant v;
        for (const auto& p : params_)
            if (p.first.compare(n, Qt::CaseInsensitive) == 0)
                v = p.second;
        kept.append({n, v});
    }
    params_ = kept;
}

QStringList Query::paramNames() const {
    QStringList out;
    for (const auto& p : params_)
        out << p.first;
    return out;
}

void Query::setParam(const QString& name, const QVariant& value) {
    for (auto& p : params_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    throw EngineError(QStringLiteral("Parameter '%1' komt niet voor in de query").arg(name));
}

QVariant Query::param(const QString& name) const {
    for (const auto& p : params_)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

void Query::doOpen() {
    if (sql_.trimmed().isEmpty())
        throw EngineError(QStringLiteral("De query heeft geen tekst"));
    if (Database* db = session().findDatabase(databaseName_))
        db->open();
    const QString folder = session().resolveFolder(databaseName_);
    if (folder.isEmpty() || !QDir(folder).exists())
        throw EngineError(QStringLiteral("Onbekende database of map: '%1'").arg(databaseName_));

    Connection c;
    if (sqlite3_open_v2(":memory:", &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw EngineError(QStringLiteral("De query kan niet worden uitgevoerd: %1")
                              .arg(c.db ? QString::fromUtf8(sqlite3_errmsg(c.db)) : QStringLiteral("geen geheugen")));
    installBusyWait(c.db);
    // Each table the text names is attached read-only and shown as a view of its own name.
    QHash<QString, TableDef> defs; // schema -> definition
    const QStringList files = QDir(folder).entryList(QDir::Files);
    int n = 0;
    for (const QString& ident : identifiers(sql_)) {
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
        sqlite3_prepare_v2(c.db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8().constData(),
                           -1, &st, nullptr);
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
        sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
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
    const QByteArray text = sql_.toUtf8();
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
            row.values << columnValue(st, i, computed[i] ? FieldType::Unknown : f.type);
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
    d_->rows = rows;
    d_->def = def;
    setFieldDefs(def.fields);
}

void Query::doClose() {
    d_->rows.clear();
    d_->filter.reset();
}

QList<StoredRow> Query::fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward, int limit) {
    QList<StoredRow> out;
    const auto& rows = d_->rows;
    qsizetype i = from ? from->id - 1 : (forward ? 0 : rows.size() - 1);
    if (from && !inclusive)
        i += forward ? 1 : -1;
    const bool useFilter = filtered() && d_->filter;
    for (; i >= 0 && i < rows.size() && out.size() < limit; i += forward ? 1 : -1)
        if (!useFilter || matchesFilterExpression(rows[i].values))
            out << rows[i];
    return out;
}

std::optional<StoredRow> Query::fetchRow(RowId id) {
    if (id < 1 || id > d_->rows.size())
        return std::nullopt;
    return d_->rows[id - 1];
}

qint64 Query::countRows() {
    if (!filtered() || !d_->filter)
        return d_->rows.size();
    qint64 n = 0;
    for (const StoredRow& r : d_->rows)
        if (matchesFilterExpression(r.values))
            ++n;
    return n;
}

void Query::setFilterExpression(const QString& text, bool caseInsensitive, bool noPartial) {
    if (text.trimmed().isEmpty()) {
        d_->filter.reset();
        return;
    }
    FilterExpression::Options options;
    options.caseInsensitive = caseInsensitive;
    options.noPartialCompare = noPartial;
    d_->filter = FilterExpression::parse(text, d_->def, options);
}

bool Query::hasFilterExpression() const {
    return d_->filter.has_value();
}

bool Query::matchesFilterExpression(const RowValues& values) const {
    return !d_->filter || d_->filter->matches([&](int f) { return values.value(f); });
}

} // namespace pel::db
