// A stored value that its field cannot hold (another program wrote a text into an Integer field, a
// blob into a date) is a damaged table: every way of reading the row names the table, the field and
// the record and ends, instead of reading a value made up or going round the rows for ever; the
// table check lists it, and a cursor opened to repair the table shows it and lets it be mended.
#include "dbfixture.h"

#include "platform/db/errors.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sqlite3.h>

using namespace pel::db;
using namespace pel::db::test;

namespace {

constexpr int kRows = 8;
constexpr int kDamagedKode = 3; // the third row appended: record 3

TableDef damageDef() {
    TableDef def;
    def.name = QStringLiteral("art.DB");
    def.fields = {fieldDef("Kode", FieldType::Integer, 0, true), fieldDef("Klein", FieldType::Smallint),
                  fieldDef("Woord", FieldType::Word),       fieldDef("Groot", FieldType::LargeInt),
                  fieldDef("Getal", FieldType::Float),      fieldDef("Bedrag", FieldType::Currency),
                  fieldDef("Ja", FieldType::Boolean),       fieldDef("Datum", FieldType::Date),
                  fieldDef("Tijd", FieldType::Time),        fieldDef("Moment", FieldType::DateTime),
                  fieldDef("Naam", FieldType::String, 20),  fieldDef("Foto", FieldType::Blob),
                  fieldDef("Memo", FieldType::Memo)};
    def.indexes = {primaryKey({"Kode"}), secondaryIndex("Naam", {"Naam"})};
    return def;
}

void sql(const QString& path, const QByteArray& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class DamagedValueTest : public ::testing::Test {
protected:
    EngineSandbox box;

    // A table of kRows sound rows in a folder of its own, with one stored value of row
    // kDamagedKode then set behind the engine's back.
    QString damaged(const QString& folder, const QString& field, const QByteArray& stored) {
        QDir(box.folder()).mkpath(folder);
        const QString path = box.path(folder + QStringLiteral("/art.DB"));
        createTable(path, damageDef());
        auto t = box.table(box.path(folder + QStringLiteral("/art.DB")));
        t->open();
        for (int k = 1; k <= kRows; ++k) {
            t->append();
            t->fieldByName("Kode").setAsInteger(k);
            t->fieldByName("Klein").setAsInteger(k);
            t->fieldByName("Getal").setAsFloat(k * 1.5);
            t->fieldByName("Ja").setAsBoolean(k % 2 == 0);
            t->fieldByName("Datum").setAsDate(QDate(2025, 3, k));
            t->fieldByName("Naam").setAsString(QStringLiteral("Naam %1").arg(k));
            t->post();
        }
        t->close();
        sql(path, "UPDATE data SET " + field.toLatin1() + " = " + stored + " WHERE Kode = " +
                      QByteArray::number(kDamagedKode));
        return path;
    }
};

struct Case {
    const char* field;
    QByteArray stored;  // an SQL literal
    const char* fault;  // what the message says of it
};

const Case kCases[] = {
    {"Kode", "'abc'", "de tekst 'abc' is geen geheel getal"},
    {"Kode", "X'00'", "de binaire waarde (1 bytes) 00 is geen geheel getal"},
    {"Kode", "1.5", "het getal 1,5 is geen geheel getal"},
    {"Kode", "3000000000", "het getal 3000000000 valt buiten het bereik van een Integer-veld"},
    {"Klein", "70000", "het getal 70000 valt buiten het bereik van een Smallint-veld"},
    {"Woord", "-1", "het getal -1 valt buiten het bereik van een Word-veld"},
    {"Groot", "'12x'", "de tekst '12x' is geen geheel getal"},
    {"Getal", "'veel'", "de tekst 'veel' is geen getal"},
    {"Bedrag", "X'0102'", "de binaire waarde (2 bytes) 01 02 is geen getal"},
    {"Ja", "2", "het getal 2 is geen logische waarde"},
    {"Ja", "'ja'", "de tekst 'ja' is geen logische waarde"},
    {"Datum", "'2023-02-29'", "de tekst '2023-02-29' is geen datum"},
    {"Datum", "''", "de tekst '' is geen datum"},
    {"Datum", "20250301", "de tekst '20250301' is geen datum"},
    {"Datum", "X'00'", "de binaire waarde (1 bytes) 00 is geen datum"},
    {"Tijd", "'25:00:00'", "de tekst '25:00:00' is geen tijd"},
    {"Moment", "'gisteren'", "de tekst 'gisteren' is geen datum met tijd"},
    {"Naam", "X'414243'", "de binaire waarde (3 bytes) 41 42 43 is geen tekst"},
    {"Foto", "12", "het getal 12 is geen binaire waarde"},
    {"Memo", "X'00'", "de binaire waarde (1 bytes) 00 is geen tekst"},
};

// Runs a read and gives the damaged-table error it raised; fails when it raised none.
std::optional<DamagedValueError> raised(const std::function<void()>& read) {
    try {
        read();
    } catch (const DamagedValueError& e) {
        return e;
    }
    return std::nullopt;
}

// Every way of reading the damaged row raises the error naming table, field and record: a scan in
// key order (first, next), one in the order of the damaged field (the keyset paging from a key
// that would have been read as another value), a walk in pages of plain values, a seek by key and
// a Locate; none goes on past a bound of rows.
TEST_F(DamagedValueTest, EveryReadOfTheRowNamesTableFieldAndRecord) {
    int n = 0;
    for (const Case& c : kCases) {
        const QString folder = QStringLiteral("c%1").arg(n++);
        const QString field = QString::fromLatin1(c.field);
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(field, QString::fromLatin1(c.stored)).toStdString());
        damaged(folder, field, c.stored);
        const QString name = folder + QStringLiteral("/art.DB");
        const QString expected = QStringLiteral("Tabel 'art.DB' is beschadigd: record %1, veld '%2': %3")
                                     .arg(kDamagedKode)
                                     .arg(field, QString::fromUtf8(c.fault));

        const auto check = [&](const char* how, const std::function<void(Table&)>& read) {
            auto t = box.table(box.path(name));
            const std::optional<DamagedValueError> e = raised([&] {
                t->open();
                read(*t);
            });
            ASSERT_TRUE(e) << how;
            EXPECT_EQ(e->table(), "art.DB") << how;
            EXPECT_EQ(e->field(), field) << how;
            EXPECT_EQ(e->row(), kDamagedKode) << how;
            EXPECT_TRUE(e->message().startsWith(expected)) << how << ": " << e->message().toStdString();
        };
        const auto walk = [](Table& t) {
            int seen = 0;
            for (t.first(); !t.eof() && seen <= 10 * kRows; t.next())
                ++seen;
            ADD_FAILURE() << "the scan ended after " << seen << " rows without an error";
        };
        check("scan in key order", walk);
        check("scan in the damaged field's order", [&](Table& t) {
            t.setIndexFieldNames(field);
            walk(t);
        });
        check("walk of plain values", [&](Table& t) {
            int seen = 0;
            t.scan([&] { ++seen; });
            ADD_FAILURE() << "the walk ended after " << seen << " rows without an error";
        });
        if (field == u"Kode")
            check("Locate", [](Table& t) { t.locate("Naam", QVariantList{QStringLiteral("Naam %1").arg(kDamagedKode)}); });
        else
            check("FindKey", [](Table& t) { t.findKey({kDamagedKode}); });

        // The database tools' check names it; their repair cannot mend it and leaves the table.
        const QString path = box.path(name);
        const QStringList faults = checkTable(path);
        ASSERT_EQ(faults.size(), 1);
        EXPECT_TRUE(faults[0].startsWith(
            QStringLiteral("record %1, veld '%2': %3").arg(kDamagedKode).arg(field, QString::fromUtf8(c.fault))))
            << faults[0].toStdString();
        EXPECT_THROW(repairTable(path), EngineError);
        EXPECT_EQ(checkTable(path).size(), 1);
    }
}

// What the fields can hold is read as before: an integer in a Float field, a text in a Blob field
// (its bytes), a date and time text of Qt's ISO form.
TEST_F(DamagedValueTest, StoredKindsThatFitTheirFieldsRead) {
    const QString path = damaged(QStringLiteral("goed"), QStringLiteral("Getal"), "7");
    sql(path, "UPDATE data SET Foto = 'abc', Moment = '2025-03-01T10:20:30', Tijd = '10:20:30.500' WHERE Kode = 3");
    auto t = box.table(box.path(QStringLiteral("goed/art.DB")));
    t->open();
    ASSERT_TRUE(t->findKey({kDamagedKode}));
    EXPECT_EQ(t->fieldByName("Getal").value(), QVariant(7.0));
    EXPECT_EQ(t->fieldByName("Foto").asBytes(), QByteArray("abc"));
    EXPECT_EQ(t->fieldByName("Moment").asDateTime(), QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(t->fieldByName("Tijd").asTime(), QTime(10, 20, 30, 500));
    EXPECT_TRUE(checkTable(path).isEmpty());
}

// A cursor opened to repair the table (as the table viewer opens it) meets every row once in the
// damaged field's order, shows the value as stored and refuses it as a value of the field; a post
// of the row is refused until it is replaced, and the mended table reads whole again. A row can
// also be deleted.
TEST_F(DamagedValueTest, ACursorThatShowsDamagedValuesLetsTheRowBeMendedOrDeleted) {
    const QString path = damaged(QStringLiteral("herstel"), QStringLiteral("Kode"), "'abc'");
    sql(path, "UPDATE data SET Datum = X'00' WHERE Kode = 5");
    auto t = box.table(box.path(QStringLiteral("herstel/art.DB")));
    t->setShowDamagedValues(true);
    t->open();
    EXPECT_EQ(t->recordCount(), kRows);
    QStringList kodes;
    for (t->first(); !t->eof() && kodes.size() <= 2 * kRows; t->next())
        kodes << t->fieldByName("Kode").displayText();
    EXPECT_EQ(kodes, (QStringList{"1", "2", "4", "5", "6", "7", "8", "abc"}));

    ASSERT_TRUE(t->locate("Naam", QVariantList{QStringLiteral("Naam 3")}));
    Field& kode = t->fieldByName("Kode");
    EXPECT_EQ(kode.value().value<DamagedValue>().stored, QVariant(QStringLiteral("abc")));
    EXPECT_THROW(kode.asInteger(), ValidationError);
    t->edit();
    t->fieldByName("Naam").setAsString(QStringLiteral("Naam drie"));
    EXPECT_THROW(t->post(), ValidationError); // the damaged value is not stored as some number
    kode.setAsInteger(kDamagedKode);
    t->post();

    ASSERT_TRUE(t->findKey({5}));
    EXPECT_EQ(t->fieldByName("Datum").displayText(), "00");
    t->deleteRecord();
    t->close();

    EXPECT_TRUE(checkTable(path).isEmpty());
    auto strict = box.table(box.path(QStringLiteral("herstel/art.DB")));
    strict->open();
    QStringList namen;
    for (strict->first(); !strict->eof(); strict->next())
        namen << strict->fieldByName("Naam").asString();
    EXPECT_EQ(namen, (QStringList{"Naam 1", "Naam 2", "Naam drie", "Naam 4", "Naam 6", "Naam 7", "Naam 8"}));
}

} // namespace
