/*
 * Tests a dBase table reader and writer on three levels: the record-level file object, the row
 * storage on top of it, and the engine's table cursor and table tools. A small table is built with
 * shapelib, so that bytes from another writer are read here, and files written here are often read
 * back with shapelib. Most tests work in a temporary folder of their own and compare values, file
 * bytes, directory listings or the Dutch error texts. The sharing tests start this same executable
 * again as a second process, steered by environment variables and a marker file. Record indexes in
 * the file object start at 0, row ids in the storage at 1.
 */
#include "platform/db/dbffile.h"

#include "dbfixture.h"
#include "platform/db/filter.h"
#include "platform/db/storage.h"
#include "platform/db/tabletools.h"

#include "platform/db/errors.h"
#include "support/writeprotection.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <set>

using namespace pel::db;

// Readable failure output.
void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? "null" : QStringLiteral("%1(%2)").arg(v.typeName(), v.toString()).toStdString());
}

namespace {

// A table as another program writes it: straight through shapelib, with a Windows-1252 text,
// blank fields and an extension in mixed case.
QString makeForeignTable(const QDir& dir) {
    // The table is created under a lower-case extension and renamed at the end, because shapelib
    // chooses the extension itself.
    const QString made = dir.filePath(QStringLiteral("Artikel.dbf"));
    const QString path = dir.filePath(QStringLiteral("Artikel.Dbf"));
    DBFHandle h = DBFCreateEx(QFile::encodeName(made).constData(), "LDID/87");
    EXPECT_NE(h, nullptr);
    // DBFAddField returns the index of the new field, so the expected 0 to 5 also pin the column
    // order. The widths 6, 12, 10, 1, 8 and 13 add up to 50; with the deletion mark a record takes
    // 51 bytes, a number the damage tests rely on.
    EXPECT_EQ(DBFAddField(h, "KODE", FTInteger, 6, 0), 0);
    EXPECT_EQ(DBFAddField(h, "OMSCHR", FTString, 12, 0), 1);
    EXPECT_EQ(DBFAddField(h, "PRIJS", FTDouble, 10, 2), 2);
    EXPECT_EQ(DBFAddField(h, "ACTIEF", FTLogical, 1, 0), 3);
    EXPECT_EQ(DBFAddField(h, "DATUM", FTDate, 8, 0), 4);
    EXPECT_EQ(DBFAddField(h, "BARCODE", FTInteger, 13, 0), 5);
    struct Row {
        int kode;
        const char* omschr; // Windows-1252 bytes
        double prijs;
        char actief;
        const char* datum;
        const char* barcode;
    };
    // Many tests depend on these rows: the first is completely filled, the second has leading
    // spaces and no barcode, and the third has nothing but its KODE.
    const Row rows[] = {
        {1, "Cr\xE8me br\xFBl\xE9", 2.5, 'T', "20240315", "8712345678906"},
        {2, "  Kaas", 12.95, 'F', "20231231", nullptr},
        {3, nullptr, 0, '?', nullptr, nullptr},
    };
    for (int r = 0; r < 3; ++r) {
        DBFWriteIntegerAttribute(h, r, 0, rows[r].kode);
        rows[r].omschr ? DBFWriteStringAttribute(h, r, 1, rows[r].omschr) : DBFWriteNULLAttribute(h, r, 1);
        // The price has no null form of its own and follows the text: the third row has no OMSCHR,
        // so its price is written blank and not as 0.
        rows[r].omschr ? DBFWriteDoubleAttribute(h, r, 2, rows[r].prijs) : DBFWriteNULLAttribute(h, r, 2);
        DBFWriteLogicalAttribute(h, r, 3, rows[r].actief);
        // Dates go in as raw digits, year first. The barcode below takes the same route because
        // 8712345678906 does not fit the int that DBFWriteIntegerAttribute takes.
        rows[r].datum ? DBFWriteAttributeDirectly(h, r, 4, const_cast<char*>(rows[r].datum))
                      : DBFWriteNULLAttribute(h, r, 4);
        rows[r].barcode ? DBFWriteAttributeDirectly(h, r, 5, const_cast<char*>(rows[r].barcode))
                        : DBFWriteNULLAttribute(h, r, 5);
    }
    // Closing writes out what shapelib still holds, so it has to come before the rename.
    DBFClose(h);
    EXPECT_TRUE(QFile::rename(made, path));
    return path;
}

QVariant s(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Takes 64 bits so that the 13-digit barcode can be written as an expected value.
QVariant i(qint64 v) {
    return QVariant(v);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The array is taken by value, so the caller's good bytes stay intact for the next damaged
// variant.
QByteArray withByte(QByteArray bytes, int at, char value) {
    bytes[at] = value;
    return bytes;
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper, not the
// calling test. An existing file is truncated first, and the bytes are flushed when `out` goes out
// of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// The error message of what `write` throws; empty when it throws nothing.
template <class Write> QString errorOf(Write&& write) {
    // Only EngineError and what derives from it becomes a text; another exception passes through
    // and fails the test.
    try {
        write();
    } catch (const EngineError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(DbfFile, ForeignTableShowsItsFieldsAndValues) {
    QTemporaryDir tmp;
    const QString path = makeForeignTable(QDir(tmp.path()));
    const DbfFile f = DbfFile::open(path);

    struct Expected {
        const char* name;
        FieldType type;
        int size;
    };
    // The type of a numeric field follows from its width and decimals: 6 wide is Integer, 13 wide
    // is LargeInt, and 2 decimals make PRIJS a Float. The size is filled in for text alone; the
    // width of a number is found in nativeFields().
    const Expected fields[] = {{"KODE", FieldType::Integer, 0}, {"OMSCHR", FieldType::String, 12},
                               {"PRIJS", FieldType::Float, 0},  {"ACTIEF", FieldType::Boolean, 0},
                               {"DATUM", FieldType::Date, 0},   {"BARCODE", FieldType::LargeInt, 0}};
    const QList<FieldDef> defs = f.fieldDefs();
    ASSERT_EQ(defs.size(), 6);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(defs[n].name, QString::fromLatin1(fields[n].name));
        EXPECT_EQ(defs[n].type, fields[n].type) << fields[n].name;
        EXPECT_EQ(defs[n].size, fields[n].size) << fields[n].name;
    }
    EXPECT_EQ(f.nativeFields()[2].width, 10);
    EXPECT_EQ(f.nativeFields()[2].decimals, 2);
    // Field names are looked up without regard to case.
    EXPECT_EQ(f.fieldIndex(QStringLiteral("prijs")), 2);

    ASSERT_EQ(f.recordCount(), 3);
    const QVariant null;
    EXPECT_EQ(f.readRecord(0),
              (QVariantList{i(1), s("Crème brûlé"), 2.5, true, QDate(2024, 3, 15), i(8712345678906)}));
    // The leading spaces of the text belong to the value and must survive reading.
    EXPECT_EQ(f.readRecord(1), (QVariantList{i(2), s("  Kaas"), 12.95, false, QDate(2023, 12, 31), null}));
    EXPECT_EQ(f.readRecord(2), (QVariantList{i(3), null, null, null, null, null})); // blanks are null
    EXPECT_FALSE(f.isDeleted(0));
    // Three records have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(f.readRecord(3), EngineError);
    // The record gets back exactly the values it already holds, so the open mode is the one thing
    // left to refuse.
    EXPECT_THROW(DbfFile(DbfFile::open(path)).writeRecord(0, f.readRecord(0)),
                 EngineError); // opened read-only
}

TEST(DbfFile, EditsAppendsAndDeletesReachTheFile) {
    QTemporaryDir tmp;
    const QString path = makeForeignTable(QDir(tmp.path()));
    {
        DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
        // The text is exactly 12 characters and fills the field in Windows-1252, where the euro
        // sign is one byte. The price has one decimal more than PRIJS keeps and is rounded to
        // 13.46.
        f.writeRecord(1, {i(2), s("Oude kaas €1"), 13.456, true, QDate(2024, 1, 2), QVariant()});
        EXPECT_EQ(f.appendRecord({i(4), s("Een veel te lange omschrijving"), -0.5, false, QVariant(), i(42)}),
                  3);
        // Marking and unmarking record 0 must cancel out, while record 2 stays marked; both are
        // checked in the file further on.
        f.setDeleted(0, true);
        EXPECT_TRUE(f.isDeleted(0));
        f.setDeleted(0, false);
        f.setDeleted(2, true);

        struct Refused {
            QVariantList values;
            const char* message;
        };
        // Each row has one value its field cannot take: 1234567 has seven digits for a width of 6,
        // "twaalf" is no number, and 31 February does not exist. The other values are acceptable,
        // so the message has to name the right field.
        const Refused refused[] = {
            {{i(1234567), s("x"), 1.0, true, QVariant(), QVariant()}, "past niet in veld 'KODE'"},
            {{i(1), s("x"), s("twaalf"), true, QVariant(), QVariant()},
             "'twaalf' is geen getal voor veld 'PRIJS'"},
            {{i(1), s("x"), 1.0, true, s("31-02-2024"), QVariant()}, "geen geldige datum voor veld 'DATUM'"},
        };
        for (const Refused& r : refused) {
            try {
                // All attempts aim at record 0. A refusal must come before anything is stored,
                // which the shapelib read of that record confirms later.
                f.writeRecord(0, r.values);
                ADD_FAILURE() << r.message;
            } catch (const ValidationError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.message))) << e.what();
            }
        }
    }
    // What another program sees (shapelib looks for "<name>.dbf" itself).
    QFile::rename(path, QDir(tmp.path()).filePath(QStringLiteral("Artikel.dbf")));
    DBFHandle h = DBFOpen(
        QFile::encodeName(QDir(tmp.path()).filePath(QStringLiteral("Artikel.dbf"))).constData(), "rb");
    ASSERT_NE(h, nullptr);
    // Three original records and one appended. The record marked as deleted still counts, since
    // the mark leaves it in place.
    EXPECT_EQ(DBFGetRecordCount(h), 4);
    // The literal is split because a hex escape takes every hex digit that follows: "\x801" would
    // be read as a single escape.
    EXPECT_STREQ(DBFReadStringAttribute(h, 1, 1), "Oude kaas \x80"
                                                  "1"); // the euro sign in Windows-1252
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 1, 2), 13.46);
    EXPECT_STREQ(DBFReadStringAttribute(h, 1, 4), "20240102");
    EXPECT_TRUE(DBFIsAttributeNULL(h, 1, 5));
    // The first 12 characters are "Een veel te " with a space at the end, and shapelib drops
    // trailing blanks when it reads.
    EXPECT_STREQ(DBFReadStringAttribute(h, 3, 1), "Een veel te"); // cut to the field's width
    EXPECT_STREQ(DBFReadStringAttribute(h, 3, 5), "42");
    EXPECT_STREQ(DBFReadStringAttribute(h, 0, 1), "Cr\xE8me br\xFBl\xE9"); // refused writes left it alone
    EXPECT_FALSE(DBFIsRecordDeleted(h, 0));
    EXPECT_TRUE(DBFIsRecordDeleted(h, 2));
    DBFClose(h);
}

