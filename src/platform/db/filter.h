#pragma once
// Filter expressions in the old engine's syntax ("Bedrag > 100", "Datum >=15-03-2024AND  KlantNr > 0",
// "Status = 'Open'", "Naam = 'Jan*'", "not (Exportkassa = True)"), parsed once into a tree that is
// evaluated either in memory (matches) or as an SQL condition with bound values (toSql). Text typed
// by a user never becomes SQL text: literals are always bound parameters.
//
// Syntax: comparisons = <> < > <= >=; and / or / not (any case); parentheses; field names, or
// [Field Name] for names with blanks; texts in single quotes ('' for a quote) or double quotes;
// numbers with '.'; dates dd-mm-yyyy, quoted or not (quoted also yyyy-mm-dd); times 'hh:mm[:ss]';
// timestamps 'dd-mm-yyyy[ hh:mm[:ss]]'; True / False; a quoted text ending in '*' compared with = or
// <> is a prefix match (unless noPartialCompare). Blank tests: Field = '' / Field = NULL /
// Field IS NULL (and the <> / IS NOT forms); a text field counts as blank when it is null or empty.
// An empty expression lets every record through. At most 50 levels of not/parentheses and 200
// comparisons, which keeps far from the stack and from SQLite's parser limits.
//
// Texts compare as SQLite does: code-point order; case-insensitive folds the ASCII letters only
// (COLLATE NOCASE), so that matches() and toSql() give the same answer for every text.
//
// Null rule (matches and toSql agree): a null field compared with a value is false, except for <>,
// which is true. Two fields that are both null are equal.
//
// Values are compared in the form the engine stores them in (valuecodec.h).
// matches() takes per field a QString / qint64 / double / bool / QDate / QTime / QDateTime, or a null
// QVariant for a null field.
#include "platform/db/fielddef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace pel::db {

class SqlDialect;

// Outside the class so that it can be a default argument of parse().
struct FilterOptions {
    bool caseInsensitive = false;  // texts compare with ASCII case folded (as SQLite's NOCASE)
    bool noPartialCompare = false; // a trailing '*' is an ordinary character
};

class FilterExpression {
public:
    using Options = FilterOptions;

    FilterExpression(); // lets every record through

    // Throws EngineError naming what is wrong and at which position (1-based) of the text.
    static FilterExpression parse(const QString& text, const TableDef& def, Options options = {});

    bool isEmpty() const; // the expression lets every record through

    bool matches(const std::function<QVariant(int fieldIndex)>& value) const;

    // where: a condition for a WHERE clause ("1" for an empty expression), made only of the column
    // names that quotedColumn returns, operators, fixed SQL words, the dialect's pieces and '?'
    // placeholders; params: the values for the placeholders in order (QString, qint64 or double).
    struct Sql {
        QString where;
        QVariantList params;
    };
    Sql toSql(const SqlDialect& dialect, const std::function<QString(int fieldIndex)>& quotedColumn) const;

    QList<int> fieldIndexes() const; // the fields the expression reads, ascending, each once

    struct Node; // the parsed tree (defined in filter.cpp)

private:
    std::shared_ptr<const Node> root_; // immutable, so copies share it
    QList<int> fields_;
};

} // namespace pel::db
