// Whole-table operations: create with definitions, delete, copy, empty, pack, restructure, batch move.
#include "dbfixture.h"

#include "platform/db/errors.h"
#include "platform/db/tabletools.h"

#include <QDir>
#include <QFile>

using namespace pel::db;
using namespace pel::db::test;

namespace {

// The work table of the till reading: composite primary key over five fields.
TableDef workTableDef() {
    TableDef def;
    // Tests reach these fields by position as well as by name: index 2 is Bonnr, index 5 is Regel,
    // and the first field a test appends gets index 6. Changing the order here breaks those tests.
    def.fields = {fieldDef("Datum", FieldType::Date),     fieldDef("Tijd", FieldType::Time),
                  fieldDef("Bonnr", FieldType::Integer),  fieldDef("Recsrt", FieldType::Integer),
                  fieldDef("VolgNr", FieldType::Integer), fieldDef("Regel", FieldType::String, 100)};
    IndexDef ix = primaryKey({"Datum", "Tijd", "Bonnr", "Recsrt", "VolgNr"});
    ix.name = "WerkIndex";
    def.indexes = {ix};
    return def;
}

// fill and count each open a cursor of their own that ends with the call. A whole-table operation
// that follows therefore does not find the table held open, which would raise TableBusy.
class TableToolsTest : public ::testing::Test {
protected:
    EngineSandbox box;

    // Bonnr equals i and alone keeps the five-field key unique, since dates and times repeat. The
    // modulo keeps the day within 1 to 28: row 0 gets 1 March 10:00, row 28 gets 1 March 10:28.
    // Numbering restarts at 0 on each call, so a second fill needs a table without the earlier
    // rows.
    void fill(const QString& name, int rows) {
        auto t = box.table(name);
        t->open();
        for (int i = 0; i < rows; ++i) {
            t->append();
            t->fieldByName("Datum").setAsDate(QDate(2024, 3, 1 + i % 28));
            t->fieldByName("Tijd").setAsTime(QTime(10, i % 60));
            t->fieldByName("Bonnr").setAsInteger(i);
            t->fieldByName("Recsrt").setAsInteger(1);
            t->fieldByName("VolgNr").setAsInteger(0);
            t->fieldByName("Regel").setAsString(QStringLiteral("regel %1").arg(i));
            t->post();
        }
    }
    qint64 count(const QString& name) {
        auto t = box.table(name);
        t->open();
        return t->recordCount();
    }
};

TEST_F(TableToolsTest, DefinitionsAreKeptWithTheOldTypeNames) {
    TableDef def = workTableDef();
    def.fields << fieldDef("Notitie", FieldType::Memo, 240) << fieldDef("Bedrag", FieldType::BCD, 2, true);
    def.indexes << secondaryIndex("Regels", {"Regel"}, true);
    createTable(box.path("TempMett.db"), def);
    // The table was created as TempMett.db, so this read also depends on finding the file under
    // another case.
    const TableDef back = readTableDef(box.path("tempmett.DB"));
    // An assertion that stops the test, because the loop indexes back.fields by the size of
    // def.fields.
    ASSERT_EQ(back.fields.size(), def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].name, def.fields[i].name);
        EXPECT_EQ(back.fields[i].type, def.fields[i].type);
        EXPECT_EQ(back.fields[i].size, def.fields[i].size);
        EXPECT_EQ(back.fields[i].required, def.fields[i].required);
    }
    EXPECT_EQ(fieldTypeName(back.fields[6].type), "Memo");
    ASSERT_EQ(back.indexes.size(), 2);
    EXPECT_EQ(back.indexes[0].name, "WerkIndex");
    EXPECT_TRUE(back.indexes[0].primary);
    EXPECT_EQ(back.indexes[0].fields, (QStringList{"Datum", "Tijd", "Bonnr", "Recsrt", "VolgNr"}));
    EXPECT_TRUE(back.indexes[1].caseInsensitive);

    // Refused definitions.
    TableDef bad;
    // A definition without fields is refused.
    EXPECT_THROW(createTable(box.path("leeg.db"), bad), EngineError);
    // Field names that differ only in case count as duplicates.
    bad.fields = {fieldDef("A", FieldType::Integer), fieldDef("a", FieldType::String, 3)};
    EXPECT_THROW(createTable(box.path("dubbel.db"), bad), EngineError);
    // The fields are made valid again, so that the index over the unknown field B is the only
    // reason left to refuse.
    bad.fields = {fieldDef("A", FieldType::Integer)};
    bad.indexes = {primaryKey({"B"})};
    EXPECT_THROW(createTable(box.path("index.db"), bad), EngineError);
    // The definition is good here; it is the folder geen/map that does not exist.
    EXPECT_THROW(createTable(box.path("geen/map/x.db"), workTableDef()), EngineError);
    EXPECT_FALSE(tableExists(box.path("leeg.db")));
}

