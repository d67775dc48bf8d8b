// The SQL text of SQLite that the storage and the filters write (see sqldialect.h).
#include "platform/db/sqlitestorage.h"

namespace pel::db {

namespace {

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

} // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace pel::db