TEST(DbfFile, PackDropsDeletedRecordsAndKeepsTheRest) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("pack.dbf"));
    DbfFile f = DbfFile::create(path, QList<FieldDef>{{QStringLiteral("NR"), FieldType::Integer, 0, false},
                                                      {QStringLiteral("NAAM"), FieldType::String, 8, false}});
    for (int n = 1; n <= 5; ++n)
        f.appendRecord({i(n), QString(QStringLiteral("rij %1")).arg(n)});
    // Indexes 1 and 3 are the rows numbered 2 and 4, so the pack has to close gaps between records
    // that stay.
    f.setDeleted(1, true);
    f.setDeleted(3, true);
    EXPECT_EQ(f.pack(), 2);
    ASSERT_EQ(f.recordCount(), 3);
    EXPECT_EQ(f.readRecord(0), (QVariantList{i(1), s("rij 1")}));
    EXPECT_EQ(f.readRecord(1), (QVariantList{i(3), s("rij 3")}));
    EXPECT_EQ(f.readRecord(2), (QVariantList{i(5), s("rij 5")}));
    // Index 1 now holds row 3. The mark of the record that used to be there must not stick to the
    // position.
    EXPECT_FALSE(f.isDeleted(1));
    f.appendRecord({i(6), s("rij 6")}); // still writable after the rewrite
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("pack.dbf")}); // no leftovers

    // `f` is still open here, so the append must have reached the file without a close. Three kept
    // records and one new one make 4, with row 6 at index 3.
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 4);
    EXPECT_EQ(DBFReadIntegerAttribute(h, 3, 0), 6);
    DBFClose(h);

    // Clearing takes the records and leaves the field descriptions, so the table can still be
    // used.
    f.clear();
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_EQ(f.fieldDefs().size(), 2);
}

