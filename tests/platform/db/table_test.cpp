// The table cursor: values and nulls, order and navigation, search, ranges, master-detail, editing
// with its states and events, filters, bookmarks, and what a second cursor sees.
#include "dbfixture.h"

#include "platform/db/errors.h"
#include "platform/db/tabletools.h"
#include "platform/db/valuecodec.h"
#include "support/printers.h"

#include <QFile>
#include <QSignalSpy>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>

using namespace pel::db;
using namespace pel::db::test;

namespace {

TableDef articleDef() {
    TableDef def;
    def.fields = {fieldDef("Kode", FieldType::Integer, 0, true),
                  fieldDef("Omschrijving", FieldType::String, 10),
                  fieldDef("Prijs", FieldType::Currency),
                  fieldDef("Groep", FieldType::String, 6),
                  fieldDef("Datum", FieldType::Date),
                  fieldDef("Actief", FieldType::Boolean)};
    def.indexes = {primaryKey({"Kode"}), secondaryIndex("Omschrijving", {"Omschrijving"}, true),
                   secondaryIndex("GroepOmschr", {"Groep", "Omschrijving"})};
    return def;
}

struct Article {
    int kode;
    const char* omschrijving;
    double prijs;
    const char* groep;
};

class TableTest : public ::testing::Test {
protected:
    EngineSandbox box;

    std::unique_ptr<Table> makeArticles(const QList<Article>& rows) {
        createTable(box.path("art.DB"), articleDef());
        auto t = box.table("ART.db"); // names resolve without regard to case
        t->open();
        for (const Article& a : rows) {
            t->append();
            t->fieldByName("Kode").setAsInteger(a.kode);
            t->fieldByName("Omschrijving").setAsString(QString::fromUtf8(a.omschrijving));
            t->fieldByName("Prijs").setAsFloat(a.prijs);
            t->fieldByName("Groep").setAsString(QString::fromUtf8(a.groep));
            t->post();
        }
        t->first();
        return t;
    }

