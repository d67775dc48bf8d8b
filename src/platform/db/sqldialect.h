#pragma once
// The pieces of SQL text that differ between database engines, for the code that writes
// conditions: the keyset paging and selections of a storage and the filter expressions. Everything
// else they write (AND, OR, NOT, IS NULL, comparisons, '?' placeholders) is plain SQL. A back end
// that speaks SQL gives its own dialect; values are never part of the text, always bound.
#include <QString>

namespace pel::db {

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // A column or table name as an identifier.
    virtual QString quoted(const QString& name) const = 0;
    // What follows a text comparison so that it compares as the engine orders texts: code points,
    // or with the ASCII letters folded (caseInsensitive).
    virtual QString textCollation(bool caseInsensitive) const = 0;
    // A text column as an ORDER BY term or an operand of a keyset bound in that order.
    virtual QString orderTerm(const QString& column, bool caseInsensitive) const = 0;
    // The first n characters (code points) of a text column, n being the next placeholder.
    virtual QString prefixOf(const QString& column) const = 0;
    // Null-safe equality of two operands (two nulls are equal) and its negation.
    virtual QString same(const QString& a, const QString& b) const = 0;
    virtual QString notSame(const QString& a, const QString& b) const = 0;
    // The clause that ends a SELECT and keeps at most as many rows as the next placeholder says.
    virtual QString limit() const = 0;
};

} // namespace pel::db