TEST(DbfFile, FailedPackLeavesTheFileAsItWas) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("kort.dbf"));
    DbfFile f = DbfFile::create(path, QList<DbfField>{{QStringLiteral("NR"), 'N', 4, 0}});
    for (int n = 0; n < 3; ++n)
        f.appendRecord({i(n)});
    // Gives the pack a record to drop, so that it has real work to do when it meets the missing
    // data.
    f.setDeleted(0, true);
    // Another program cuts the file short while it is open.
    QFile::resize(path, QFileInfo(path).size() - 6);
    // A record is 5 bytes here, a mark and four digits, so losing 6 bytes always takes the end of
    // the last record away. The bytes are saved after the cut, as this is the state the failed
    // pack has to leave behind.
    const QByteArray before = bytesOf(path);
    EXPECT_THROW(f.pack(), EngineError);
    EXPECT_EQ(bytesOf(path), before);
    // The listing shows that the failed pack left no half-written copy in the folder either.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("kort.dbf")});
}

TEST(DbfFile, BadFilesGiveClearErrors) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString goodPath = makeForeignTable(dir);
    const QByteArray good = bytesOf(goodPath);
    // The header length is stored in bytes 8 and 9, low byte first. Six descriptors of 32 bytes
    // after the first 32, plus a terminator, make 225. Its low byte is 0xE1, which a signed char
    // would turn into a negative number, hence the casts.
    const int headerLength = quint8(good[8]) | (quint8(good[9]) << 8);
    struct Bad {
        const char* name;
        QByteArray content;
        const char* message;
    };
    // The cases go from no header at all to a header that contradicts itself. A descriptor starts
    // at byte 32 and keeps its width at offset 16. The true widths give 50 + 1 = 51, so a first
    // width of 5 gives 50 and 7 gives 52 against a stored record length of 51. The cut at 40 falls
    // inside the first descriptor, and the one at headerLength + 10 inside the first of three
    // records.
    const Bad cases[] = {
        {"leeg.dbf", QByteArray(), "is geen dBase-bestand"},
        {"tekst.dbf", QByteArray("Datum;Kassa;Omzet\r\n15-03-2024;1;100,00\r\n"), "is geen dBase-bestand"},
        {"kop.dbf", good.left(40), "beschadigd: de kop is onvolledig"},
        {"records.dbf", good.left(headerLength + 10), "beschadigd: er ontbreken records (3 verwacht)"},
        {"velden.dbf", good.left(32) + QByteArray(headerLength - 32, 'x') + good.mid(headerLength),
         "beschadigd: de veldbeschrijvingen zijn onleesbaar"},
        // The width of the first field (6) changed: every value after it would shift.
        {"breedte0.dbf", withByte(good, 32 + 16, 0), "beschadigd: veld 'KODE' heeft breedte 0"},
        {"breedte5.dbf", withByte(good, 32 + 16, 5),
         "beschadigd: de velden en de wismarkering (samen 50 tekens) komen niet overeen met de recordlengte "
         "(51)"},
        {"breedte7.dbf", withByte(good, 32 + 16, 7),
         "beschadigd: de velden en de wismarkering (samen 52 tekens) komen niet overeen met de "
         "recordlengte (51)"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        // The file object is still in scope when the table is opened, so the bytes have to be
        // flushed by an explicit close.
        out.close();
        try {
            DbfFile::open(path);
            ADD_FAILURE() << "opened";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            // Besides the reason, the message has to give the full path of the damaged file.
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
    }
    EXPECT_THROW(DbfFile::open(dir.filePath(QStringLiteral("nergens.dbf"))), EngineError);
}

TEST(DbfFile, CreateRefusesWhatDbaseCannotHold) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("nieuw.dbf"));
    struct Refused {
        FieldDef field;
        const char* message;
    };
    // Memo and Graphic have no place in such a table, "Omschrijving" has 12 characters where a
    // dBase field name holds 10, and a text field needs a width above 0.
    const Refused cases[] = {
        {{QStringLiteral("Notitie"), FieldType::Memo, 240, false}, "Memo kan niet in een dBase-tabel"},
        {{QStringLiteral("Foto"), FieldType::Graphic, 0, false}, "Graphic kan niet in een dBase-tabel"},
        {{QStringLiteral("Omschrijving"), FieldType::String, 20, false}, "'Omschrijving' past niet"},
        {{QStringLiteral("Naam"), FieldType::String, 0, false}, "breedte 0"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            DbfFile::create(path, QList<FieldDef>{c.field});
            ADD_FAILURE() << "created";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
    // The types it can hold come back as they went in.
    const QList<FieldDef> defs{{QStringLiteral("Naam"), FieldType::String, 20, false},
                               {QStringLiteral("Aantal"), FieldType::Integer, 0, false},
                               {QStringLiteral("Bedrag"), FieldType::Currency, 0, false},
                               {QStringLiteral("Betaald"), FieldType::Boolean, 0, false},
                               {QStringLiteral("Datum"), FieldType::Date, 0, false}};
    DbfFile f = DbfFile::create(path, defs);
    const QList<FieldDef> back = f.fieldDefs();
    // The kind of value survives, but not every type does: Integer comes back as LargeInt and
    // Currency as Float, because the file knows numbers just by width and decimals.
    const FieldType expected[] = {FieldType::String, FieldType::LargeInt, FieldType::Float,
                                  FieldType::Boolean, FieldType::Date};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(back[n].type, expected[n]) << n;
    f.appendRecord({s("Één"), i(-12), 1234.5678, false, QDate(2000, 2, 29)});
    // A second, fresh object reads the record while `f` is still open, so the append must already
    // be in the file. The four decimals of the currency field and the leap day must come through
    // unchanged.
    EXPECT_EQ(DbfFile::open(path).readRecord(0),
              (QVariantList{s("Één"), i(-12), 1234.5678, false, QDate(2000, 2, 29)}));
}

TEST(DbfFile, TextFollowsTheFilesCodePage) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("utf.dbf"));
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "UTF-8"); // writes utf.cpg
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "NAAM", FTString, 10, 0);
    // The width of a field counts bytes, not characters: this text has five characters and takes 6
    // of the 10 bytes, as the è needs two in UTF-8.
    DBFWriteStringAttribute(h, 0, 0, "Cr\xC3\xA8me");
    DBFClose(h);
    {
        DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
        EXPECT_EQ(f.value(0, 0), s("Crème"));
        f.appendRecord({s("ééééééé")}); // 14 bytes: cut to 5 whole characters
        EXPECT_EQ(f.value(1, 0), s("ééééé"));
    }
}