    static QList<int> codes(Table& t) {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << int(t.fieldByName("Kode").asInteger());
        return out;
    }
};

const QList<Article> kArticles = {
    {30, "appel", 1.5, "FRUIT"},        {10, "Brood", 2.25, "BAKKER"}, {20, "citroen", 0.8, "FRUIT"},
    {40, "Appeltaart", 9.95, "BAKKER"}, {50, "banaan", 0.5, "FRUIT"},
};

TEST_F(TableTest, ValuesRoundTripWithNullKeptApart) {
    TableDef def;
    def.fields = {fieldDef("Id", FieldType::AutoInc),      fieldDef("Tekst", FieldType::String, 5),
                  fieldDef("Klein", FieldType::Smallint),  fieldDef("Getal", FieldType::Float),
                  fieldDef("Geld", FieldType::Currency),   fieldDef("Bcd", FieldType::BCD, 2),
                  fieldDef("Datum", FieldType::Date),      fieldDef("Tijd", FieldType::Time),
                  fieldDef("Moment", FieldType::DateTime), fieldDef("Vlag", FieldType::Boolean),
                  fieldDef("Memo", FieldType::Memo),       fieldDef("Plaatje", FieldType::Graphic),
                  fieldDef("Groot", FieldType::LargeInt),  fieldDef("Woord", FieldType::Word)};
    def.indexes = {primaryKey({"Id"})};
    createTable(box.path("waarden.db"), def);
    auto t = box.table("waarden.db");
    t->open();
    t->append();
    t->fieldByName("Tekst").setAsString("abcdefgh"); // cut to its size
    t->fieldByName("Klein").setAsInteger(-5);
    t->fieldByName("Getal").setAsString("12,5");
    t->fieldByName("Geld").setAsFloat(1.23456);
    t->fieldByName("Bcd").setAsString("3,14159");
    t->fieldByName("Datum").setAsString("15-03-2024");
    t->fieldByName("Tijd").setAsTime(QTime(13, 45, 10, 250));
    t->fieldByName("Moment").setAsDateTime(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    t->fieldByName("Vlag").setAsBoolean(true);
    t->fieldByName("Memo").setAsString(QString(3000, u'x'));
    t->fieldByName("Plaatje").setAsBytes(QByteArray("\x00\x01\xff", 3));
    t->fieldByName("Groot").setAsInteger(9'000'000'000LL);
    t->fieldByName("Woord").setAsInteger(65535);
    t->post();
    t->append(); // a row of zeros and empty texts
    t->fieldByName("Tekst").setAsString("");
    t->fieldByName("Klein").setAsInteger(0);
    t->post();
    t->append(); // a row of nulls
    t->post();

    // Read back through a fresh cursor: what was posted is in the file.
    auto r = box.table("waarden.db");
    r->open();
    EXPECT_EQ(r->recordCount(), 3);
    EXPECT_EQ(r->fieldByName("Id").asInteger(), 1);
    EXPECT_EQ(r->fieldByName("Tekst").asString(), "abcde");
    EXPECT_EQ(r->fieldByName("Klein").asInteger(), -5);
    EXPECT_DOUBLE_EQ(r->fieldByName("Getal").asFloat(), 12.5);
    EXPECT_DOUBLE_EQ(r->fieldByName("Geld").asFloat(), 1.2346);
    EXPECT_EQ(r->fieldByName("Bcd").asDecimal().toString(), "3.14");
    EXPECT_EQ(r->fieldByName("Datum").asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(r->fieldByName("Datum").asString(), "15-03-2024");
    EXPECT_EQ(r->fieldByName("Tijd").asTime(), QTime(13, 45, 10, 250));
    EXPECT_EQ(r->fieldByName("Moment").asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    EXPECT_TRUE(r->fieldByName("Vlag").asBoolean());
    EXPECT_EQ(r->fieldByName("Memo").asString().size(), 3000);
    EXPECT_EQ(r->fieldByName("Plaatje").asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(r->fieldByName("Groot").asInteger(), 9'000'000'000LL);
    r->next();
    EXPECT_EQ(r->fieldByName("Id").asInteger(), 2);
    EXPECT_FALSE(r->fieldByName("Tekst").isNull());
    EXPECT_FALSE(r->fieldByName("Klein").isNull());
    EXPECT_TRUE(r->fieldByName("Getal").isNull());
    r->next();
    for (Field* f : r->fields()) {
        if (f->fieldName() != "Id") {
            EXPECT_TRUE(f->isNull()) << f->fieldName().toStdString();
        }
    }
    EXPECT_EQ(r->fieldByName("Klein").asInteger(), 0);
    EXPECT_EQ(r->fieldByName("Tekst").asString(), "");
}

// Stored values are read back as their fields' values, also the texts that another program may
// have left in a file; a date text that is no date of the calendar, or a date in another form than
// the stored one (which sorts elsewhere in an index), is a value that the field cannot hold, and
// its row raises the damaged-table error naming the field and the record.
TEST_F(TableTest, StoredTextsReadAsTheirFieldTypes) {
    createTable(box.path("art.DB"), articleDef());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(box.path("art.DB")).constData(), &db), SQLITE_OK);
    const char* datums[] = {"2024-02-29", "2023-02-29", "2023-13-01",       "0000-01-01", "9999-12-31",
                            "2024-3-5",   "2024/03/05", "2024-03-05T10:00", "2024-03-0x", ""};
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO data (Kode, Omschrijving, Prijs, Datum) VALUES (?, ?, ?, ?)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (int i = 0; i < int(std::size(datums)); ++i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, "Kaas", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 1.25 * i);
        sqlite3_bind_text(st, 4, datums[i], -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    // Each row read alone: the table's other rows are left out by a filter on Kode.
    int gelezen = 0;
    for (int i = 0; i < int(std::size(datums)); ++i) {
        const std::optional<QDate> datum = storedDateOf(datums[i], qsizetype(std::strlen(datums[i])));
        const bool goed = datum && datum->isValid();
        auto t = box.table("art.DB");
        t->setFilter(QStringLiteral("Kode = %1").arg(i + 1));
        t->setFiltered(true);
        try {
            t->open();
            ASSERT_FALSE(t->eof());
            EXPECT_TRUE(goed) << datums[i];
            ++gelezen;
            EXPECT_EQ(t->fieldByName("Datum").value(), QVariant(*datum)) << datums[i];
            EXPECT_EQ(t->fieldByName("Kode").value().typeId(), QMetaType::LongLong);
            EXPECT_EQ(t->fieldByName("Omschrijving").value(), QVariant(QStringLiteral("Kaas")));
            EXPECT_EQ(t->fieldByName("Prijs").value(), QVariant(1.25 * i));
        } catch (const DamagedValueError& e) {
            EXPECT_FALSE(goed) << datums[i];
            EXPECT_EQ(e.field(), "Datum");
            EXPECT_EQ(e.row(), i + 1);
        }
    }
    EXPECT_EQ(gelezen, 2); // 2024-02-29 and 9999-12-31
}

TEST(ValueTest, MoneyRoundsHalfAwayFromZeroOnTheDecimalValue) {
    const FieldDef money = fieldDef("Geld", FieldType::Currency);
    const FieldDef bcd2 = fieldDef("Bcd", FieldType::BCD, 2);
    struct Case {
        const FieldDef* field;
        double in;
        double out;
    };
    for (const Case& c :
         {Case{&money, 0.07, 0.07}, Case{&money, 1.23455, 1.2346}, Case{&money, -1.00005, -1.0001},
          Case{&money, 2.675, 2.675}, Case{&money, 123456789.12344, 123456789.1234}, Case{&bcd2, 2.675, 2.68},
          Case{&bcd2, 1.005, 1.01}, Case{&bcd2, -0.125, -0.13}, Case{&bcd2, 19.99, 19.99}}) {
        EXPECT_EQ(coerceValue(c.in, *c.field).toDouble(), c.out) << c.in;
    }
}

// A value that is taken as it is (isCoerced) is just what coercion makes of it, and what coercion
// makes is taken as it is the next time: a row coerced by the cursor is not coerced again.
TEST(ValueTest, ATakenValueIsWhatCoercionMakesOfIt) {
    const FieldDef tekst = fieldDef("Tekst", FieldType::String, 3), memo = fieldDef("Memo", FieldType::Memo),
                   klein = fieldDef("Klein", FieldType::Smallint),
                   heel = fieldDef("Heel", FieldType::Integer), woord = fieldDef("Woord", FieldType::Word),
                   groot = fieldDef("Groot", FieldType::LargeInt),
                   vlag = fieldDef("Vlag", FieldType::Boolean), getal = fieldDef("Getal", FieldType::Float),
                   geld = fieldDef("Geld", FieldType::Currency), bcd = fieldDef("Bcd", FieldType::BCD, 2),
                   datum = fieldDef("Datum", FieldType::Date), tijd = fieldDef("Tijd", FieldType::Time),
                   moment = fieldDef("Moment", FieldType::DateTime),
                   bytes = fieldDef("Bytes", FieldType::Bytes, 2), blob = fieldDef("Blob", FieldType::Blob);
    struct Case {
        const FieldDef* field;
        QVariant value;
        bool taken;
    };
    const Case cases[] = {
        {&tekst, QVariant(), true},
        {&tekst, QVariant::fromValue(nullptr), false},
        {&tekst, QStringLiteral("abc"), true},
        {&tekst, QStringLiteral("abcd"), false},
        {&tekst, QString(), true},
        {&tekst, 12, false},
        {&memo, QString(5000, u'm'), true},
        {&memo, QByteArray("memo"), false},
        {&klein, QVariant::fromValue<qint64>(-32768), true},
        {&klein, QVariant::fromValue<qint64>(32768), false},
        {&klein, 7, false},
        {&heel, QVariant::fromValue<qint64>(2147483647), true},
        {&heel, QVariant::fromValue<qint64>(2147483648LL), false},
        {&woord, QVariant::fromValue<qint64>(-1), false},
        {&groot, QVariant::fromValue<qint64>(9'000'000'000LL), true},
        {&groot, QStringLiteral("12"), false},
        {&vlag, true, true},
        {&vlag, QVariant::fromValue<qint64>(1), false},
        {&getal, 12.5, true},
        {&getal, 12, false},
        {&geld, 1.2345, true},
        {&geld, 1.23456, false},
        {&geld, -0.0, true},
        {&bcd, 19.99, true},
        {&bcd, 2.675, false},
        {&datum, QDate(2024, 2, 29), true},
        {&datum, QDate(), false},
        {&datum, QStringLiteral("2024-02-29"), false},
        {&datum, QDateTime(QDate(2024, 2, 29), QTime(10, 0)), false},
        {&tijd, QTime(13, 45, 10, 250), true},
        {&moment, QDateTime(QDate(2024, 3, 15), QTime(8, 0)), true},
        {&moment, QDate(2024, 3, 15), false},
        {&bytes, QByteArray("ab"), true},
        {&bytes, QByteArray("abc"), false},
        {&blob, QByteArray(4000, 'b'), true},
        {&blob, QStringLiteral("tekst"), false},
    };
    for (const Case& c : cases) {
        const std::string wat = c.field->name.toStdString() + " " + c.value.toString().left(20).toStdString();
        EXPECT_EQ(isCoerced(c.value, *c.field), c.taken) << wat;
        QVariant gemaakt;
        try {
            gemaakt = coerceValue(c.value, *c.field);
        } catch (const ValidationError&) {
            EXPECT_FALSE(c.taken) << wat; // refused, as out of range
            continue;
        }
        EXPECT_TRUE(isCoerced(gemaakt, *c.field)) << wat;
        if (c.taken) {
            EXPECT_EQ(gemaakt.typeId(), c.value.typeId()) << wat;
            EXPECT_EQ(gemaakt, c.value) << wat;
        }
    }
}

// A row's compact form tells two rows apart just where comparing their values does, for the kinds
// a storage reads back; values do not run into each other from one field to the next.
TEST(ValueTest, CompactRowsDifferWhereTheirValuesDo) {
    const qint64 vijf = 5;
    struct Case {
        RowValues a, b;
        bool zelfde;
    };
    const Case cases[] = {
        {{QVariant(), QStringLiteral("a")}, {QVariant(), QStringLiteral("a")}, true},
        {{QStringLiteral("ab"), QStringLiteral("c")}, {QStringLiteral("a"), QStringLiteral("bc")}, false},
        {{QString()}, {QStringLiteral("")}, true},
        {{QVariant()}, {QStringLiteral("")}, false},
        {{QVariant()}, {QVariant::fromValue<qint64>(0)}, false},
        {{QVariant::fromValue(vijf)}, {QVariant::fromValue(vijf)}, true},
        {{QVariant::fromValue(vijf)}, {QVariant::fromValue<qint64>(6)}, false},
        {{2.5}, {2.5}, true},
        {{2.5}, {2.50001}, false},
        {{true}, {false}, false},
        {{QDate(2024, 2, 29)}, {QDate(2024, 2, 29)}, true},
        {{QDate(2024, 2, 29)}, {QDate(2024, 3, 1)}, false},
        {{QTime(13, 45, 10, 250)}, {QTime(13, 45, 10, 251)}, false},
        {{QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, true},
        {{QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {QDateTime(QDate(2024, 3, 15), QTime(8, 1))}, false},
        {{QByteArray("ab")}, {QByteArray("ab")}, true},
        {{QByteArray("ab")}, {QByteArray("ac")}, false},
        {{QStringLiteral("x"), QVariant()}, {QStringLiteral("x")}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compactRow(c.a) == compactRow(c.b), c.zelfde) << c.a.value(0).toString().toStdString();
        EXPECT_EQ(c.a == c.b, c.zelfde) << "the same answer as comparing the values";
    }
}

// Rows written one after another through the same statement: each text is stored as its UTF-8
// (an empty text as an empty text), and a field left empty is null, also after a row that filled
// it and when an update empties it.
TEST_F(TableTest, WrittenTextsAreTheirUtf8AndEmptyFieldsStayNull) {
    createTable(box.path("art.DB"), articleDef());
    auto t = box.table("art.DB");
    t->open();
    const QString teksten[] = {QStringLiteral("Kaas"), QString::fromUtf8("Cr\u00e8me \u20ac"), QString(),
                               QStringLiteral(""), QString::fromUtf8("\U0001F600 ok")};
    int kode = 0;
    for (const QString& tekst : teksten) {
        t->append();
        t->fieldByName("Kode").setAsInteger(++kode);
        if (!tekst.isNull())
            t->fieldByName("Omschrijving").setAsString(tekst);
        if (kode % 2)
            t->fieldByName("Groep").setAsString(QStringLiteral("G%1").arg(kode));
        t->post();
    }
    ASSERT_TRUE(t->findKey({1}));
    t->edit();
    t->fieldByName("Groep").clear();
    t->fieldByName("Omschrijving").setAsString(QStringLiteral("Brie"));
    t->post();
    t->close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(box.path("art.DB")).constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT Kode, Omschrijving, Groep FROM data ORDER BY Kode", -1, &st, nullptr),
        SQLITE_OK);
    QStringList gezien;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto kolom = [&](int i) {
            if (sqlite3_column_type(st, i) == SQLITE_NULL)
                return QStringLiteral("null");
            return QStringLiteral("'%1'").arg(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
        };
        gezien << QStringLiteral("%1 %2 %3").arg(sqlite3_column_int(st, 0)).arg(kolom(1), kolom(2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(gezien, (QStringList{"1 'Brie' null", QString::fromUtf8("2 'Cr\u00e8me \u20ac' null"),
                                   "3 null 'G3'", "4 '' null", QString::fromUtf8("5 '\U0001F600 ok' 'G5'")}));
}

// A stored date's text as the calendar has it, every day over four centuries and the days that
// do not exist.
TEST(ValueTest, StoredDatesReadAsTheCalendarHasThem) {
    for (QDate d(1799, 1, 1); d.year() < 2201; d = d.addDays(1)) {
        const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        EXPECT_EQ(storedDateOf(text.constData(), text.size()), std::optional<QDate>(d)) << text.constData();
    }
    for (const char* gone : {"1900-02-29", "2023-02-29", "2024-02-30", "2024-04-31", "2024-00-10",
                             "2024-13-01", "2024-01-00", "2024-01-32", "0000-01-01"})
        EXPECT_EQ(storedDateOf(gone, 10), std::optional<QDate>(QDate())) << gone;
    EXPECT_EQ(storedDateOf("0001-01-01", 10), std::optional<QDate>(QDate(1, 1, 1)));
    EXPECT_EQ(storedDateOf("9999-12-31", 10), std::optional<QDate>(QDate(9999, 12, 31)));
}

TEST_F(TableTest, RefusedValuesRaiseValidationErrors) {
    TableDef def;
    def.fields = {fieldDef("Kode", FieldType::Integer, 0, true), fieldDef("Klein", FieldType::Smallint),
                  fieldDef("Datum", FieldType::Date), fieldDef("Naam", FieldType::String, 20, true)};
    createTable(box.path("streng.db"), def);
    auto t = box.table("streng.db");
    t->open();
    t->append();
    struct Case {
        const char* field;
        const char* text;
    };
    for (const Case& c :
         {Case{"Kode", "abc"}, Case{"Klein", "70000"}, Case{"Datum", "31-02-2024"}, Case{"Kode", "12.5.3"}}) {
        EXPECT_THROW(t->fieldByName(c.field).setAsString(c.text), ValidationError)
            << c.field << " " << c.text;
    }
    t->fieldByName("Kode").setAsInteger(1);
    try {
        t->post();
        FAIL() << "a required field left empty was posted";
    } catch (const ValidationError& e) {
        EXPECT_EQ(e.message(), "Veld 'Naam' moet een waarde hebben.");
    }
    EXPECT_EQ(t->state(), DataSetState::Insert); // the user may correct it
    t->cancel();
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_THROW(t->fieldByName("Bestaatniet"), EngineError);
    EXPECT_THROW(t->fieldByName("Kode").setAsInteger(2), EngineError); // not in edit mode
}

TEST_F(TableTest, OrdersByPrimaryIndexNamedIndexFieldNamesOrInsertion) {
    auto t = makeArticles(kArticles);
    EXPECT_EQ(codes(*t), (QList<int>{10, 20, 30, 40, 50}));
    t->setIndexName("Omschrijving"); // case-insensitive index
    EXPECT_EQ(codes(*t), (QList<int>{30, 40, 50, 10, 20}));
    t->setIndexFieldNames("Groep;Omschrijving");
    EXPECT_EQ(codes(*t), (QList<int>{40, 10, 30, 50, 20}));
    t->setIndexName("");
    EXPECT_EQ(codes(*t), (QList<int>{10, 20, 30, 40, 50}));
    EXPECT_THROW(t->setIndexName("Geen"), EngineError);

    TableDef plain; // no key: the order rows were added in
    plain.fields = {fieldDef("Nr", FieldType::Integer)};
    createTable(box.path("los.db"), plain);
    auto l = box.table("los.db");
    l->open();
    for (int n : {3, 1, 2}) {
        l->append();
        l->fieldByName("Nr").setAsInteger(n);
        l->post();
    }
    QList<int> seen;
    for (l->first(); !l->eof(); l->next())
        seen << int(l->fieldByName("Nr").asInteger());
    EXPECT_EQ(seen, (QList<int>{3, 1, 2}));
}

TEST_F(TableTest, NavigationFlagsAcrossPages) {
    TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer, 0, true)};
    def.indexes = {primaryKey({"Nr"})};
    createTable(box.path("veel.db"), def);
    auto t = box.table("veel.db");
    t->open();
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    box.session->startTransaction();
    for (int i = 1; i <= 1000; ++i) {
        t->append();
        t->fieldByName("Nr").setAsInteger(i);
        t->post();
    }
    box.session->commit();
    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    int n = 0;
    while (!t->eof()) {
        ++n;
        t->next();
    }
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(t->fieldByName("Nr").asInteger(), 1000); // Next past the end stays on the last record
    t->last();
    EXPECT_TRUE(t->eof());
    int back = 0;
    while (!t->bof()) {
        ++back;
        t->prior();
    }
    EXPECT_EQ(back, 1000);
    EXPECT_EQ(t->fieldByName("Nr").asInteger(), 1);
    EXPECT_EQ(t->moveBy(500), 500);
    EXPECT_EQ(t->fieldByName("Nr").asInteger(), 501);
    EXPECT_EQ(t->moveBy(-600), -500);
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->moveBy(2000), 999);
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recordCount(), 1000);
}

// 300 rows over nulls, duplicates and names that differ only in case, with the indexes Naam
// (case-insensitive), GroepAf (descending) and GroepNaam, for the order and range tests.
struct OrderRow {
    int nr;
    QVariant naam, groep;
};

QList<OrderRow> fillOrderTable(EngineSandbox& box, Table& t, int count = 300) {
    TableDef def;
    def.fields = {fieldDef("Nr", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 10),
                  fieldDef("Groep", FieldType::Integer)};
    IndexDef desc = secondaryIndex("GroepAf", {"Groep"});
    desc.descending = true;
    def.indexes = {primaryKey({"Nr"}), secondaryIndex("Naam", {"Naam"}, true), desc,
                   secondaryIndex("GroepNaam", {"Groep", "Naam"})};
    createTable(box.path("orde.db"), def);
    t.open();
    QList<OrderRow> rows;
    const QStringList names = {"anna", "Anna", "bob", "BOB", "cees", "", "dirk"};
    box.session->startTransaction();
    for (int i = 0; i < count; ++i) {
        OrderRow r{i, (i % 9 == 0) ? QVariant() : QVariant(names[(i * 5) % names.size()]),
                   (i % 5 == 0) ? QVariant() : QVariant::fromValue<qint64>((i * 13) % 6)};
        rows << r;
        t.append();
        t.fieldByName("Nr").setAsInteger(i);
        t.fieldByName("Naam").setValue(r.naam);
        t.fieldByName("Groep").setValue(r.groep);
        t.post();
    }
    box.session->commit();
    return rows;
}

// The rows of the cursor's order and selection, read forwards and backwards.
std::pair<QList<int>, QList<int>> bothWays(Table& t) {
    QList<int> forward, backward;
    for (t.first(); !t.eof(); t.next())
        forward << int(t.fieldByName("Nr").asInteger());
    for (t.last(); !t.bof(); t.prior())
        backward.prepend(int(t.fieldByName("Nr").asInteger()));
    return {forward, backward};
}

// The key of a row in one of the order table's indexes, and how two such keys compare there
// (null first, ties in the order of Nr), as a plain sort would see them.
struct OrderIndex {
    const char* name;
    std::function<QVariantList(const OrderRow&)> key;
    bool caseInsensitive = false;
    bool descending = false;
};

const QList<OrderIndex> kOrderIndexes = {
    {"", [](const OrderRow& r) { return QVariantList{r.nr}; }},
    {"Naam", [](const OrderRow& r) { return QVariantList{r.naam}; }, true},
    {"GroepAf", [](const OrderRow& r) { return QVariantList{r.groep}; }, false, true},
    {"GroepNaam",
     [](const OrderRow& r) {
         return QVariantList{r.groep, r.naam};
     }},
};

const OrderIndex& orderIndex(const char* name) {
    for (const OrderIndex& ix : kOrderIndexes)
        if (QByteArray(ix.name) == name)
            return ix;
    throw std::invalid_argument(name);
}

// Compares the first min(a, b) values one by one.
int comparePrefix(const QVariantList& a, const QVariantList& b, bool caseInsensitive) {
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (int c = compareValues(a[i], b[i], caseInsensitive))
            return c;
    return 0;
}

QList<OrderRow> sortedBy(QList<OrderRow> rows, const OrderIndex& ix) {
    std::stable_sort(rows.begin(), rows.end(), [&](const OrderRow& a, const OrderRow& b) {
        const int r = comparePrefix(ix.key(a), ix.key(b), ix.caseInsensitive);
        if (r != 0)
            return ix.descending ? r > 0 : r < 0;
        return ix.descending ? a.nr > b.nr : a.nr < b.nr;
    });
    return rows;
}

// Keyset paging must agree with a plain sort, also over nulls, duplicates, case and descending
// indexes, forwards and backwards across many page boundaries.
// The wider a table, the fewer rows a page of a walk holds; every width meets each row once, in
// order, forward and back, with the values of its first and last fields.
TEST_F(TableTest, WalksOfNarrowAndWideTablesMeetEveryRowOnce) {
    for (const int breedte : {2, 60, 400}) {
        TableDef def;
        def.fields = {fieldDef("Nr", FieldType::Integer, 0, true)};
        for (int f = 1; f < breedte; ++f)
            def.fields << fieldDef(QStringLiteral("V%1").arg(f), FieldType::Integer);
        def.indexes = {primaryKey({"Nr"})};
        const QString naam = QStringLiteral("breed%1.db").arg(breedte);
        createTable(box.path(naam), def);
        auto t = box.table(naam);
        t->open();
        constexpr int kRijen = 700;
        box.session->startTransaction();
        for (int i = 1; i <= kRijen; ++i) {
            t->append();
            t->field(0).setAsInteger(i);
            t->field(breedte - 1).setAsInteger(i * 7);
            t->post();
        }
        box.session->commit();
        int verwacht = 1;
        for (t->first(); !t->eof(); t->next(), ++verwacht) {
            ASSERT_EQ(t->field(0).asInteger(), verwacht) << breedte;
            ASSERT_EQ(t->field(breedte - 1).asInteger(), verwacht * 7) << breedte;
        }
        EXPECT_EQ(verwacht, kRijen + 1) << breedte;
        verwacht = kRijen;
        for (t->last(); !t->bof(); t->prior(), --verwacht)
            ASSERT_EQ(t->field(0).asInteger(), verwacht) << breedte;
        EXPECT_EQ(verwacht, 0) << breedte;
    }
}

TEST_F(TableTest, PagedOrderMatchesASortWithNullsAndDuplicates) {
    auto t = box.table("orde.db");
    const QList<OrderRow> rows = fillOrderTable(box, *t);
    for (const char* index : {"Naam", "GroepAf", "GroepNaam"}) {
        QList<int> want;
        for (const OrderRow& r : sortedBy(rows, orderIndex(index)))
            want << r.nr;
        t->setIndexName(index);
        const auto [forward, backward] = bothWays(*t);
        EXPECT_EQ(forward, want) << index;
        EXPECT_EQ(backward, want) << index;
    }
}

// The cursor's own check of a row against its range, as a posted or bookmarked row meets it.
class RangeProbe : public Table {
public:
    using Table::inSelection;
};

// A range keeps the rows whose leading key lies between its bounds in the ascending order with
// null first, whichever bounds are given, over every kind of index; the storage's reading and
// counting and the cursor's own check agree.
TEST_F(TableTest, RangesKeepEveryRowBetweenTheirBoundsWithNullKeysFirst) {
    RangeProbe t;
    t.setSession(box.session.get());
    t.setDatabaseName(box.folder());
    t.setTableName("orde.db");
    const QList<OrderRow> rows = fillOrderTable(box, t);
    const QVariant null;
    struct Case {
        const char* index;
        QVariantList low, high;
    };
    const QList<Case> cases = {
        {"", {}, {40}},
        {"", {250}, {}},
        {"", {40}, {260}}, // pages past the first are sought from where the last one ended
        {"", {100}, {120}},
        {"Naam", {}, {"bob"}}, // null and empty names lie below every name
        {"Naam", {}, {""}},
        {"Naam", {"BOB"}, {}},
        {"Naam", {"Anna"}, {"bob"}},
        {"Naam", {null}, {"anna"}},
        {"Naam", {null}, {null}},
        {"Naam", {"c"}, {"b"}}, // crossed bounds: nothing
        {"GroepAf", {}, {2}},
        {"GroepAf", {3}, {}},
        {"GroepAf", {1}, {4}},
        {"GroepAf", {null}, {0}},
        {"GroepNaam", {}, {2}},
        {"GroepNaam", {2}, {2}},
        {"GroepNaam", {3, "bob"}, {3, "bob"}}, // both ends alike, as a master link gives them
        {"GroepNaam", {3, "BOB"}, {3, "BOB"}},
        {"Naam", {"anna"}, {"anna"}},
        {"GroepAf", {2}, {2}},
        {"GroepNaam", {}, {null}},
        {"GroepNaam", {null}, {null, "bob"}},
        {"GroepNaam", {1, "bob"}, {3, "anna"}},
        {"GroepNaam", {3, null}, {3, "BOB"}},
        {"GroepNaam", {}, {4, null}},
        {"GroepNaam", {4, "cees"}, {}},
    };
    for (const Case& c : cases) {
        const OrderIndex& ix = orderIndex(c.index);
        auto inRange = [&](const OrderRow& r) {
            const QVariantList key = ix.key(r);
            return (c.low.isEmpty() || comparePrefix(key, c.low, ix.caseInsensitive) >= 0) &&
                   (c.high.isEmpty() || comparePrefix(key, c.high, ix.caseInsensitive) <= 0);
        };
        QList<int> want;
        for (const OrderRow& r : sortedBy(rows, ix))
            if (inRange(r))
                want << r.nr;
        auto shown = [](const QVariantList& key) {
            QStringList parts;
            for (const QVariant& v : key)
                parts << (v.isNull() ? QStringLiteral("null") : v.toString());
            return parts.join(u',');
        };
        const std::string label =
            QStringLiteral("%1 [%2] - [%3]").arg(c.index, shown(c.low), shown(c.high)).toStdString();
        t.cancelRange();
        t.setIndexName(c.index);
        t.setRange(c.low, c.high);
        const auto [forward, backward] = bothWays(t);
        EXPECT_EQ(forward, want) << label;
        EXPECT_EQ(backward, want) << label;
        EXPECT_EQ(t.recordCount(), want.size()) << label;
        QList<int> inSelection;
        for (const OrderRow& r : sortedBy(rows, ix))
            if (t.inSelection({QVariant::fromValue<qint64>(r.nr), r.naam, r.groep}))
                inSelection << r.nr;
        EXPECT_EQ(inSelection, want) << label;
    }
}

TEST_F(TableTest, FindKeyFindNearestAndSetKey) {
    auto t = makeArticles(kArticles);
    EXPECT_TRUE(t->findKey({30}));
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "appel");
    EXPECT_FALSE(t->findKey({35}));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 30); // a failed FindKey does not move
    t->findNearest({35});
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 40);
    t->findNearest({99});
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 50);
    EXPECT_TRUE(t->eof());
    t->setKey();
    t->fieldByName("Kode").setAsString("20");
    EXPECT_TRUE(t->gotoKey());
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "citroen");

    // Composite key, partial key and a case-insensitive index.
    t->setIndexName("GroepOmschr");
    EXPECT_TRUE(t->findKey({"FRUIT", "banaan"}));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 50);
    EXPECT_TRUE(t->findKey({"FRUIT"}));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 30);
    t->setIndexName("Omschrijving");
    EXPECT_TRUE(t->findKey({"BROOD"}));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 10);
    EXPECT_THROW(t->findKey({"a", "b"}), EngineError);
}

