#include "platform/db/filter.h"

#include "platform/db/errors.h"
#include "platform/db/sqlitestorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <set>

using namespace pel::db;

namespace {

enum Col { Id, Naam, Bedrag, Aantal, Datum, Tijd, Moment, Export, Status, KorteNaam, Foto };

TableDef table() {
    TableDef def;
    def.name = QStringLiteral("Test.db");
    def.fields = {
        {QStringLiteral("Id"), FieldType::Integer, 0, true},
        {QStringLiteral("Naam"), FieldType::String, 20, false},
        {QStringLiteral("Bedrag"), FieldType::Currency, 0, false},
        {QStringLiteral("Aantal"), FieldType::Integer, 0, false},
        {QStringLiteral("Datum"), FieldType::Date, 0, false},
        {QStringLiteral("Tijd"), FieldType::Time, 0, false},
        {QStringLiteral("Moment"), FieldType::DateTime, 0, false},
        {QStringLiteral("Export"), FieldType::Boolean, 0, false},
        {QStringLiteral("Status"), FieldType::String, 10, false},
        {QStringLiteral("Korte Naam"), FieldType::String, 10, false},
        {QStringLiteral("Foto"), FieldType::Graphic, 0, false},
    };
    return def;
}

// Rows as the engine hands them to matches(); a null QVariant is a null field.
QList<QVariantList> rows() {
    const QVariant null;
    auto d = [](int y, int m, int day) { return QVariant(QDate(y, m, day)); };
    auto t = [](int h, int m, int s) { return QVariant(QTime(h, m, s)); };
    auto dt = [](int y, int mo, int day, int h, int mi) {
        return QVariant(QDateTime(QDate(y, mo, day), QTime(h, mi)));
    };
    auto s = [](const char* text) { return QVariant(QString::fromUtf8(text)); };
    auto i = [](qint64 v) { return QVariant(v); };
    return {
        {i(1), s("Jansen"), 150.5, i(3), d(2024, 3, 15), t(8, 30, 0), dt(2024, 3, 15, 8, 30), true, s("Open"),
         s("jan"), null},
        {i(2), s("jansen"), 100.0, i(0), d(2024, 3, 14), t(12, 0, 0), dt(2024, 3, 14, 12, 0), false,
         s("Verwerkt"), s("JANSEN"), null},
        {i(3), s("Pietersen"), 99.99, i(-2), d(2024, 3, 16), null, null, true, s("Open"), null, null},
        {i(4), null, null, null, null, null, null, null, null, null, null},
        {i(5), s("O'Brien"), 0.0, i(10), d(2023, 12, 31), t(23, 59, 59), dt(2023, 12, 31, 23, 59), false,
         s(""), s("X"), null},
        {i(6), s("Élodie"), 200.0, i(5), d(2024, 3, 15), QTime(10, 0, 0, 250), dt(2024, 3, 15, 10, 0), true,
         s("open"), s("élan"), null},
    };
}

// The same rows stored as the engine stores them in SQLite (milliseconds only when there are any).
QVariant stored(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(v.toTime().msec() ? QStringLiteral("HH:mm:ss.zzz")
                                                     : QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::Bool:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    default:
        return v;
    }
}

void bind(sqlite3_stmt* st, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        sqlite3_bind_null(st, index);
    else if (v.typeId() == QMetaType::QString)
        sqlite3_bind_text(st, index, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(st, index, v.toDouble());
    else
        sqlite3_bind_int64(st, index, v.toLongLong());
}

class Filter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        exec("CREATE TABLE t (\"Id\" INTEGER, \"Naam\" TEXT, \"Bedrag\" REAL, \"Aantal\" INTEGER, \"Datum\" "
             "TEXT, "
             "\"Tijd\" TEXT, \"Moment\" TEXT, \"Export\" INTEGER, \"Status\" TEXT, \"Korte Naam\" TEXT, "
             "\"Foto\" BLOB)");
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr),
                  SQLITE_OK);
        for (const QVariantList& row : rows()) {
            for (int c = 0; c < row.size(); ++c)
                bind(st, c + 1, stored(row[c]));
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    void TearDown() override { sqlite3_close(db_); }

    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    std::set<int> byMatches(const FilterExpression& f) const {
        std::set<int> ids;
        for (const QVariantList& row : rows())
            if (f.matches([&](int i) { return row.at(i); }))
                ids.insert(row[Id].toInt());
        return ids;
    }

    std::set<int> bySql(const FilterExpression& f) const {
        const auto sql =
            f.toSql(sqliteDialect(), [](int i) { return sqliteDialect().quoted(table().fields[i].name); });
        const QByteArray text = ("SELECT \"Id\" FROM t WHERE " + sql.where).toUtf8();
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr), SQLITE_OK)
            << text.constData() << ": " << sqlite3_errmsg(db_);
        std::set<int> ids;
        if (!st)
            return ids;
        EXPECT_EQ(sqlite3_bind_parameter_count(st), sql.params.size()) << text.constData();
        for (int p = 0; p < sql.params.size(); ++p)
            bind(st, p + 1, sql.params[p]);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.insert(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return ids;
    }

    sqlite3* db_ = nullptr;
};