TEST_F(TableToolsTest, CreateReplacesAndDeleteRefusesMissingOrOpenTables) {
    createTable(box.path("TempKOH.db"), workTableDef());
    fill("TempKOH.db", 5);
    createTable(box.path("tempkoh.db"), workTableDef()); // replaces, whatever the case
    EXPECT_EQ(count("TempKOH.db"), 0);

    auto t = box.table("TempKOH.db");
    t->open();
    // The session passed in is the one that has the table open, and it still gets TableBusy: a
    // session's own cursor blocks the delete too.
    EXPECT_THROW(deleteTable(box.path("TempKOH.db"), box.session.get()), TableBusy);
    // The cursor cannot delete its own table while open either, unlike emptyTable, which an open
    // cursor may call on itself.
    EXPECT_THROW(t->deleteTable(), EngineError);
    t->close();
    deleteTable(box.path("TEMPKOH.DB"), box.session.get());
    EXPECT_FALSE(tableExists(box.path("TempKOH.db")));
    // Caught by hand instead of with EXPECT_THROW because the start of the message is checked as
    // well.
    try {
        deleteTable(box.path("TempKOH.db"), box.session.get());
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().startsWith("De tabel bestaat niet.")) << e.message().toStdString();
    }
}

// Every new table of a definition is the same file, with the same definitions, indexes and scratch
// flag, and rows go in and come out of it as of the first; another scratch flag is another file.
TEST_F(TableToolsTest, TablesOfOneDefinitionAreTheSameFile) {
    // A definition of this test alone, so that no other test made it before in this process.
    TableDef def;
    def.fields = {fieldDef("Kode", FieldType::Integer, 0, true), fieldDef("Naam", FieldType::String, 12),
                  fieldDef("Prijs", FieldType::BCD, 2),           fieldDef("Datum", FieldType::Date),
                  fieldDef("Actief", FieldType::Boolean),         fieldDef("Notitie", FieldType::Memo, 40)};
    IndexDef hoofd = primaryKey({"kode"}); // the canonical name goes into the file
    IndexDef naam = secondaryIndex("OpNaam", {"Naam", "Datum"}, true);
    naam.descending = true;
    IndexDef uniek = secondaryIndex("Uniek", {"Datum", "Kode"});
    uniek.unique = true;
    def.indexes = {naam, hoofd, uniek}; // the primary one is listed first all the same
    // Reads the whole file, so the comparisons below cover every byte and not just the definitions
    // read back.
    const auto bytes = [this](const char* naam) {
        QFile f(box.path(naam));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << naam;
        return f.readAll();
    };
    // Adds two rows, tries a duplicate key, and returns all rows as text in the cursor's order, so
    // that two tables can be compared with one check.
    const auto vul = [this](const char* naam) {
        auto t = box.table(naam);
        t->open();
        // The values form one flat list, cut by the number of names: twelve values over six names
        // make two rows, with keys 7 and 3.
        t->appendRows(QStringLiteral("Kode;Naam;Prijs;Datum;Actief;Notitie"),
                      {7, QStringLiteral("kaas"), 3.125, QDate(2024, 5, 1), true, QStringLiteral("oud"), //
                       3, QStringLiteral("worst"), QVariant(), QDate(2024, 5, 2), false, QVariant()});
        // Kode 7 is already there. The later check for exactly two rows shows that the refused row
        // left nothing behind.
        EXPECT_THROW(t->appendRows(QStringLiteral("Kode;Naam"), {7, QStringLiteral("dubbel")}), KeyViolation);
        QStringList rijen;
        for (t->first(); !t->eof(); t->next()) {
            QStringList rij;
            for (int f = 0; f < t->fieldCount(); ++f)
                rij << t->field(f).asString();
            rijen << rij.join(u'|');
        }
        return rijen;
    };
    QByteArray gewoon;
    // The order matters: the pass without scratch fills gewoon, which the scratch pass then has to
    // differ from.
    for (const bool scratch : {false, true}) {
        def.scratch = scratch;
        createTable(box.path("eerste.db"), def);
        createTable(box.path("tweede.db"), def);
        createTable(box.path("eerste.db"), def); // over the table, as before
        // The bytes are taken before vul adds rows. In the second pass the files still hold the
        // first pass's rows until createTable replaces them.
        const QByteArray eerste = bytes("eerste.db");
        EXPECT_EQ(bytes("tweede.db"), eerste) << scratch;
        if (scratch) {
            EXPECT_NE(eerste, gewoon);
        }
        gewoon = eerste;

        const TableDef terug = readTableDef(box.path("tweede.db"));
        EXPECT_EQ(terug.scratch, scratch);
        ASSERT_EQ(terug.fields.size(), def.fields.size());
        for (int i = 0; i < def.fields.size(); ++i) {
            EXPECT_EQ(terug.fields[i].name, def.fields[i].name);
            EXPECT_EQ(terug.fields[i].type, def.fields[i].type);
            EXPECT_EQ(terug.fields[i].size, def.fields[i].size);
            EXPECT_EQ(terug.fields[i].required, def.fields[i].required);
        }
        // The positions below follow from the primary index moving to the front: naam, hoofd,
        // uniek comes back as hoofd, naam, uniek.
        ASSERT_EQ(terug.indexes.size(), 3);
        EXPECT_TRUE(terug.indexes[0].primary);
        EXPECT_EQ(terug.indexes[0].fields, QStringList{"Kode"});
        EXPECT_EQ(terug.indexes[1].name, "OpNaam");
        EXPECT_TRUE(terug.indexes[1].caseInsensitive && terug.indexes[1].descending);
        EXPECT_TRUE(terug.indexes[2].unique);
        const QStringList rijen = vul("eerste.db");
        EXPECT_EQ(rijen.size(), 2);
        EXPECT_EQ(vul("tweede.db"), rijen) << scratch;
    }
}