TEST_F(TableTest, LocateAndLookup) {
    auto t = makeArticles(kArticles);
    struct Case {
        const char* fields;
        QVariantList values;
        LocateOptions options;
        int found; // 0: not found
    };
    const QList<Case> cases = {
        {"Omschrijving", {"citroen"}, 0, 20},
        {"Omschrijving", {"CITROEN"}, 0, 0},
        {"Omschrijving", {"CITROEN"}, CaseInsensitive, 20},
        {"Omschrijving", {"appel"}, PartialKey, 30},
        {"Omschrijving", {"Appelt"}, PartialKey, 40},
        {"Omschrijving", {"appelt"}, PartialKey | CaseInsensitive, 40},
        {"Groep;Omschrijving", {"BAKKER", "Brood"}, 0, 10},
        {"Prijs", {"0,5"}, 0, 50},
        {"Kode", {99}, 0, 0},
        {"Kode", {"40"}, 0, 40}, // through the index
    };
    for (const Case& c : cases) {
        t->first();
        const bool found = t->locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields << " " << c.values.first().toString().toStdString();
        if (found) {
            EXPECT_EQ(t->fieldByName("Kode").asInteger(), c.found);
        }
    }
    t->first();
    EXPECT_EQ(t->lookup("Kode", {40}, "Omschrijving").toString(), "Appeltaart");
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 10); // Lookup does not move
    // Through the key (Kode leads the order) the answers are those of reading row by row: nothing
    // for a missing key or one the range leaves out, several fields as a list, the filter obeyed.
    EXPECT_FALSE(t->lookup("Kode", {99}, "Omschrijving").isValid());
    EXPECT_EQ(t->lookup("Kode", {"20"}, "Kode;Omschrijving").toList(), (QVariantList{20, "citroen"}));
    t->setRange({20}, {30});
    EXPECT_FALSE(t->lookup("Kode", {40}, "Omschrijving").isValid());
    EXPECT_EQ(t->lookup("Kode", {30}, "Omschrijving").toString(), "appel");
    t->cancelRange();
    t->onFilterRecord = [](pel::db::DataSet& d) { return d.fieldByName("Groep").asString() == "FRUIT"; };
    t->setFiltered(true);
    EXPECT_FALSE(t->lookup("Kode", {40}, "Omschrijving").isValid());
    EXPECT_EQ(t->lookup("Kode", {50}, "Omschrijving").toString(), "banaan");
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 20);
}