// The language driver byte chooses the code page by the dBase drivers' table, DOS drivers
// included; a .cpg file beside the table goes first. Text written back gives the same bytes.
TEST(DbfFile, LanguageDriverChoosesTheCodePage) {
    QTemporaryDir tmp;
    struct Case {
        const char* what;
        const char* codePage; // as shapelib writes it into the header
        const char* cpg;      // a .cpg file beside the table, or none
        QByteArray bytes;
        const char* text;
    };
    // The last "e" is added separately because "\x82e" would be read as one longer hex escape.
    const QByteArray dosCreme = QByteArray("Cr\x8Ame br\x96l\x82") + "e"; // CP437 and CP850 alike
    // Several rows use the same bytes or the same text under different drivers, so that reading
    // with a wrong code page shows. In the last row the header says 437, where these bytes are no
    // Cyrillic letters; the Russian text appears only when the .cpg file wins.
    const Case cases[] = {
        {"Dutch OEM (437)", "LDID/9", nullptr, dosCreme, "Crème brûlée"},
        {"Dutch OEM (850)", "LDID/10", nullptr, dosCreme, "Crème brûlée"},
        {"US MS-DOS", "LDID/1", nullptr, "\x9C \x84", "£ ä"},
        {"Russian OEM", "LDID/38", nullptr, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {"Russian MS-DOS", "LDID/101", nullptr, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {"Windows ANSI", "LDID/87", nullptr, "Cr\xE8me \x80", "Crème €"},
        {"Eastern European Windows", "LDID/200", nullptr, "mo\x9Enost", "možnost"},
        {"Russian Windows", "LDID/201", nullptr, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"no driver", "", nullptr, "Cr\xE8me", "Crème"},
        {"a .cpg file goes first", "LDID/9", "ANSI 1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("cp%1.dbf").arg(++n));
        DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), c.codePage);
        ASSERT_NE(h, nullptr);
        DBFAddField(h, "NAAM", FTString, 20, 0);
        // Writes the bytes as they are, without any conversion by shapelib.
        DBFWriteAttributeDirectly(h, 0, 0, const_cast<char*>(c.bytes.constData()));
        DBFClose(h);
        // The file has to be there before the table is opened. `n` was already raised for the
        // table's own name, so both get the same base name.
        if (c.cpg)
            writeBytes(QDir(tmp.path()).filePath(QStringLiteral("cp%1.cpg").arg(n)), c.cpg);
        DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
        EXPECT_EQ(f.value(0, 0), s(c.text));
        f.appendRecord({s(c.text)});
        h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        ASSERT_NE(h, nullptr);
        // Comparing raw bytes catches what comparing text would miss: a text read and written with
        // the same wrong code page would still look right through `f`.
        EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 1, 0)), c.bytes);
        DBFClose(h);
    }
}

// A text the file's code page has no byte for is refused, naming the field; nothing is written.
TEST(DbfFile, TextTheCodePageCannotHoldIsRefused) {
    test::EngineSandbox box;
    const QString path = box.path(QStringLiteral("dos.dbf"));
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/9"); // Dutch OEM, 437
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "NAAM", FTString, 20, 0);
    DBFClose(h);
    struct Case {
        const char* text;
        const char* missing;
    };
    // The ë exists in code page 437 and may not be reported, while the € may. With two missing
    // characters both are named, and the odd quotes in "Š', 'ž" fit inside the pair the message
    // puts around them. The emoji is two UTF-16 units but has to be reported as one character.
    const Case cases[] = {{"Zoë € 2,50", "€"}, {"Škoda žaba", "Š', 'ž"}, {"😀", "😀"}};
    {
        DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            try {
                f.appendRecord({s(c.text)});
                ADD_FAILURE() << "stored";
            } catch (const ValidationError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("Veld 'NAAM' kan \"%1\" niet bewaren: de codetabel IBM437 van "
                                         "dos.dbf heeft geen teken voor '%2'.")
                              .arg(s(c.text).toString(), s(c.missing).toString()));
            }
        }
        // Checked after three refusals: an append that fails may not leave an empty record behind.
        EXPECT_EQ(f.recordCount(), 0);
    }
    // Through the engine: the Post is refused.
    auto t = box.table(QStringLiteral("dos.dbf"));
    t->open();
    t->append();
    // Setting the field is accepted; the code page is not checked until the post.
    t->fieldByName(QStringLiteral("NAAM")).setAsString(QStringLiteral("Zoë €"));
    EXPECT_THROW(t->post(), ValidationError);
    // The refused post keeps the new row open, so the text can be corrected and posted again
    // without a second append.
    t->fieldByName(QStringLiteral("NAAM")).setAsString(QStringLiteral("Zoë"));
    t->post();
    // One row, so the refused post left nothing in the table.
    EXPECT_EQ(t->recordCount(), 1);
}