// A table's name finds its file in another case: the one file of that name in any case, not a
// folder or a link to nothing; where several files answer, the first that the folder lists.
TEST_F(TableToolsTest, ANameFindsItsFileInAnotherCase) {
    const QString map = box.path("namen");
    // Creates the folder namen and, inside it, a folder called Map.db that must not be taken for a
    // table.
    ASSERT_TRUE(QDir().mkpath(map + "/Map.db"));
    for (const char* naam : {"Art.DB", "Twee.db", "TWEE.DB", "doel.txt"})
        QFile(map + "/" + naam).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(map + "/doel.txt", map + "/Link.db"));
    // weg.txt is never created, so this link points to nothing.
    ASSERT_TRUE(QFile::link(map + "/weg.txt", map + "/Dood.db"));
    // Twee.db and TWEE.DB both match, as QDir's name filters ignore case by default. The listing
    // order decides, so the expected name is asked from QDir instead of being fixed here.
    const QString twee = QDir(map).entryList({"twee.db"}, QDir::Files | QDir::Hidden).value(0);
    ASSERT_FALSE(twee.isEmpty());
    // Where no file answers, the name comes back as it was given, as with map.DB and dood.db. A
    // name without an extension gets .db: ART finds Art.DB, and nieuw becomes nieuw.db.
    const struct {
        const char* naam;
        QString gevonden;
    } gevallen[] = {
        {"art.db", "Art.DB"}, {"ART", "Art.DB"},   {"Art.DB", "Art.DB"},  {"map.DB", "map.DB"},
        {"LINK.DB", "Link.db"}, {"dood.db", "dood.db"}, {"twee.db", twee}, {"nieuw", "nieuw.db"},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(resolveTablePath(map, g.naam), map + "/" + g.gevonden) << g.naam;
}

TEST_F(TableToolsTest, CopyOverwritesAndEmptyKeepsStructure) {
    createTable(box.path("bron.db"), workTableDef());
    fill("bron.db", 20);
    createTable(box.path("doel.db"), workTableDef());
    fill("doel.db", 3);
    copyTable(box.path("bron.db"), box.path("DOEL.db"), box.session.get());
    // Twenty and not 23: the three rows that were in the target are gone.
    EXPECT_EQ(count("doel.db"), 20);

    emptyTable(box.path("doel.db"), box.session.get());
    EXPECT_EQ(count("doel.db"), 0);
    EXPECT_EQ(readTableDef(box.path("doel.db")).indexes.size(), 1);
    fill("doel.db", 2); // the key still works after emptying
    EXPECT_EQ(count("doel.db"), 2);

    auto open = box.table("doel.db");
    open->open();
    auto other = box.makeSession("KEES");
    // Refused from another session, and the copy below is refused even from the session that holds
    // the cursor.
    EXPECT_THROW(emptyTable(box.path("doel.db"), other.get()), TableBusy);
    EXPECT_THROW(copyTable(box.path("bron.db"), box.path("doel.db"), box.session.get()), TableBusy);
    open->emptyTable(); // the table's own cursor may empty it when nobody else has it open
    EXPECT_TRUE(open->isEmpty());
}