TEST_F(TableTest, RangeAndMasterDetail) {
    auto t = makeArticles(kArticles);
    t->setRange({20}, {40});
    EXPECT_EQ(codes(*t), (QList<int>{20, 30, 40}));
    EXPECT_EQ(t->recordCount(), 3);
    // A cursor for reading beside it is set up from what the first one shows.
    auto clone = [&] {
        auto c = box.table("art.db");
        c->open();
        c->setIndexName(t->indexName());
        c->setMasterSource(t->masterSource(), t->masterFields());
        if (t->hasRange())
            c->setRange(t->rangeStart(), t->rangeEnd());
        return c;
    };
    EXPECT_EQ(codes(*clone()), (QList<int>{20, 30, 40}));
    t->cancelRange();
    EXPECT_EQ(t->recordCount(), 5);

    TableDef groups;
    groups.fields = {fieldDef("Groep", FieldType::String, 6)};
    groups.indexes = {primaryKey({"Groep"})};
    createTable(box.path("groep.db"), groups);
    auto m = box.table("groep.db");
    m->open();
    for (const char* g : {"BAKKER", "FRUIT", "VIS"}) {
        m->append();
        m->fieldByName("Groep").setAsString(g);
        m->post();
    }
    t->setIndexName("GroepOmschr");
    t->setMasterSource(m.get(), "Groep");
    m->first();
    EXPECT_EQ(codes(*t), (QList<int>{40, 10}));
    m->next();
    EXPECT_EQ(codes(*t), (QList<int>{30, 50, 20}));
    EXPECT_EQ(t->masterFields(), "Groep");
    EXPECT_EQ(codes(*clone()), (QList<int>{30, 50, 20}));
    m->next();
    EXPECT_TRUE(t->isEmpty());
    t->append(); // a new detail row takes the master's key
    t->fieldByName("Kode").setAsInteger(60);
    t->fieldByName("Omschrijving").setAsString("haring");
    t->post();
    EXPECT_EQ(t->fieldByName("Groep").asString(), "VIS");
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(TableTest, EditedKeyMovesAndOtherCursorsSeePostedRows) {
    auto a = makeArticles(kArticles);
    auto b = box.table("art.db");
    b->open();
    EXPECT_EQ(b->recordCount(), 5);

    a->findKey({20});
    a->edit();
    a->fieldByName("Kode").setAsInteger(45);
    a->post();
    EXPECT_EQ(a->fieldByName("Kode").asInteger(), 45);
    a->next();
    EXPECT_EQ(a->fieldByName("Kode").asInteger(), 50); // it took its place between 40 and 50
    a->prior();
    a->prior();
    EXPECT_EQ(a->fieldByName("Kode").asInteger(), 40);

    // b had read its rows before a changed them.
    b->first();
    EXPECT_EQ(codes(*b), (QList<int>{10, 30, 40, 45, 50}));
    b->append();
    b->fieldByName("Kode").setAsInteger(5);
    b->post();
    a->first();
    EXPECT_EQ(a->fieldByName("Kode").asInteger(), 5);

    // Duplicate key.
    b->append();
    b->fieldByName("Kode").setAsInteger(10);
    try {
        b->post();
        FAIL() << "duplicate key posted";
    } catch (const KeyViolation& e) {
        EXPECT_EQ(e.message(), "Er bestaat al een record met deze sleutel.");
    }
    b->cancel();
    EXPECT_EQ(b->recordCount(), 6);
}

// Each row appended and posted, its values set field by field in the table's order.
static void postRows(Table& t, const QList<RowValues>& rijen) {
    for (const RowValues& r : rijen) {
        t.append();
        for (int f = 0; f < t.fieldCount(); ++f)
            t.field(f).setValue(r[f]);
        t.post();
    }
}

// Every value stored in an article file with its kind, a row a line, in the order of the codes.
// Rows of articleDef() with values in other forms than their fields' (texts for numbers, a text
// too long, a date-time for a date); the last one of the shop VISWINKEL that maakWinkels makes.
static QList<RowValues> artikelenInAndereVormen() {
    return {
        {QVariant::fromValue<qint64>(1), QStringLiteral("appel"), 1.25, QStringLiteral("FRUIT"),
         QDate(2024, 3, 5), true},
        {QStringLiteral("2"), QStringLiteral("een omschrijving te lang"), 1.234567, QString(),
         QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 0},
        {3, QVariant(), 2, QStringLiteral("GROENTEN"), QVariant(), QStringLiteral("true")},
        {4, QStringLiteral("haring"), QVariant(), QStringLiteral("VISWINKEL"), QVariant(), QVariant()},
    };
}

// winkel.db with the one shop VISWINKEL (or another), open on it: a master whose link value is
// longer than the articles' Groep.
static std::unique_ptr<Table> maakWinkels(EngineSandbox& box, const char* winkel = "VISWINKEL") {
    TableDef winkels;
    winkels.fields = {fieldDef("Groep", FieldType::String, 10)};
    winkels.indexes = {primaryKey({"Groep"})};
    createTable(box.path("winkel.db"), winkels);
    auto m = box.table("winkel.db");
    m->open();
    m->append();
    m->fieldByName("Groep").setAsString(winkel);
    m->post();
    return m;
}

static std::string opgeslagenArtikelen(const QString& pad) {
    QStringList uit;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(pad).constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT typeof(Kode), quote(Kode), typeof(Omschrijving), quote(Omschrijving), "
                           "typeof(Prijs), quote(Prijs), typeof(Groep), quote(Groep), typeof(Datum), "
                           "quote(Datum), typeof(Actief), quote(Actief) FROM data ORDER BY Kode",
                           -1, &st, nullptr),
        SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList rij;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            rij << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        uit << rij.join(u' ');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return uit.join(u'\n').toStdString();
}