// A number field holding something else than a number reads as damaged, naming the field; the
// other records read, and writing a number over it mends it.
TEST(DbfFile, NumberFieldHoldingTextIsDamaged) {
    QTemporaryDir tmp;
    const QString path = makeForeignTable(QDir(tmp.path()));
    QByteArray bytes = bytesOf(path);
    const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int recordLength = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    // Skips the first record and the deletion mark of the second. The replacement is as long as
    // KODE is wide, 6 bytes, so nothing after it shifts and just the content is wrong.
    bytes.replace(headerLength + recordLength + 1, 6, " 12abc"); // KODE of the second record
    writeBytes(path, bytes);

    DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
    EXPECT_EQ(f.value(0, 0), i(1));
    EXPECT_EQ(f.value(2, 0), i(3));
    // The index passed is 1, but the message counts records from 1 and says 2. The leading space
    // of the field is left out of the quoted text.
    EXPECT_EQ(errorOf([&] { f.readRecord(1); }),
              QStringLiteral("Het dBase-bestand %1 is beschadigd: veld 'KODE' van record 2 bevat '12abc', "
                             "geen getal.")
                  .arg(path));
    // The storage level must pass the error on too, not skip the row or show it as null.
    EXPECT_NE(errorOf([&] { openTableStorage(path, true)->read({}); }), QString());
    // Writing replaces the whole record and must not trip over the old, unreadable value.
    f.writeRecord(1, {i(2), s("Kaas"), 12.95, false, QDate(2023, 12, 31), QVariant()});
    EXPECT_EQ(f.value(1, 0), i(2));
}

// A write-protected file, or a file in a write-protected folder, opens for reading as a .db table
// does; every write then gives the engine's "alleen lezen" error, and the file stays as it was.
TEST(DbfStorage, WriteProtectedTableOpensForReading) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "write-protected folder" : "write-protected file");
        test::EngineSandbox box;
        const QDir dir(box.path(QStringLiteral("tabellen")));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        const QString path = makeForeignTable(dir);
        const QString db = dir.filePath(QStringLiteral("Kassa.db"));
        TableDef def;
        def.fields = {fieldDef(QStringLiteral("Nummer"), FieldType::Integer)};
        createTableStorage(db, def);
        // The storage is a temporary that ends with this statement, so the .db file is no longer
        // held open by it when the protection is applied.
        openTableStorage(db, false)->insertRow({i(1)});
        const QByteArray before = bytesOf(path);
        {
            // Which of these is filled depends on the round, but they live to the end of the
            // block, so the protection covers every step in it and is gone for the checks after
            // it.
            std::optional<pel::test::WriteProtected> folderProtected, fileProtected, dbProtected;
            if (folder)
                folderProtected.emplace(dir.path());
            else {
                fileProtected.emplace(path);
                dbProtected.emplace(db);
            }
            pel::test::HonourWriteProtection honoured;

            // Asks for a writable table on purpose: opening has to succeed anyway, and the refusal
            // comes with the first change.
            auto table = openTableStorage(path, false);
            EXPECT_EQ(table->count({}, {}), 3);
            const QString readOnly =
                QStringLiteral("Tabel 'Artikel.Dbf' kan niet worden gewijzigd (alleen lezen)");
            // Six values that fit the fields, so that a refusal cannot be about the content of the
            // row.
            const RowValues row{i(9), s("nieuw"), QVariant(), QVariant(), QVariant(), QVariant()};
            EXPECT_EQ(errorOf([&] { table->insertRow(row); }), readOnly);
            EXPECT_EQ(errorOf([&] { table->updateRow(1, row); }), readOnly);
            EXPECT_EQ(errorOf([&] { table->deleteRow(1); }), readOnly);
            EXPECT_EQ(errorOf([&] { table->deleteAll(); }), readOnly);
            EXPECT_EQ(errorOf([&] { table->pack(); }), readOnly);
            // Starting a transaction is refused as well, before any row has been touched.
            EXPECT_EQ(errorOf([&] { table->beginTransaction(); }), readOnly);

            // Through the engine, beside a .db table in the same place.
            for (const char* name : {"Artikel.dbf", "Kassa.db"}) {
                SCOPED_TRACE(name);
                auto t = box.table(dir.filePath(QString::fromLatin1(name)));
                t->open();
                t->edit();
                // The field is addressed by position because the first field is KODE in one table
                // and Nummer in the other.
                t->fields().at(0)->setAsInteger(7);
                const QString error = errorOf([&] { t->post(); });
                EXPECT_TRUE(error.contains(QStringLiteral("kan niet worden gewijzigd (alleen lezen)")))
                    << error.toStdString();
                // The failed post leaves the row in edit state; it is dropped here before the next
                // table has its turn.
                t->cancel();
            }
        }
        EXPECT_EQ(bytesOf(path), before);
        // With the protection gone the same file opens for writing again, so the read-only state
        // did not stick to it.
        EXPECT_EQ(DbfFile::open(path, DbfFile::Mode::ReadWrite).readOnly(), false);
    }
}

// The second process of the sharing tests: appends `PEL_DBF_CHILD_COUNT` rows numbered from
// `PEL_DBF_CHILD_FROM` to the table, once the parent may start.
TEST(DbfChild, Append) {
    const QString path = qEnvironmentVariable("PEL_DBF_CHILD_TABLE");
    // In an ordinary run the variable is not set and the test skips itself; the fixture below sets
    // it for the child.
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the second process of the dBase sharing tests";
    const int from = qEnvironmentVariableIntValue("PEL_DBF_CHILD_FROM");
    const int count = qEnvironmentVariableIntValue("PEL_DBF_CHILD_COUNT");
    auto table = openTableStorage(path, false);
    // The marker is made after the table is open, so a parent that sees it knows the child is
    // about to insert.
    QFile(path + QStringLiteral(".ready")).open(QIODevice::WriteOnly);
    for (int n = from; n < from + count; ++n)
        table->insertRow({i(n), s("kind")});
}

