// Reading: stored values as the values of their fields, pages of rows in an order from a keyset position, a row by its id, counts.
#include "platform/db/sqlitebase.h"
#include "platform/db/sqlitestorage.h"

#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/valuecodec.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace pel::db {

using namespace sqlite;

namespace {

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

} // namespace pel::db