// A scan that edits the rows it passes, while another cursor adds rows ahead of it and beside its
// range: every row of the range is met once, with what was posted, and the added rows in range too.
// Whichever way an update goes (leaving the indexed fields as stored, or writing every field), the
// file afterwards holds each posted row as a write of all its fields would, compared with the same
// rows inserted afresh; also where another program stored an indexed field in another form, inside
// a grouped transaction and outside one.
TEST_F(TableTest, APostedRowIsStoredAsAWriteOfEveryField) {
    // Each row's values as another program left them, and what the edit changes.
    struct Geval {
        const char* kode;         // SQL literal
        const char* omschrijving; // SQL literal
        const char* groep;        // SQL literal
        std::function<void(Table&)> wijzig;
    };
    const QList<Geval> gevallen = {
        {"1", "'appel'", "'FRUIT'", [](Table& t) { t.fieldByName("Prijs").setAsFloat(1.75); }},
        {"2", "'Brood'", "'BAKKER'", [](Table&) {}},
        {"3", "'citroen'", "'FRUIT'", [](Table& t) { t.fieldByName("Omschrijving").setAsString("Citroen"); }},
        {"4", "'banaan'", "'FRUIT'", [](Table& t) { t.fieldByName("Kode").setAsInteger(14); }},
        {"5", "'peer'", "NULL",
         [](Table& t) {
             t.fieldByName("Groep").setAsString("VIS");
             t.fieldByName("Prijs").setAsFloat(3);
         }},
        {"6", "CAST(X'6B616173' AS TEXT)", "'ZUIVEL'", [](Table& t) { t.fieldByName("Prijs").setAsFloat(4.5); }},
        {"7", "'ui'", "'GROENTE'", [](Table& t) { t.fieldByName("Actief").setAsBoolean(true); }},
        {"8", "'prei'", "'GROENTE'", [](Table& t) { t.fieldByName("Groep").clear(); }},
    };
    auto maak = [&](const QString& naam) {
        createTable(box.path(naam), articleDef());
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(box.path(naam)).constData(), &db), SQLITE_OK);
        for (const Geval& g : gevallen) {
            const QByteArray sql =
                QByteArray("INSERT INTO data (Kode, Omschrijving, Prijs, Groep, Datum) VALUES (") + g.kode +
                ',' + g.omschrijving + ",1.25," + g.groep + ",'2024-03-05')";
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sql.constData();
        }
        sqlite3_close(db);
    };
    for (bool inGroep : {false, true}) {
        SCOPED_TRACE(inGroep ? "in a grouped transaction" : "outside a transaction");
        maak("art.DB");
        std::optional<Transaction> groep;
        if (inGroep)
            groep.emplace(*box.session, QStringList{box.path("art.DB")});
        auto t = box.table("art.DB");
        t->open();
        QList<Bookmark> rijen; // in the order of the cases
        for (t->first(); !t->eof(); t->next())
            rijen << t->bookmark();
        std::sort(rijen.begin(), rijen.end(),
                  [](const Bookmark& a, const Bookmark& b) { return a.id < b.id; });
        ASSERT_EQ(rijen.size(), gevallen.size());
        for (int i = 0; i < rijen.size(); ++i) {
            t->gotoBookmark(rijen[i]);
            t->edit();
            gevallen[i].wijzig(*t);
            t->post();
        }
        if (groep)
            groep->commit();
        // The same rows written afresh, field by field.
        createTable(box.path("vers.DB"), articleDef());
        auto vers = box.table("vers.DB");
        vers->open();
        for (t->first(); !t->eof(); t->next()) {
            vers->append();
            for (int f = 0; f < t->fieldCount(); ++f)
                vers->field(f).setValue(t->field(f).value());
            vers->post();
        }
        t->close();
        vers->close();
        const std::string gewijzigd = opgeslagenArtikelen(box.path("art.DB"));
        EXPECT_EQ(gewijzigd, opgeslagenArtikelen(box.path("vers.DB")));
        EXPECT_EQ(std::count(gewijzigd.begin(), gewijzigd.end(), '\n') + 1, gevallen.size());
    }
}

// Rows appended through a cursor, their values given in other forms (a whole number as text, a
// text longer than its field, money with more decimals, a date with a time, a link value from a
// master whose field is longer), are stored just as the storage stores the same values when it
// coerces them itself.
TEST_F(TableTest, AnAppendedRowIsStoredAsTheStorageCoercesItsValues) {
    const QList<RowValues> gevallen = artikelenInAndereVormen();
    createTable(box.path("vers.DB"), articleDef());
    {
        auto opslag = openTableStorage(box.path("vers.DB"), false);
        for (const RowValues& g : gevallen)
            opslag->insertRow(g);
    }
    auto m = maakWinkels(box);
    createTable(box.path("cursor.DB"), articleDef());
    auto t = box.table("cursor.DB");
    t->open();
    for (int i = 0; i < 3; ++i) {
        t->append();
        for (int f = 0; f < t->fieldCount(); ++f)
            t->field(f).setValue(gevallen[i][f]);
        t->post();
    }
    t->setIndexName("GroepOmschr");
    t->setMasterSource(m.get(), "Groep");
    t->append(); // the link value as the master holds it, longer than the detail's field
    t->fieldByName("Kode").setValue(4);
    t->fieldByName("Omschrijving").setValue(QStringLiteral("haring"));
    t->post();
    t->close();
    const std::string verwacht = opgeslagenArtikelen(box.path("vers.DB"));
    EXPECT_EQ(opgeslagenArtikelen(box.path("cursor.DB")), verwacht);
    EXPECT_NE(verwacht.find("een omschr"), std::string::npos);
    EXPECT_NE(verwacht.find("VISWIN"), std::string::npos);
}

// Rows appended at once are stored as an Append, the fields set and a Post of each would store
// them: the same file, from values in other forms, with a master link's value; a row without a
// required value is refused with the Post's message, after the rows before it.
TEST_F(TableTest, RowsAppendedAtOnceAreStoredAsPostsOfEachWouldStoreThem) {
    const QList<RowValues> gevallen = artikelenInAndereVormen().mid(0, 3);
    auto m = maakWinkels(box);
    const QString alle = QStringLiteral("Kode;Omschrijving;Prijs;Groep;Datum;Actief");
    const auto vul = [&](const QString& naam, bool inEenKeer) {
        createTable(box.path(naam), articleDef());
        auto t = box.table(naam);
        t->open();
        std::vector<QVariant> waarden;
        for (const RowValues& g : gevallen)
            waarden.insert(waarden.end(), g.cbegin(), g.cend());
        if (inEenKeer) {
            t->appendRows(alle, waarden);
        } else {
            postRows(*t, gevallen);
        }
        t->setIndexName("GroepOmschr");
        t->setMasterSource(m.get(), "Groep");
        if (inEenKeer) {
            t->appendRows("Kode;Omschrijving", {4, QStringLiteral("haring"), 5, QStringLiteral("makreel")});
        } else {
            for (const auto& [kode, omschrijving] : {std::pair(4, "haring"), std::pair(5, "makreel")}) {
                t->append();
                t->fieldByName("Kode").setValue(kode);
                t->fieldByName("Omschrijving").setValue(QString::fromLatin1(omschrijving));
                t->post();
            }
        }
        EXPECT_EQ(t->recordCount(), 2) << naam.toStdString(); // the new rows of the link
        t->close();
        return opgeslagenArtikelen(box.path(naam));
    };
    const std::string verwacht = vul(QStringLiteral("cursor.DB"), false);
    EXPECT_EQ(vul(QStringLiteral("bulk.DB"), true), verwacht);
    EXPECT_NE(verwacht.find("een omschr"), std::string::npos);
    EXPECT_NE(verwacht.find("'makreel' null NULL text 'VISWIN'"), std::string::npos);

    auto t = box.table("bulk.DB");
    t->open();
    try {
        t->appendRows("Kode;Omschrijving", {10, QStringLiteral("tien"), QVariant(), QStringLiteral("leeg"), 12,
                                            QStringLiteral("twaalf")});
        FAIL() << "a row without its Kode was stored";
    } catch (const ValidationError& e) {
        EXPECT_EQ(e.message(), "Veld 'Kode' moet een waarde hebben.");
    }
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_TRUE(t->findKey({10}));
    EXPECT_FALSE(t->findKey({12}));
    EXPECT_THROW(t->appendRows("Kode;Onbekend", {13, 1}), EngineError);
}