// Gives the tests an empty table and a second process that appends to it. The members are
// initialised in this order: `path` is built from `tmp`, so it has to come after it.
class DbfSharing : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path = QDir(tmp.path()).filePath(QStringLiteral("gedeeld.dbf"));
    QProcess child;

    void SetUp() override {
        TableDef def;
        def.fields = {fieldDef(QStringLiteral("NR"), FieldType::Integer),
                      fieldDef(QStringLiteral("NAAM"), FieldType::String, 12)};
        createTableStorage(path, def);
    }
    // A test that stops at a failed assertion can leave the child running; it is ended here so
    // that it no longer uses the folder when that is removed.
    void TearDown() override {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }

    // Returns once the child has the table open, so that the caller's own writes overlap with the
    // child's. The child is this same executable, limited by a filter to the appending test.
    void startAppender(int from, int count) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PEL_DBF_CHILD_TABLE"), path);
        env.insert(QStringLiteral("PEL_DBF_CHILD_FROM"), QString::number(from));
        env.insert(QStringLiteral("PEL_DBF_CHILD_COUNT"), QString::number(count));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DbfChild.Append")});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(path + QStringLiteral(".ready"))) {
            // Gives up after 20 seconds and shows what the child printed, which would otherwise be
            // lost.
            ASSERT_LT(waited.elapsed(), 20000) << child.readAll().toStdString();
            QThread::msleep(5);
        }
    }

    void expectChildDone() {
        // waitForFinished returns false for a process that has already ended, so the state is
        // looked at first.
        ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The exit code alone does not prove enough: a skipped test also ends with 0. This line of
        // output appears only when the appending test really ran and passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
};

TEST_F(DbfSharing, TwoProcessesAppendingKeepEveryRow) {
    auto table = openTableStorage(path, false);
    startAppender(10000, 1000);
    // The parent writes 0 to 999 while the child writes 10000 to 10999, so every number tells who
    // wrote the row.
    for (int n = 0; n < 1000; ++n)
        table->insertRow({i(n), s("ouder")});
    expectChildDone();

    DbfFile f = DbfFile::open(path);
    ASSERT_EQ(f.recordCount(), 2000);
    std::set<qint64> numbers;
    for (int r = 0; r < f.recordCount(); ++r)
        numbers.insert(f.value(r, 0).toLongLong());
    // The record count alone would not notice a row stored twice in place of another. With 2000
    // different numbers between 0 and 10999 no append has overwritten another.
    EXPECT_EQ(numbers.size(), 2000u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 10999);
    // The storage opened before the child started must see the child's rows as well, not just its
    // own.
    EXPECT_EQ(table->count({}, {}), 2000);
}

TEST_F(DbfSharing, AnEditorBesideAnAppenderGetsNoError) {
    auto table = openTableStorage(path, false);
    table->insertRow({i(1), s("begin")});
    startAppender(10000, 300);
    int edits = 0;
    while (!child.waitForFinished(0) || edits < 20) {
        const QString text = QStringLiteral("bewerkt %1").arg(++edits);
        table->updateRow(1, {i(1), text});
        // Row 1 is read back after each edit while the child makes the file longer, so an edit
        // that is lost or lands in another record shows at once.
        ASSERT_EQ(table->readRow(1)->values.at(1), QVariant(text));
    }
    expectChildDone();
    EXPECT_GT(edits, 20);
    // The row inserted at the start plus the 300 of the child.
    EXPECT_EQ(table->count({}, {}), 301);
    EXPECT_EQ(DbfFile::open(path).value(0, 1), QVariant(QStringLiteral("bewerkt %1").arg(edits)));
}

