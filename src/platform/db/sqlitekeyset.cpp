// The SQL conditions of a read: the rows beyond a keyset position in the direction of travel, and
// those of a selection (range, filter).
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/filter.h"

namespace pel::db {

namespace sqlite {

bool hasValue(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

bool isEqualityRange(const SortOrder& order, const RowSelection& sel) {
    if (sel.low.isEmpty() || sel.low.size() != sel.high.size() || sel.low.size() > order.fields.size())
        return false;
    for (qsizetype i = 0; i < sel.low.size(); ++i)
        if (!hasValue(sel.low[i]) || !hasValue(sel.high[i]) || sel.low[i] != sel.high[i])
            return false;
    return true;
}

qsizetype fixedLeadingFields(const SortOrder& order, const RowSelection& sel, const QVariantList& key) {
    if (order.caseInsensitive || !isEqualityRange(order, sel) || key.size() < sel.low.size())
        return 0;
    for (qsizetype i = 0; i < sel.low.size(); ++i)
        if (!hasValue(key[i]) || key[i] != sel.low[i])
            return 0;
    return sel.low.size();
}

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

bool nullLeadApart(const SortOrder& order, const RowSelection& sel) {
    return !order.fields.isEmpty() && !sel.high.isEmpty() && hasValue(sel.high[0]) &&
           (sel.low.isEmpty() || !hasValue(sel.low[0]));
}

} // namespace sqlite

using namespace sqlite;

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

} // namespace pel::db