TEST_F(TableToolsTest, PackAndRestructureKeepRows) {
    createTable(box.path("art.db"), workTableDef());
    fill("art.db", 50);
    {
        auto t = box.table("art.db");
        t->open();
        // After a delete the cursor already stands on the following row, so next is called only
        // for rows that stay; calling it after a delete too would skip rows. Of Bonnr 0 to 49 the
        // 25 even ones remain.
        for (t->first(); !t->eof();)
            if (t->fieldByName("Bonnr").asInteger() % 2)
                t->deleteRecord();
            else
                t->next();
    }
    const qint64 before = QFileInfo(box.path("art.db")).size();
    packTable(box.path("art.db"), box.session.get());
    EXPECT_EQ(count("art.db"), 25);
    EXPECT_LE(QFileInfo(box.path("art.db")).size(), before);

    // One field more, one field fewer, one type changed: rows come over by field name.
    TableDef next = workTableDef();
    // Six fields, less Regel, plus two new ones gives the seven checked below. Removing index 5
    // leaves Bonnr at index 2 for the type change.
    next.fields.removeAt(5); // Regel goes
    next.fields << fieldDef("Bonnr2", FieldType::String, 10) << fieldDef("Nieuw", FieldType::Float);
    next.fields[2].type = FieldType::LargeInt;
    restructureTable(box.path("art.db"), next, box.session.get());
    auto t = box.table("art.db");
    t->open();
    EXPECT_EQ(t->recordCount(), 25);
    EXPECT_EQ(t->fieldCount(), 7);
    EXPECT_EQ(t->fieldByName("Bonnr").dataType(), FieldType::LargeInt);
    // The first row in key order is 1 March 10:00, which is row 0; row 28 has the same date but a
    // later time.
    EXPECT_EQ(t->fieldByName("Bonnr").asInteger(), 0);
    EXPECT_TRUE(t->fieldByName("Nieuw").isNull());
    EXPECT_EQ(t->findField("Regel"), nullptr);
}

TEST_F(TableToolsTest, BatchMoveAppendsOverAFieldMap) {
    createTable(box.path("oud.db"), workTableDef());
    fill("oud.db", 10);
    TableDef wider = workTableDef();
    wider.fields << fieldDef("Extra", FieldType::String, 5);
    createTable(box.path("nieuw.db"), wider);
    auto src = box.table("oud.db");
    auto dst = box.table("nieuw.db");
    // The test opens neither cursor itself before the move, and reads dst through the same cursor
    // afterwards.
    EXPECT_EQ(batchMoveAppend(*src, *dst), 10);
    EXPECT_EQ(dst->recordCount(), 10);
    EXPECT_TRUE(dst->fieldByName("Extra").isNull());

    // With an explicit map, and a key violation half-way: nothing of the failed move stays.
    TableDef keyed;
    keyed.fields = {fieldDef("Nr", FieldType::Integer), fieldDef("Tekst", FieldType::String, 100)};
    keyed.indexes = {primaryKey({"Nr"})};
    createTable(box.path("doel.db"), keyed);
    auto doel = box.table("doel.db");
    // Each entry reads target=source. Bonnr runs from 0 to 9, so it serves as a unique Nr.
    EXPECT_EQ(batchMoveAppend(*src, *doel, {"Nr=Bonnr", "Tekst=Regel"}), 10);
    doel->first();
    EXPECT_EQ(doel->fieldByName("Tekst").asString(), "regel 0");
    createTable(box.path("half.db"), keyed);
    auto half = box.table("half.db");
    // The first row would take Nr 1 and the second clashes with it, so a count of 0 shows that the
    // first was undone as well.
    EXPECT_THROW(batchMoveAppend(*src, *half, {"Nr=Recsrt"}), KeyViolation); // every Recsrt is 1
    EXPECT_EQ(half->recordCount(), 0);
    // Geen is not a field of the source, so the map itself is refused.
    EXPECT_THROW(batchMoveAppend(*src, *doel, {"Nr=Geen"}), EngineError);
}

} // namespace