// Many rows appended at once go to the file in statements of many rows: each keeps its own values,
// texts too, and a duplicate key fails at its row, the rows before it stored, outside a grouped
// transaction and inside one.
TEST_F(TableTest, ManyRowsAppendedAtOnceKeepTheirValuesAndFailAtTheirRow) {
    const QString alle = QStringLiteral("Kode;Omschrijving;Prijs;Groep;Datum;Actief");
    const auto rij = [](int k) {
        return QVariantList{k, QStringLiteral("art %1").arg(k), k % 9 ? QVariant(k / 4.0) : QVariant(),
                            QStringLiteral("G%1").arg(k % 7), QDate(2024, 1, 1).addDays(k), k % 2 == 0};
    };
    std::vector<QVariant> veel;
    for (int k = 100; k < 420; ++k)
        for (const QVariant& v : rij(k))
            veel.push_back(v);
    createTable(box.path("bulk.DB"), articleDef());
    createTable(box.path("cursor.DB"), articleDef());
    auto t = box.table("bulk.DB");
    t->open();
    t->appendRows(alle, veel);
    auto c = box.table("cursor.DB");
    c->open();
    for (size_t at = 0; at < veel.size(); at += 6) {
        c->append();
        for (int f = 0; f < 6; ++f)
            c->field(f).setValue(veel[at + size_t(f)]);
        c->post();
    }
    const std::string verwacht = opgeslagenArtikelen(box.path("cursor.DB"));
    EXPECT_EQ(opgeslagenArtikelen(box.path("bulk.DB")), verwacht);
    EXPECT_NE(verwacht.find("'art 419'"), std::string::npos);

    for (const bool inGroep : {false, true}) {
        const int van = inGroep ? 2000 : 1000;
        std::vector<QVariant> dubbel;
        for (int k = van; k < van + 300; ++k)
            for (const QVariant& v : rij(k == van + 160 ? van + 10 : k)) // the 161st row repeats the 11th's key
                dubbel.push_back(v);
        std::optional<Transaction> groep;
        if (inGroep)
            groep.emplace(*box.session, QStringList{box.path("bulk.DB")});
        EXPECT_THROW(t->appendRows(alle, dubbel), KeyViolation) << inGroep;
        if (groep)
            groep->commit();
        EXPECT_EQ(t->recordCount(), 320 + (inGroep ? 320 : 160)) << inGroep;
        ASSERT_TRUE(t->findKey({van + 159})) << inGroep;
        EXPECT_EQ(t->fieldByName("Omschrijving").asString(), QStringLiteral("art %1").arg(van + 159));
        EXPECT_FALSE(t->findKey({van + 161})) << inGroep;
    }
}

// Many rows appended at once, most with every value in its field's form and a few among them in
// other forms (a number as text, a text too long, money with more decimals), go to the file as
// posts of each would store them, without and with a master link's value for the field not named;
// a row without its required value is refused after the rows before it, among rows as given.
TEST_F(TableTest, RowsAsGivenAndInOtherFormsAmongThemAreStoredAsPostsOfEach) {
    const QList<int> anders{0, 130, 131, 400, 777, 1199};
    const auto rij = [&anders](int k) -> QVariantList {
        const bool a = anders.contains(k);
        return {a ? QVariant(QString::number(k)) : QVariant(k),
                k % 11 == 0 ? QVariant() : QVariant(QString::fromLatin1(a ? "artikel nummer %1" : "art %1").arg(k)),
                a ? k / 3.0 : k / 4.0, QDate(2024, 1, 1).addDays(k % 300), k % 2 == 0};
    };
    const QString velden = QStringLiteral("Kode;Omschrijving;Prijs;Datum;Actief");
    auto m = maakWinkels(box, "VIS");
    const auto vul = [&](const QString& naam, bool inEenKeer, bool gekoppeld) {
        createTable(box.path(naam), articleDef());
        auto t = box.table(naam);
        t->open();
        if (gekoppeld) {
            t->setIndexName("GroepOmschr");
            t->setMasterSource(m.get(), "Groep");
        }
        std::vector<QVariant> waarden;
        for (int k = 0; k < 1200; ++k)
            for (const QVariant& v : rij(k))
                waarden.push_back(v);
        if (inEenKeer) {
            t->appendRows(velden, waarden);
        } else {
            for (size_t at = 0; at < waarden.size(); at += 5) {
                t->append();
                for (int i = 0; i < 5; ++i)
                    t->fieldByName(velden.split(u';')[i]).setValue(waarden[at + size_t(i)]);
                t->post();
            }
        }
        EXPECT_EQ(t->recordCount(), 1200) << naam.toStdString();
        t->close();
        return opgeslagenArtikelen(box.path(naam));
    };
    for (const bool gekoppeld : {false, true}) {
        const std::string verwacht = vul(QStringLiteral("cursor.DB"), false, gekoppeld);
        EXPECT_EQ(vul(QStringLiteral("bulk.DB"), true, gekoppeld), verwacht) << gekoppeld;
        EXPECT_NE(verwacht.find("'artikel nu'"), std::string::npos);
        EXPECT_EQ(verwacht.find("'VIS'") != std::string::npos, gekoppeld);
    }

    auto t = box.table("bulk.DB");
    t->open();
    std::vector<QVariant> zonderKode;
    for (int k = 2000; k < 2100; ++k) {
        QVariantList r = rij(k);
        if (k == 2060)
            r[0] = QVariant();
        zonderKode.insert(zonderKode.end(), r.cbegin(), r.cend());
    }
    try {
        t->appendRows(velden, zonderKode);
        FAIL() << "a row without its Kode was stored";
    } catch (const ValidationError& e) {
        EXPECT_EQ(e.message(), "Veld 'Kode' moet een waarde hebben.");
    }
    EXPECT_EQ(t->recordCount(), 1260);
    EXPECT_TRUE(t->findKey({2059}));
    EXPECT_FALSE(t->findKey({2061}));
}

// copyFields writes each value as the target field's setValue would: the same stored rows, the
// same answer and the same signals, whether a value is taken over as it is, cut, coerced from
// another kind, refused (the field keeps what it had), written null over a value, or goes through
// a field's own events; the source is read as its fields give their values (here a walk that
// reads only Kode).
TEST_F(TableTest, CopiedFieldsAreWrittenAsTheirSettersWouldWriteThem) {
    TableDef bronDef;
    bronDef.fields = {fieldDef("Kode", FieldType::Integer, 0, true), fieldDef("Omschrijving", FieldType::String, 30),
                      fieldDef("Prijs", FieldType::Float),        fieldDef("Groep", FieldType::LargeInt),
                      fieldDef("Datum", FieldType::String, 10),   fieldDef("Actief", FieldType::Boolean)};
    bronDef.indexes = {primaryKey({"Kode"})};
    createTable(box.path("bron.DB"), bronDef);
    auto bron = box.table("bron.DB");
    bron->open();
    const QList<RowValues> gevallen = {
        {1, QStringLiteral("appel"), 1.25, QVariant(), QVariant(), true},
        {2, QStringLiteral("een omschrijving te lang"), 1.234567, 123, QStringLiteral("05-03-2024"), false},
        {3, QVariant(), QVariant(), 1234567, QStringLiteral("kapot"), QVariant()},
        {4, QStringLiteral("peer"), -0.5, -1, QStringLiteral("29-02-2024"), true},
    };
    postRows(*bron, gevallen);
    bron->setFieldsToRead("Kode");
    createTable(box.path("setters.DB"), articleDef());
    createTable(box.path("kopie.DB"), articleDef());
    struct Doel {
        std::unique_ptr<Table> t;
        std::vector<std::pair<const Field*, Field*>> paren;
        int wijzigingen = 0;
        QStringList gemeld;
        QList<bool> antwoorden;
    };
    Doel setters, kopie;
    setters.t = box.table("setters.DB");
    kopie.t = box.table("kopie.DB");
    for (Doel* d : {&setters, &kopie}) {
        d->t->open();
        for (int f = 0; f < bron->fieldCount(); ++f)
            d->paren.emplace_back(&bron->field(f), &d->t->fieldByName(bron->field(f).fieldName()));
        d->t->fieldByName("Omschrijving").onValidate = [](Field&, const QVariant& v) {
            if (v.toString() == "peer")
                throw ValidationError("geen peer");
        };
        d->t->fieldByName("Actief").onChange = [d](Field&) { ++d->wijzigingen; };
        QObject::connect(d->t.get(), &DataSet::recordChanged,
                         [d](Field* f) { d->gemeld << (f ? f->fieldName() : QStringLiteral("*")); });
    }
    const auto schrijf = [&](Doel& d) {
        if (&d == &kopie) {
            d.antwoorden << d.t->copyFields(d.paren);
            return;
        }
        bool alle = true;
        for (const auto& [van, naar] : d.paren) {
            try {
                naar->setValue(van->value());
            } catch (const EngineError&) {
                alle = false;
            }
        }
        d.antwoorden << alle;
    };
    for (Doel* d : {&setters, &kopie}) {
        for (bron->first(); !bron->eof(); bron->next()) {
            d->t->append();
            schrijf(*d);
            d->t->post();
        }
        // Over a stored row: the nulls of the third source row, and a refused date, over the first.
        ASSERT_TRUE(d->t->findKey({1}));
        ASSERT_TRUE(bron->findKey({3}));
        d->t->edit();
        schrijf(*d);
        d->t->fieldByName("Kode").setValue(5);
        d->t->post();
        d->t->close();
    }
    EXPECT_EQ(kopie.antwoorden, setters.antwoorden);
    EXPECT_EQ(kopie.antwoorden, (QList<bool>{true, true, false, false, false}));
    EXPECT_EQ(kopie.gemeld, setters.gemeld);
    EXPECT_EQ(kopie.wijzigingen, setters.wijzigingen);
    const std::string verwacht = opgeslagenArtikelen(box.path("setters.DB"));
    EXPECT_EQ(opgeslagenArtikelen(box.path("kopie.DB")), verwacht);
    EXPECT_NE(verwacht.find("'een omschr'"), std::string::npos);
    EXPECT_NE(verwacht.find("'123456'"), std::string::npos);
    EXPECT_NE(verwacht.find("1.2346"), std::string::npos);
}