struct Case {
    const char* text;
    std::set<int> expected;
    FilterExpression::Options options = {};
};

constexpr FilterExpression::Options nocase{true, false};
constexpr FilterExpression::Options literalStar{false, true};

} // namespace

// Every case is checked twice: evaluated in memory and as SQL over the same rows. Both must give
// the expected rows, which also pins down the null rule (null <> value is true, all else false).
TEST_F(Filter, MatchesAndSqlAgree) {
    const Case cases[] = {
        {"Bedrag > 100", {1, 6}},
        {"Bedrag >= 100", {1, 2, 6}},
        {"100 < Bedrag", {1, 6}},
        {"Bedrag > 99.995", {1, 2, 6}},
        {"Bedrag <> 100", {1, 3, 4, 5, 6}},
        {"not (Bedrag > 100)", {2, 3, 4, 5}},
        {"NOT Bedrag <= 100", {1, 4, 6}},
        {"Aantal < 0", {3}},
        {"Aantal > -1 and Aantal < 4", {1, 2}},
        {"Aantal = '3'", {1}},
        {"Aantal = 3.0", {1}},
        {"Datum = 15-03-2024", {1, 6}},
        {"Datum >=15-03-2024AND  Aantal > 3", {6}},
        {"Datum < '15-03-2024'", {2, 5}},
        {"Datum = '2024-03-16'", {3}},
        {"Datum = 1-1-2024 or Datum = 31-12-2023", {5}},
        {"Tijd >= '12:00'", {2, 5}},
        {"Tijd > '10:00'", {2, 5, 6}}, // 10:00:00.250
        {"Tijd = '10:00:00'", {}},
        {"Moment < '15-03-2024 09:00'", {1, 2, 5}},
        {"Moment >= 15-03-2024", {1, 6}},
        {"Export = True", {1, 3, 6}},
        {"export = FALSE", {2, 5}},
        {"Export <> True", {2, 4, 5}},
        {"Status = 'Open'", {1, 3}},
        {"Status = \"Open\"", {1, 3}},
        {"Status = 'Open'", {1, 3, 6}, nocase},
        {"Naam = 'O''Brien'", {5}},
        {"Naam = \"O'Brien\"", {5}},
        {"[Korte Naam] = 'jan'", {1}},
        {"Naam > 'O'", {2, 3, 5, 6}},      // code-point order: lower case after upper case
        {"Naam > 'O'", {3, 5, 6}, nocase}, // only ASCII letters fold, as in SQLite
        {"Naam = 'élodie'", {}, nocase},
        {"Naam = 'jan*'", {2}},
        {"Naam = 'jan*'", {1, 2}, nocase},
        {"Naam = 'jan*'", {}, literalStar},
        {"Naam <> 'Jan*'", {2, 3, 4, 5, 6}},
        {"Naam = 'Él*'", {6}},
        {"Naam = ''", {4}},
        {"Status = ''", {4, 5}}, // a text field is blank when null or empty
        {"Status <> ''", {1, 2, 3, 6}},
        {"Status = NULL", {4, 5}},
        {"Bedrag = ''", {4}},
        {"Bedrag IS NULL", {4}},
        {"Bedrag is not null", {1, 2, 3, 5, 6}},
        {"Bedrag <> NULL", {1, 2, 3, 5, 6}},
        {"Foto IS NULL", {1, 2, 3, 4, 5, 6}},
        {"(Status = 'Open' or Export = False) and not Naam = 'P*'", {1, 2, 5}},
        {"Status = 'Open' or Export = False and Aantal > 5", {1, 3, 5}}, // and binds tighter than or
        {"Bedrag > Aantal", {1, 2, 3, 6}},
        {"[Korte Naam] = Naam", {4}}, // two nulls are equal
        {"[Korte Naam] = Naam", {2, 4}, nocase},
        {"[Korte Naam] <> Naam", {1, 2, 3, 5, 6}},
        {"", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FilterExpression f = FilterExpression::parse(QString::fromUtf8(c.text), table(), c.options);
        EXPECT_EQ(byMatches(f), c.expected);
        EXPECT_EQ(bySql(f), c.expected);
    }
}

TEST_F(Filter, RefusedExpressionsSayWhatAndWhere) {
    struct Refused {
        const char* text;
        const char* message;
    };
    const Refused cases[] = {
        {"Bedrg > 100", "onbekend veld 'Bedrg' (positie 1)"},
        {"Bedrag >", "waarde verwacht na '>' (positie 9)"},
        {"Bedrag > 100 and", "veldnaam of waarde verwacht (positie 17)"},
        {"Bedrag 100", "vergelijkingsteken verwacht"},
        {"Bedrag", "vergelijking verwacht na 'Bedrag'"},
        {"Bedrag > 'abc'", "'abc' is geen getal voor veld 'Bedrag'"},
        {"Datum = 31-02-2024", "'31-02-2024' is geen geldige datum"},
        {"Datum = 15-03", "geen geldige datum"},
        {"Export = 1", "geen logische waarde"},
        {"Naam = True", "geen tekst"},
        {"Tijd = '25:00'", "geen geldige tijd"},
        {"Naam = 'open", "aanhalingsteken (positie 8)"},
        {"[Korte Naam = 'x'", "']'"},
        {"(Bedrag > 1", "')' verwacht"},
        {"Bedrag > 1 2", "'2' onverwacht (positie 12)"},
        {"1 = 1", "veldnaam nodig"},
        {"Foto = 'x'", "alleen op leeg"},
        {"Bedrag < NULL", "= of <>"},
        {"Naam = Bedrag", "niet met elkaar te vergelijken"},
        {"Naam ! 'x'", "onbekend teken '!'"},
        {"Bedrag > 12,50", "schrijf getallen met een punt: 12.50) (positie 12)"},
    };
    // Pathological texts are refused before they can exhaust the stack or SQLite's limits.
    std::string deep(10000, '(');
    deep += "Aantal = 1";
    deep.append(10000, ')');
    std::string nots, longChain = "Aantal = 1";
    for (int n = 0; n < 10000; ++n) {
        nots += "not ";
        longChain += " or Aantal = 1";
    }
    nots += "Aantal = 1";
    const Refused limits[] = {
        {deep.c_str(), "te diep genest (meer dan 50 niveaus) (positie 51)"},
        {nots.c_str(), "te diep genest"},
        {longChain.c_str(), "te veel vergelijkingen (meer dan 200)"},
    };
    std::vector<Refused> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(limits), std::end(limits));
    for (const Refused& c : all) {
        SCOPED_TRACE(std::string(c.text).substr(0, 40));
        try {
            FilterExpression::parse(QString::fromUtf8(c.text), table());
            ADD_FAILURE() << "accepted";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ongeldig filter: "))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

TEST_F(Filter, UserTextIsBoundNeverSqlText) {
    const FilterExpression f = FilterExpression::parse(
        QStringLiteral("Naam = 'x'' OR 1=1 --' or [Korte Naam] = \"a\"\"); DROP TABLE t; --\""), table());
    const auto sql = f.toSql(sqliteDialect(), [](int i) { return sqliteDialect().quoted(table().fields[i].name); });
    EXPECT_FALSE(sql.where.contains(QStringLiteral("1=1")));
    EXPECT_FALSE(sql.where.contains(QStringLiteral("DROP")));
    EXPECT_EQ(sql.params,
              (QVariantList{QStringLiteral("x' OR 1=1 --"), QStringLiteral("a\"); DROP TABLE t; --")}));
    EXPECT_EQ(bySql(f), std::set<int>{});
    EXPECT_EQ(byMatches(f), std::set<int>{});
}

TEST(FilterFields, ListsEachFieldReadOnce) {
    const FilterExpression f = FilterExpression::parse(
        QStringLiteral("Bedrag > 1 and (naam = 'a' or BEDRAG < 5 or Aantal > Bedrag)"), table());
    EXPECT_EQ(f.fieldIndexes(), (QList<int>{Naam, Bedrag, Aantal}));
    EXPECT_FALSE(f.isEmpty());
    EXPECT_TRUE(FilterExpression::parse(QStringLiteral("  "), table()).isEmpty());
    EXPECT_TRUE(FilterExpression().matches([](int) { return QVariant(); }));
}

TEST_F(Filter, LongestAcceptedExpressionRunsInSqlite) {
    QString text = QStringLiteral("(Aantal = 10)");
    for (int n = 1; n < 200; ++n)
        text += n % 2 ? QStringLiteral(" or not (Naam = 'x*')") : QStringLiteral(" and Bedrag <> 1");
    const FilterExpression f = FilterExpression::parse(text, table());
    EXPECT_EQ(bySql(f), byMatches(f));
    EXPECT_FALSE(bySql(f).empty());

    const FilterExpression deep =
        FilterExpression::parse(QStringLiteral("not (").repeated(25) + QStringLiteral("Bedrag IS NULL") +
                                    QStringLiteral(")").repeated(25),
                                table());
    EXPECT_EQ(bySql(deep), byMatches(deep));
    EXPECT_EQ(bySql(deep), (std::set<int>{1, 2, 3, 5, 6}));
}