namespace {

std::vector<RowId> idsOf(const QList<StoredRow>& rows) {
    std::vector<RowId> ids;
    for (const StoredRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

} // namespace

// Another program's file opens as a table: fields, order, positions, ranges, filters and edits.
TEST(DbfStorage, ForeignTableReadsAsATable) {
    QTemporaryDir tmp;
    const QString path = makeForeignTable(QDir(tmp.path()));
    auto table = openTableStorage(path, false);
    EXPECT_EQ(table->definition().name, QStringLiteral("Artikel.Dbf"));
    EXPECT_EQ(table->definition().fields.size(), 6);
    EXPECT_TRUE(table->definition().indexes.isEmpty());
    // The row id is the record number counted from 1, so after three records the new ones are 4
    // and 5. The second insert gives the price as text, which is converted to 2.5.
    EXPECT_EQ(table->insertRow({i(4), s("appel"), 1.0, true, QVariant(), QVariant()}), 4);
    EXPECT_EQ(table->insertRow({i(5), s("Brood"), s("2.5"), QVariant(), QVariant(), QVariant()}), 5);

    enum { Omschr = 1, Prijs = 2 };
    // Passes the rows 1, 2 and 5 with 2.5, 12.95 and 2.5. Row 4 costs 1.0, and row 3 has no price
    // and fails the comparison too.
    const FilterExpression cheap = FilterExpression::parse(QStringLiteral("PRIJS > 2"), table->definition());
    struct Case {
        const char* what;
        SortOrder order;
        bool forward;
        std::optional<KeyPosition> from;
        QVariantList low, high;
        const FilterExpression* filter;
        int limit;
        std::vector<RowId> expected;
    };
    // By price the rows stand as 3 (null), 4 (1.0), 1 and 5 (both 2.5) and 2 (12.95); equal prices
    // follow the row id. A position with a row id continues from that very row. Without one it
    // covers the whole group of equal keys: false starts after the group, true at its beginning.
    // Descending turns the ids round as well, so 5 comes before 1. Sorting text by case puts
    // "Brood" before "appel"; without case it is the other way round.
    const Case cases[] = {
        {"record order", {}, true, {}, {}, {}, nullptr, 100, {1, 2, 3, 4, 5}},
        {"record order from the end", {}, false, {}, {}, {}, nullptr, 2, {5, 4}},
        {"after record 2", {}, true, KeyPosition{{}, 2, false}, {}, {}, nullptr, 100, {3, 4, 5}},
        {"by price, null first", {{Prijs}}, true, {}, {}, {}, nullptr, 3, {3, 4, 1}},
        {"after 2.5 of record 1",
         {{Prijs}},
         true,
         KeyPosition{{2.5}, 1, false},
         {},
         {},
         nullptr,
         100,
         {5, 2}},
        {"after every 2.5", {{Prijs}}, true, KeyPosition{{2.5}, {}, false}, {}, {}, nullptr, 100, {2}},
        {"from the first 2.5",
         {{Prijs}},
         true,
         KeyPosition{{2.5}, {}, true},
         {},
         {},
         nullptr,
         100,
         {1, 5, 2}},
        {"back from 2.5 of record 5",
         {{Prijs}},
         false,
         KeyPosition{{2.5}, 5, false},
         {},
         {},
         nullptr,
         100,
         {1, 4, 3}},
        {"descending", {{Prijs}, true}, true, {}, {}, {}, nullptr, 2, {2, 5}},
        {"by text", {{Omschr}}, true, {}, {}, {}, nullptr, 100, {3, 2, 5, 1, 4}},
        {"by text, any case", {{Omschr}, false, true}, true, {}, {}, {}, nullptr, 100, {3, 2, 4, 5, 1}},
        {"range 2.5 .. 2.5", {{Prijs}}, true, {}, {2.5}, {2.5}, nullptr, 100, {1, 5}},
        {"range from 2", {{Prijs}}, true, {}, {2.0}, {}, nullptr, 100, {1, 5, 2}},
        {"filter", {}, true, {}, {}, {}, &cheap, 100, {1, 2, 5}},
        {"filter and range", {{Prijs}}, false, {}, {}, {12.0}, &cheap, 100, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadRequest request;
        request.order = c.order;
        request.forward = c.forward;
        request.from = c.from;
        request.selection.low = c.low;
        request.selection.high = c.high;
        request.selection.filter = c.filter;
        request.limit = c.limit;
        EXPECT_EQ(idsOf(table->read(request)), c.expected);
        // A count knows no starting position and no limit, so it is compared just where neither
        // cuts the result short.
        if (!c.from && c.limit == 100) {
            EXPECT_EQ(table->count(c.order, request.selection), qint64(c.expected.size()));
        }
    }

    // Edits, deletes and a pack, seen by a second reader of the same file.
    auto other = openTableStorage(path, true);
    const quint64 stamp = other->changeStamp();
    table->updateRow(2, {i(2), s("Oude kaas"), 13.5, true, QDate(2024, 1, 2), i(99)});
    table->deleteRow(3);
    // A deleted row cannot be brought back by updating it.
    EXPECT_THROW(table->updateRow(3, {i(3), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}),
                 EngineError);
    // The second reader is told through its stamp that the file has changed since it last looked.
    EXPECT_NE(other->changeStamp(), stamp);
    EXPECT_FALSE(other->readRow(3).has_value());
    EXPECT_EQ(other->readRow(2)->values,
              (QVariantList{i(2), s("Oude kaas"), 13.5, true, QDate(2024, 1, 2), i(99)}));
    EXPECT_EQ(other->count({}, {}), 4);
    EXPECT_THROW(other->insertRow({i(9), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}),
                 EngineError);

    table->pack();
    // This count would include records marked as deleted, so 4 means that the record is really
    // gone.
    EXPECT_EQ(DbfFile::open(path).recordCount(), 4);
    // Row ids are not stable across a pack: the rows 1, 2, 4 and 5 move up to 1 to 4, so the
    // reader that was already open now finds KODE 4 under id 3.
    EXPECT_EQ(idsOf(other->read({})), (std::vector<RowId>{1, 2, 3, 4}));
    EXPECT_EQ(other->readRow(3)->values.at(0), i(4));
}

TEST(DbfStorage, RollbackPutsTheFileBack) {
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("kas.dbf"));
    TableDef def;
    def.fields = {{QStringLiteral("NR"), FieldType::Integer, 0, false},
                  {QStringLiteral("NAAM"), FieldType::String, 12, false}};
    createTableStorage(path, def);
    auto table = openTableStorage(path, false);
    table->insertRow({i(1), s("blijft")});

    table->beginTransaction();
    EXPECT_TRUE(table->inTransaction());
    // One insert and one change to an existing row, so the rollback has to shorten the file and
    // also restore old content.
    table->insertRow({i(2), s("weg")});
    table->updateRow(1, {i(1), s("gewijzigd")});
    table->rollback();
    EXPECT_FALSE(table->inTransaction());
    EXPECT_EQ(table->count({}, {}), 1);
    EXPECT_EQ(table->readRow(1)->values, (QVariantList{i(1), s("blijft")}));

    table->beginTransaction();
    table->insertRow({i(3), s("erbij")});
    table->commit();
    {
        auto left = openTableStorage(path, false);
        left->beginTransaction();
        left->deleteAll();
        // left goes away with its transaction open: the rows come back.
    }
    // The row from the start and the committed one. The uncommitted deleteAll was undone when
    // `left` was destroyed.
    EXPECT_EQ(table->count({}, {}), 2);
    // Hidden files are listed too, so anything a transaction puts beside the table has to be gone
    // by now.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kas.dbf")});

    table->deleteAll();
    EXPECT_EQ(table->count({}, {}), 0);
    EXPECT_EQ(table->definition().fields.size(), 2);
}

// Any single damaged byte in the header or the first record gives an error or readable values,
// never a crash.
TEST(DbfFile, DamagedBytesNeverCrash) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QByteArray good = bytesOf(makeForeignTable(dir));
    const int headerLength = quint8(good[8]) | (quint8(good[9]) << 8);
    const int recordLength = quint8(good[10]) | (quint8(good[11]) << 8);
    const QString path = dir.filePath(QStringLiteral("kapot.dbf"));
    int opened = 0, refused = 0;
    // Covers each position in the header and the first record, 225 + 51 = 276 bytes, with five
    // values each.
    for (int at = 0; at < headerLength + recordLength; ++at) {
        // Besides the two extremes these are bytes with a meaning in the format: '\r' ends the
        // field descriptions, '*' marks a deleted record and '9' is a digit that changes a number
        // unnoticed.
        for (const char b : {'\0', '\xFF', '\r', '*', '9'}) {
            QByteArray bad = good;
            bad[at] = b;
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bad);
            out.close();
            try {
                DbfFile f = DbfFile::open(path, DbfFile::Mode::ReadWrite);
                for (int r = 0; r < f.recordCount(); ++r)
                    f.writeRecord(r, f.readRecord(r));
                f.fieldDefs();
                ++opened;
            } catch (const EngineError&) {
                ++refused;
            }
        }
    }
    // Both outcomes must occur, or the loop would have tested a single path. Where a byte already
    // had the value, the file is undamaged and counts as opened.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

// The same file through the engine's cursor, as the table browser uses it.
TEST(DbfTable, BrowsesFiltersEditsAndPacksThroughTheEngine) {
    test::EngineSandbox box;
    makeForeignTable(QDir(box.folder()));
    auto t = box.table(QStringLiteral("artikel.dbf")); // the name resolves without regard to case
    t->open();
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("omschr")).asString(), QStringLiteral("Crème brûlé"));

    // Matches record 2 with 12.95 and record 3 without a price; a blank has to be asked for with
    // NULL, as it is not greater than 5.
    t->setFilter(QStringLiteral("PRIJS > 5 or PRIJS = NULL"));
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 2);
    t->first();
    EXPECT_EQ(t->fieldByName(QStringLiteral("KODE")).asInteger(), 2);
    t->edit();
    t->fieldByName(QStringLiteral("PRIJS")).setValue(1.25);
    t->post(); // leaves the filter
    // At 1.25 the record no longer matches, so it disappears from the count right after the post
    // and record 3 is left.
    EXPECT_EQ(t->recordCount(), 1);
    // A filter is parsed when it is set, so an incomplete one fails here and not at the next read.
    EXPECT_THROW(t->setFilter(QStringLiteral("PRIJS >")), EngineError);

    t->setFiltered(false);
    t->last();
    // Deletes record 3. With the one appended next the count is again 3, now for KODE 1, 2 and 7.
    t->deleteRecord();
    t->append();
    t->fieldByName(QStringLiteral("KODE")).setValue(7);
    t->fieldByName(QStringLiteral("DATUM")).setValue(QDate(2024, 3, 15));
    t->post();
    EXPECT_EQ(t->recordCount(), 3);
    t->close();

    // The table is closed first, as the pack rewrites the file under it. The kept records then
    // stand at the indexes 0 to 2, with the new one last.
    packTable(t->filePath(), box.session.get());
    DbfFile f = DbfFile::open(t->filePath());
    ASSERT_EQ(f.recordCount(), 3);
    EXPECT_EQ(f.value(1, 2), QVariant(1.25));
    EXPECT_EQ(f.value(2, 0), i(7));
    EXPECT_EQ(f.value(2, 4), QVariant(QDate(2024, 3, 15)));
}