TEST_F(TableTest, AScanThatEditsItsRowsMeetsEachOnce) {
    QList<Article> rows;
    for (int i = 1; i <= 150; ++i)
        rows.append({i * 2, "rij", double(i), "G"});
    auto scan = makeArticles(rows);
    auto other = box.table("art.db");
    other->open();
    scan->setRange({QVariant(21)}, {QVariant(250)});
    QList<int> seen;
    for (scan->first(); !scan->eof(); scan->next()) {
        const int kode = int(scan->fieldByName("Kode").asInteger());
        seen << kode;
        scan->edit();
        scan->fieldByName("Prijs").setAsFloat(scan->fieldByName("Prijs").asFloat() + 1000);
        scan->post();
        EXPECT_EQ(scan->fieldByName("Kode").asInteger(), kode);
        if (kode == 100) { // ahead of the scan, and outside its range
            for (int nieuw : {101, 301}) {
                other->append();
                other->fieldByName("Kode").setAsInteger(nieuw);
                other->fieldByName("Prijs").setAsFloat(0);
                other->post();
            }
        }
    }
    QList<int> expected;
    for (int k = 22; k <= 250; k += 2) {
        expected << k;
        if (k == 100)
            expected << 101;
    }
    EXPECT_EQ(seen, expected);

    // A range of one key on an index that is not unique: its rows tie and go by insertion, and
    // the scan reads them on past the first pages.
    auto groep = box.table("art.db");
    groep->setIndexName("GroepOmschr");
    groep->open();
    groep->setRange({"G", "rij"}, {"G", "rij"});
    QList<int> inGroep;
    for (groep->first(); !groep->eof(); groep->next()) {
        inGroep << int(groep->fieldByName("Kode").asInteger());
        groep->edit();
        groep->fieldByName("Actief").setAsBoolean(true);
        groep->post();
    }
    QList<int> allemaal;
    for (int i = 1; i <= 150; ++i)
        allemaal << i * 2;
    EXPECT_EQ(inGroep, allemaal);
    groep->setRange({"G"}, {"G"});
    groep->last();
    EXPECT_EQ(groep->fieldByName("Kode").asInteger(), 300);
    int terug = 0;
    for (; !groep->bof(); groep->prior())
        ++terug;
    EXPECT_EQ(terug, 150);

    scan->cancelRange();
    for (scan->first(); !scan->eof(); scan->next()) {
        const int kode = int(scan->fieldByName("Kode").asInteger());
        const double prijs = scan->fieldByName("Prijs").asFloat();
        if (kode == 101 || kode == 301)
            EXPECT_EQ(prijs, kode == 101 ? 1000 : 0) << kode;
        else
            EXPECT_EQ(prijs, kode / 2 + (kode > 20 && kode <= 250 ? 1000 : 0)) << kode;
    }
}

TEST_F(TableTest, StatesEventsAndPostErrorRetry) {
    auto t = makeArticles(kArticles);
    QStringList log;
    t->beforePost = [&](DataSet&) { log << "beforePost"; };
    t->afterPost = [&](DataSet&) { log << "afterPost"; };
    t->onNewRecord = [&](DataSet& d) {
        log << "new";
        d.fieldByName("Groep").setAsString("NIEUW");
    };
    t->beforeDelete = [&](DataSet&) { log << "beforeDelete"; };
    t->afterDelete = [&](DataSet&) { log << "afterDelete"; };
    t->afterScroll = [&](DataSet&) { log << "scroll"; };
    int retries = 0;
    t->onPostError = [&](DataSet& d, const EngineError& e, DataAction& action) {
        log << "postError";
        if (dynamic_cast<const KeyViolation*>(&e) && retries++ < 3) {
            d.fieldByName("Kode").setAsInteger(d.fieldByName("Kode").asInteger() + 1);
            action = DataAction::Retry;
        }
    };
    QSignalSpy stateSpy(t.get(), &DataSet::stateChanged);

    t->insert();
    EXPECT_EQ(t->state(), DataSetState::Insert);
    t->fieldByName("Kode").setAsInteger(30); // taken: the handler moves it on and retries
    t->post();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 31);
    EXPECT_EQ(t->fieldByName("Groep").asString(), "NIEUW");
    EXPECT_EQ(log, (QStringList{"new", "beforePost", "postError", "afterPost"}));
    EXPECT_GE(stateSpy.count(), 2);

    log.clear();
    t->onPostError = [&](DataSet&, const EngineError&, DataAction& action) { action = DataAction::Abort; };
    t->append();
    t->fieldByName("Kode").setAsInteger(10);
    EXPECT_THROW(t->post(), Aborted);
    t->cancel();

    t->findKey({31});
    log.clear();
    t->deleteRecord();
    EXPECT_EQ(log.first(), "beforeDelete");
    EXPECT_TRUE(log.contains("afterDelete"));
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 40); // on the next record
    EXPECT_FALSE(t->findKey({31}));
    t->last();
    t->deleteRecord();
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 40); // the last one went: on the new last
    EXPECT_TRUE(t->eof());

    // Cancel restores; Edit on an empty table inserts.
    t->first();
    t->edit();
    t->fieldByName("Omschrijving").setAsString("weg");
    t->cancel();
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "Brood");
}

TEST_F(TableTest, FiltersExpressionCallbackAndCount) {
    auto t = makeArticles(kArticles);
    t->setFilter("Prijs > 1");
    t->setFiltered(true);
    EXPECT_EQ(codes(*t), (QList<int>{10, 30, 40}));
    EXPECT_EQ(t->recordCount(), 3);
    t->setFilter("Groep = 'FRUIT' and Prijs < 1");
    EXPECT_EQ(codes(*t), (QList<int>{20, 50}));
    EXPECT_THROW(t->setFilter("Prijs >"), EngineError);
    EXPECT_EQ(t->filter(), "Groep = 'FRUIT' and Prijs < 1"); // a refused text leaves the filter as it was
    EXPECT_THROW(t->setFilter("Onbekend = 1"), EngineError);
    t->onFilterRecord = [](DataSet& d) { return d.fieldByName("Kode").asInteger() != 20; };
    EXPECT_EQ(codes(*t), (QList<int>{50}));
    EXPECT_EQ(t->recordCount(), 1);
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 5);
}

TEST_F(TableTest, BookmarksAndControlNotifications) {
    auto t = makeArticles(kArticles);
    t->findKey({30});
    const Bookmark mark = t->bookmark();
    t->first();
    t->gotoBookmark(mark);
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 30);
    t->deleteRecord();
    EXPECT_FALSE(t->bookmarkValid(mark));
    EXPECT_THROW(t->gotoBookmark(mark), EngineError);

    QSignalSpy changed(t.get(), &DataSet::dataSetChanged);
    QSignalSpy scrolled(t.get(), &DataSet::scrolled);
    t->disableControls();
    for (t->first(); !t->eof(); t->next()) {
        t->edit();
        t->fieldByName("Prijs").setAsFloat(1);
        t->post();
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(scrolled.count(), 0);
    t->enableControls();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TableTest, ReadsRowsBesideTheCursorWithoutMovingIt) {
    auto t = makeArticles({});
    box.session->startTransaction(); // more rows than the largest page, so far places take several reads
    for (int k = 1; k <= 5000; ++k) {
        t->append();
        t->fieldByName("Kode").setAsInteger(k);
        t->post();
    }
    box.session->commit();
    t->setFilter("Kode <= 4500");
    t->setFiltered(true);
    ASSERT_TRUE(t->findKey({100}));
    const Bookmark at100 = t->bookmark();
    ASSERT_TRUE(t->findKey({7}));
    int scrollEvents = 0;
    t->beforeScroll = t->afterScroll = [&](DataSet&) { ++scrollEvents; };
    QSignalSpy scrolled(t.get(), &DataSet::scrolled);
    t->edit();
    t->fieldByName("Omschrijving").setAsString("bezig");

    auto kodes = [](const QList<StoredRow>& rows) {
        QList<int> out;
        for (const StoredRow& r : rows)
            out << r.values.at(0).toInt();
        return out;
    };
    struct Case {
        const char* what;
        std::function<QList<StoredRow>()> read;
        QList<int> expected;
    };
    const Case cases[] = {
        {"first rows", [&] { return t->readRowsAt(0, 3); }, {1, 2, 3}},
        {"up to the last row in view", [&] { return t->readRowsAt(4498, 5); }, {4499, 4500}},
        {"back from the last row", [&] { return t->readRowsAt(1, 2, true); }, {4499, 4498}},
        {"past the end", [&] { return t->readRowsAt(4500, 1); }, {}},
        {"the marked row on", [&] { return t->readRows(at100, 0, 2); }, {100, 101}},
        {"far from the mark", [&] { return t->readRows(at100, 3000, 2); }, {3100, 3101}},
        {"before the mark", [&] { return t->readRows(at100, 1, 2, false); }, {99, 98}},
        {"back to the first row", [&] { return t->readRows(at100, 97, 5, false); }, {3, 2, 1}},
        {"no rows asked", [&] { return t->readRows(at100, 0, 0); }, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kodes(c.read()), c.expected) << c.what;

    EXPECT_EQ(scrollEvents, 0);
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_EQ(t->state(), DataSetState::Edit);
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "bezig");
    t->post();
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 7);

    t->beforeScroll = t->afterScroll = nullptr;
    ASSERT_TRUE(t->findKey({100}));
    t->deleteRecord();
    EXPECT_THROW(t->readRows(at100, 0, 1), EngineError);
}

