#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/session.h"
#include "platform/db/storagetools.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pel::db {

struct Query::Impl {
    QList<StoredRow> rows;
    TableDef def;
    std::optional<FilterExpression> filter;
};

namespace {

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

    QueryResult result = runQuery(folder, sql_, [this](const QString& name) { return param(name); });
    d_->rows = std::move(result.rows);
    d_->def = std::move(result.def);
    setFieldDefs(d_->def.fields);
}

void Query::doClose() {
    d_->rows.clear();
    d_->filter.reset();
}

QList<StoredRow> Query::fetch(const std::optional<StoredRow>& from, bool inclusive, bool forward, int limit,
                              bool) {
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