TEST(DbfTable, CopyDeleteAndEmptyTakeTheFilesBesideTheTable) {
    test::EngineSandbox box;
    const QDir dir(box.folder());
    const QString source = makeForeignTable(dir);
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(dir.filePath(QStringLiteral("Artikel.cpg")), "1252");
    write(dir.filePath(QStringLiteral("ARTIKEL.DBT")), QByteArray(512, '\x1a'));
    // Lists the table together with the files that share its base name, in name order, so that an
    // unexpected extra one is noticed as well.
    auto files = [&](const QString& base) {
        return dir.entryList({base + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    };

    copyTable(source, box.path(QStringLiteral("Kopie.dbf")), box.session.get());
    // The companions take the new base name, and the extension in capitals becomes lower case like
    // that of the copy.
    EXPECT_EQ(
        files(QStringLiteral("Kopie")),
        (QStringList{QStringLiteral("Kopie.cpg"), QStringLiteral("Kopie.dbf"), QStringLiteral("Kopie.dbt")}));
    EXPECT_EQ(bytesOf(box.path(QStringLiteral("Kopie.cpg"))), "1252");
    auto copy = box.table(QStringLiteral("Kopie.dbf"));
    copy->open();
    EXPECT_EQ(copy->fieldByName(QStringLiteral("OMSCHR")).asString(), QStringLiteral("Crème brûlé"));
    copy->close();

    // A source without them leaves none of the old ones behind the copy.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Artikel.cpg"))));
    // Copies over the earlier result. The old Kopie.cpg has to go, because a .cpg file goes before
    // the header and would decide how the new copy is read.
    copyTable(source, box.path(QStringLiteral("Kopie.dbf")), box.session.get());
    EXPECT_EQ(files(QStringLiteral("Kopie")),
              (QStringList{QStringLiteral("Kopie.dbf"), QStringLiteral("Kopie.dbt")}));
    deleteTable(box.path(QStringLiteral("Kopie.dbf")), box.session.get());
    EXPECT_EQ(files(QStringLiteral("Kopie")), QStringList{});

    emptyTable(source, box.session.get());
    DbfFile f = DbfFile::open(source);
    EXPECT_EQ(f.recordCount(), 0); // no records left, not even ones marked deleted
    // Emptying the table keeps its structure: the six fields are still described in the header.
    EXPECT_EQ(f.nativeFields().size(), 6);
}

TEST(DbfTable, FilterOptionsApplyAsOnOtherTables) {
    test::EngineSandbox box;
    makeForeignTable(QDir(box.folder()));
    auto t = box.table(QStringLiteral("Artikel.dbf"));
    t->open();
    struct Case {
        const char* filter;
        bool caseInsensitive;
        bool noPartialCompare;
        // A star at the end matches any continuation, so 'Cr*' finds "Crème brûlé". With partial
        // comparison off the star is an ordinary character, and no text equals "Cr*". 'CR*' needs
        // the option that ignores case.
        qint64 count;
    } cases[] = {
        {"OMSCHR = 'CR*'", false, false, 0},
        {"OMSCHR = 'CR*'", true, false, 1},
        {"OMSCHR = 'Cr*'", false, false, 1},
        {"OMSCHR = 'Cr*'", false, true, 0},
    };
    // Filtering is on before the first filter is set, so each new filter and option has to take
    // effect at once on an open table.
    t->setFiltered(true);
    for (const Case& c : cases) {
        t->setFilterCaseInsensitive(c.caseInsensitive);
        t->setFilterNoPartialCompare(c.noPartialCompare);
        t->setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(t->recordCount(), c.count)
            << c.filter << " ci=" << c.caseInsensitive << " np=" << c.noPartialCompare;
    }
}