// A walk told to read a few fields gets every stored value of every field all the same: those it
// names, those of the order, and the others, read with their row when asked for; Locate, a filter
// callback, Edit and the rows handed out see whole rows, and a change of the fields keeps the place.
TEST_F(TableTest, AWalkReadingSomeFieldsGetsEveryStoredValue) {
    auto t = makeArticles({});
    box.session->startTransaction(); // more rows than the first pages hold
    for (int k = 1; k <= 300; ++k) {
        t->append();
        t->fieldByName("Kode").setAsInteger(k);
        t->fieldByName("Omschrijving").setAsString(QStringLiteral("Art %1").arg(k));
        if (k % 7)
            t->fieldByName("Prijs").setAsFloat(k / 4.0);
        t->fieldByName("Groep").setAsString(k % 3 ? QStringLiteral("FRUIT") : QStringLiteral("BAKKER"));
        t->fieldByName("Datum").setAsDate(QDate(2024, 1, 1).addDays(k));
        t->post();
    }
    box.session->commit();
    auto whole = box.table("art.DB");
    whole->open();
    QList<RowValues> stored;
    for (whole->first(); !whole->eof(); whole->next())
        stored << whole->currentValues();
    ASSERT_EQ(stored.size(), 300);

    EXPECT_THROW(t->setFieldsToRead("Prijs;Onbekend"), EngineError);
    t->setFieldsToRead("Prijs");
    int i = 0;
    for (t->first(); !t->eof(); t->next(), ++i) {
        EXPECT_EQ(t->fieldByName("Kode").value(), stored[i][0]);
        EXPECT_EQ(t->fieldByName("Prijs").value(), stored[i][2]);
        if (i % 50 == 0) { // a field left out, then the rest of that row
            EXPECT_EQ(t->fieldByName("Datum").value(), stored[i][4]) << i;
            EXPECT_EQ(t->currentValues(), stored[i]) << i;
        }
    }
    EXPECT_EQ(i, 300);

    ASSERT_TRUE(t->locate("Omschrijving", QStringLiteral("Art 123")));
    EXPECT_EQ(t->currentValues(), stored[122]);
    EXPECT_EQ(t->lookup("Groep;Omschrijving", {"BAKKER", "Art 9"}, "Datum"), stored[8][4]);
    t->first();
    const QList<StoredRow> beside = t->peekRows(3);
    ASSERT_EQ(beside.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(beside[k].values, stored[k]);
    t->onFilterRecord = [](DataSet& d) { return d.fieldByName("Groep").asString() == "BAKKER"; };
    t->setFiltered(true);
    EXPECT_EQ(codes(*t).size(), 100);
    t->setFiltered(false);

    // An edit of a row read in part writes its other fields back as they are.
    ASSERT_TRUE(t->findKey({40}));
    t->next();
    t->edit();
    t->fieldByName("Prijs").setAsFloat(99);
    t->post();
    ASSERT_TRUE(whole->findKey({41}));
    RowValues edited = stored[40];
    edited[2] = 99.0;
    EXPECT_EQ(whole->currentValues(), edited);

    // A row that another program deletes before its other fields are asked for keeps what was
    // read; the rest is null.
    t->first();
    t->next();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(box.path("art.DB")).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM data WHERE Kode = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 2);
    EXPECT_EQ(t->fieldByName("Prijs").value(), stored[1][2]);
    EXPECT_TRUE(t->fieldByName("Omschrijving").isNull());

    // Other fields in the middle of a walk and after its end: the place and the end stay.
    for (t->first(); t->fieldByName("Kode").asInteger() < 100; t->next()) {
    }
    t->setFieldsToRead("Datum");
    EXPECT_EQ(t->fieldByName("Omschrijving").asString(), "Art 100");
    t->next();
    EXPECT_EQ(t->fieldByName("Kode").asInteger(), 101);
    while (!t->eof())
        t->next();
    t->setFieldsToRead(QString());
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->currentValues(), stored[299]);
}

// A scan meets the rows that a walk of the cursor meets, in its order and with its values: over
// nulls, duplicates and case across pages of many rows, in every index, within a range, a filter,
// a master link and a filter callback, also reading a few fields and then others outside them. The
// cursor stays on its record, also when the scan ends in an error.
TEST_F(TableTest, AScanReadsWhatAWalkOfTheCursorReads) {
    auto t = box.table("orde.db");
    fillOrderTable(box, *t, 7000); // a scan's page of three fields holds some 2,700 rows
    auto master = box.table("orde.db");
    master->open();
    ASSERT_TRUE(master->findKey({1})); // Groep 1
    struct Case {
        const char* index;
        const char* fieldsToRead;
        std::function<void(Table&)> select; // the view
    };
    const QList<Case> cases = {
        {"", "", {}},
        {"Naam", "", {}},
        {"GroepAf", "Nr", {}},
        {"GroepNaam", "", [](Table& v) { v.setRange({2}, {4}); }},
        {"GroepNaam", "Naam",
         [](Table& v) {
             v.setFilter("Nr > 3000");
             v.setFiltered(true);
         }},
        {"GroepNaam", "", [&](Table& v) { v.setMasterSource(master.get(), "Groep"); }},
        {"Naam", "Nr",
         [](Table& v) {
             v.onFilterRecord = [](DataSet& d) { return d.fieldByName("Nr").asInteger() % 3 == 0; };
             v.setFiltered(true);
         }},
    };
    for (const Case& c : cases) {
        auto v = box.table("orde.db");
        v->setIndexName(QString::fromLatin1(c.index));
        v->open();
        if (c.select)
            c.select(*v);
        QList<RowValues> walked;
        for (v->first(); !v->eof(); v->next())
            walked << v->currentValues();
        v->setFieldsToRead(QString::fromLatin1(c.fieldsToRead));
        v->first();
        v->next();
        const RowValues here = v->currentValues();
        QList<RowValues> scanned;
        v->scan([&] {
            RowValues r;
            for (int f = 0; f < v->fieldCount(); ++f) // the fields read and those left out
                r << v->field(f).value();
            scanned << r;
        });
        EXPECT_EQ(scanned.size(), walked.size()) << c.index << " " << c.fieldsToRead;
        EXPECT_TRUE(scanned == walked) << c.index << " " << c.fieldsToRead;
        EXPECT_EQ(v->currentValues(), here) << c.index;
        EXPECT_GT(walked.size(), 100) << c.index;
    }

    auto v = box.table("orde.db");
    v->open();
    v->setFieldsToRead("Groep");
    ASSERT_TRUE(v->findKey({10}));
    int seen = 0;
    EXPECT_THROW(v->scan([&] {
        if (++seen == 5000)
            throw EngineError("afgebroken");
    }),
                 EngineError);
    EXPECT_EQ(seen, 5000);
    EXPECT_EQ(v->fieldByName("Nr").asInteger(), 10);
    EXPECT_EQ(v->fieldByName("Naam").value(), v->currentValues().value(1));
}

TEST_F(TableTest, BadTablesGiveClearErrors) {
    QFile junk(box.path("kapot.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, 'x'));
    junk.close();
    auto k = box.table("kapot.db");
    try {
        k->open();
        FAIL() << "a file that is not a table opened";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("kapot.db")) << e.message().toStdString();
    }
    EXPECT_FALSE(k->active());
    auto missing = box.table("nergens.db");
    try {
        missing->open();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith("De tabel bestaat niet.")) << e.message().toStdString();
    }
    // A real table whose pages were overwritten: an error naming it, and the other tables unharmed.
    auto good = makeArticles(kArticles);
    good->close();
    createTable(box.path("stuk.db"), articleDef());
    {
        auto s = box.table("stuk.db");
        s->open();
        box.session->startTransaction();
        for (int i = 0; i < 2000; ++i) {
            s->append();
            s->fieldByName("Kode").setAsInteger(i);
            s->fieldByName("Omschrijving").setAsString("regel");
            s->post();
        }
        box.session->commit();
    }
    {
        QFile f(box.path("stuk.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        f.seek(4096);
        f.write(QByteArray(int(size - 4096), '\xff'));
    }
    auto s = box.table("stuk.db");
    try {
        s->open();
        for (s->first(); !s->eof(); s->next())
            s->fieldByName("Kode").asInteger();
        FAIL() << "a damaged table read without error";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains("stuk.db")) << e.message().toStdString();
    }
    good->open();
    EXPECT_EQ(good->recordCount(), 5);

    auto nofolder = std::make_unique<Table>();
    nofolder->setSession(box.session.get());
    nofolder->setTableName(box.path("geen/map/art.db"));
    EXPECT_THROW(nofolder->open(), EngineError);
}

} // namespace
