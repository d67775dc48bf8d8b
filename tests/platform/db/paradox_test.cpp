// Real Paradox tables read by the engine: the tables in paradox/samples were written by the Paradox
// engine itself, paradox/TYPES.DB by pxlib (paradox/maak_types.c, with the values below); the memo
// file of the memo test is made here block by block from the documented format.
#include "dbfixture.h"
#include "platform/db/errors.h"
#include "platform/db/paradoxfile.h"
#include "platform/db/storage.h"
#include "platform/db/tablecheck.h"
#include "platform/db/tabletools.h"
#include "support/paradoxschrijver.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
#include <QFile>

using namespace pel::db;
using pel::db::test::EngineSandbox;

void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? "null" : QStringLiteral("%1(%2)").arg(v.typeName(), v.toString()).toStdString());
}

namespace {

QString fixtures() {
    return qEnvironmentVariable("PELMORA_SOURCE_DIR") + QStringLiteral("/tests/platform/db/paradox");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Copies the sample files of one table (every companion) into `folder`, writable.
void copySample(const QString& relative, const QString& folder) {
    const QFileInfo fi(fixtures() + QStringLiteral("/samples/") + relative);
    const QDir dir = fi.absoluteDir();
    for (const QString& e : dir.entryList(QDir::Files))
        if (QFileInfo(e).completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0) {
            QFile::remove(folder + u'/' + e);
            ASSERT_TRUE(QFile::copy(dir.filePath(e), folder + u'/' + e));
            QFile(folder + u'/' + e).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
}

// A hash of every file in the folder, to show that nothing was written.
QByteArray folderHash(const QString& folder) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    QDir dir(folder);
    for (const QString& e : dir.entryList({QStringLiteral("*.DB"), QStringLiteral("*.PX"), QStringLiteral("*.MB"),
                                           QStringLiteral("*.X*"), QStringLiteral("*.Y*")},
                                          QDir::Files, QDir::Name)) {
        h.addData(e.toUtf8());
        h.addData(readAll(dir.filePath(e)));
    }
    return h.result();
}

QString describe(const TableDef& def) {
    QStringList out;
    for (const FieldDef& f : def.fields)
        out << QStringLiteral("%1:%2:%3").arg(f.name, fieldTypeName(f.type)).arg(f.size);
    return out.join(u';');
}

void put32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

} // namespace

// Every sample table opens with the fields, key and row count the Paradox engine wrote, and the
// values of its first row as read by hand from the bytes.
TEST(ParadoxTables, SamplesOpenWithTheirDefinitionKeyCountAndValues) {
    struct Case {
        const char* file;
        const char* fields;
        const char* key;
        int rows;
        QVariantList first;
    };
    const QDate jan1989(1989, 1, 1);
    const Case cases[] = {
        {"CUSTOMER.DB",
         "CustNo:AutoInc:0;FirstName:String:51;LastName:String:50;EMail:String:100;Street:String:30;City:String:15;"
         "State/Prov:String:20;Zip/Postal Code:String:10;Comments:Memo:100;DateEntered:Date:0",
         "CustNo", 20,
         {1, "Luke", "Justice", "luke@fun.com", "4-976 Sugarloaf Hwy", "Santa Cruz", "CA", "94766", QVariant(),
          QDate(1996, 2, 2)}},
        {"MTDEMO/AMOUNT.DB",
         "Date:Date:0;Customer #:String:4;Total Rental Fee:Currency:0;Sales Tax Rate:Float:0;Sales Tax Amount:Currency:0;"
         "Total Order:Currency:0;Amount Paid:Currency:0;Balance Due:Currency:0;Store State:String:2;Customer State:String:2",
         "Date;Customer #", 50, {jan1989, "1332", 3.5, 5.0, 0.17, 3.67, 3.67, 0.0, "NV", "CA"}},
        {"MTDEMO/CUSTOMER.DB",
         "Customer #:String:4;Last Name:String:15;First Name:String:15;Address:String:30;City:String:15;"
         "Customer State:String:2;Zip:String:10;Phone:String:12;Credit Card #:String:20;Open Balance:Currency:0;"
         "Notes:String:240;X:String:1",
         "Customer #", 28,
         {"1015", "Elkins", "Eugene", "2209 Purisma Creek Rd", "San Gregorio", "CA", "94141", "415-323-9701",
          "1234-5678-9012-3456", 0.0, QVariant(), "X"}},
        {"MTDEMO/EMPLOYEE.DB", "Store #:String:2;Employee #:Smallint:0;Employee Name:String:20", "Store #;Employee #", 21,
         {"A", 1, "Cynthia Elkins"}},
        {"MTDEMO/FILMS.DB",
         "Film #:String:5;Film Title:String:30;# in Stock:Smallint:0;Actors:String:20;Category:String:9;Year:Float:0;"
         "Rating:String:2;Rental Fee:Currency:0;# of Copies:Smallint:0",
         "Film #", 36, {"A1001", "It Happened One Night", 15, "C.Gable,C.Colbert", "Classics", 1934.0, "G", 2.0, 20}},
        {"MTDEMO/KRENTAL.DB",
         "Date:Date:0;Customer #:String:4;Line #:Float:0;Film #:String:5;Film Title:String:30;Rental Fee:Currency:0;"
         "Category:String:9;City:String:15;Date Returned:Date:0",
         "Date;Customer #;Line #", 198,
         {jan1989, "1332", 1.0, "B1406", "The Blob", 1.5, "Sci-Fi", "San Bruno", QDate(1989, 1, 9)}},
        {"MTDEMO/PAYMENT.DB", "Date:Date:0;Customer #:String:4;Method of Payment:String:8;Amount of Payment:Currency:0",
         "Date;Customer #;Method of Payment", 54, {jan1989, "1332", "Visa", 3.67}},
        {"MTDEMO/RENTAL.DB",
         "Date:Date:0;Customer #:String:4;Film #:String:5;Film Title:String:30;Rental Fee:Currency:0;Category:String:9;"
         "City:String:15;Date Returned:Date:0",
         "Date;Customer #;Film #", 198,
         {jan1989, "1332", "B1406", "The Blob", 1.5, "Sci-Fi", "San Bruno", QDate(1989, 1, 9)}},
        {"MTDEMO/STORE.DB", "Store #:String:2;Store Name:String:30;Store City:String:20;Store State:String:2", "Store #", 4,
         {"A", "Video Village", "San Mateo", "CA"}},
        {"MTDEMO/TAXRATE.DB", "Store State:String:2;Customer State:String:2;Sales Tax Rate:Float:0",
         "Store State;Customer State", 9, {"CA", "CA", 6.5}},
        {"MTDEMO/VIDORDER.DB",
         "Date:Date:0;Customer #:String:4;Time:String:6;Store #:String:2;Store State:String:2;Customer State:String:2;"
         "Total Amount Due:Currency:0;Sales Tax Rate:Float:0;Dummy 2:String:1;Dummy 3:String:1;Dummy 4:String:1",
         "Date;Customer #", 50, {jan1989, "1332", "06:30P", "B", "NV", "CA", 3.5, 5.0, QVariant(), QVariant(), QVariant()}},
    };
    EngineSandbox sb;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        copySample(QString::fromLatin1(c.file), sb.folder());
        const QString path = sb.path(QFileInfo(QString::fromLatin1(c.file)).fileName());
        const QByteArray before = folderHash(sb.folder());
        auto storage = openTableStorage(path, false);
        EXPECT_TRUE(storage->readOnly());
        const TableDef& def = storage->definition();
        EXPECT_EQ(describe(def), QString::fromLatin1(c.fields));
        ASSERT_NE(def.primaryIndex(), nullptr);
        EXPECT_EQ(def.primaryIndex()->fields.join(u';'), QString::fromLatin1(c.key));
        EXPECT_EQ(storage->count({}, {}), c.rows);
        ReadRequest first;
        first.limit = 1;
        const QList<StoredRow> rows = storage->read(first);
        ASSERT_EQ(rows.size(), 1);
        ASSERT_EQ(rows[0].values.size(), c.first.size());
        for (qsizetype i = 0; i < c.first.size(); ++i) {
            const QVariant& want = c.first[i];
            const QVariant& got = rows[0].values[i];
            if (want.typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), want.toDouble(), 1e-9) << def.fields[i].name.toStdString();
            else
                EXPECT_EQ(got, want) << def.fields[i].name.toStdString();
        }
        // Every row reads, the key order holds, and nothing was written.
        ReadRequest all;
        all.order.fields = {0};
        all.limit = 100000;
        const QList<StoredRow> ordered = storage->read(all);
        EXPECT_EQ(ordered.size(), c.rows);
        for (qsizetype i = 1; i < ordered.size(); ++i)
            EXPECT_LE(compareValues(ordered[i - 1].values[0], ordered[i].values[0]), 0);
        storage.reset();
        EXPECT_EQ(folderHash(sb.folder()), before);
        for (const QString& e : QDir(sb.folder()).entryList(QDir::Files))
            if (!e.startsWith(u"PELMORA"))
                QFile::remove(sb.path(e));
    }
}

// The secondary index of CUSTOMER is listed under its field's name.
TEST(ParadoxTables, SecondaryIndexListedWithItsField) {
    EngineSandbox sb;
    copySample(QStringLiteral("CUSTOMER.DB"), sb.folder());
    const TableDef def = readTableDef(sb.path(QStringLiteral("customer.db")));
    ASSERT_EQ(def.indexes.size(), 2);
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_EQ(def.indexes[1].name, QStringLiteral("City"));
    EXPECT_EQ(def.indexes[1].fields, QStringList{QStringLiteral("City")});
}

// A table written by pxlib with every type it writes, empty fields, a Windows-1252 text.
TEST(ParadoxTables, EveryTypeAndEmptyFieldsFromATableOfAnotherWriter) {
    EngineSandbox sb;
    ASSERT_TRUE(QFile::copy(fixtures() + QStringLiteral("/TYPES.DB"), sb.path(QStringLiteral("TYPES.DB"))));
    auto storage = openTableStorage(sb.path(QStringLiteral("TYPES.DB")), true);
    EXPECT_EQ(describe(storage->definition()),
              QStringLiteral("Kode:Integer:0;Naam:String:20;Actief:Boolean:0;Tijd:Time:0;Moment:DateTime:0;"
                             "Bedrag:BCD:2;Ruw:Bytes:4;Klein:Smallint:0;Datum:Date:0;Prijs:Currency:0"));
    EXPECT_EQ(storage->definition().primaryIndex(), nullptr);
    ReadRequest all;
    const QList<StoredRow> rows = storage->read(all);
    ASSERT_EQ(rows.size(), 3);
    const QTime t(13, 45, 30, 250);
    const QVariantList want[] = {
        {7, QStringLiteral("Cr\u00e8me"), true, t, QDateTime(QDate(2024, 1, 1), t), -1234.56, QByteArray("\x01\x02\x03\x04"),
         -5, QDate(2024, 1, 1), 12.95},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant()},
        // Zero, false and midnight are values, not empty fields.
        {0, QStringLiteral("x"), false, QTime(0, 0), QVariant(), 0.07, QVariant(), 0, QVariant(), -3.5},
    };
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 10; ++f) {
            SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(r).arg(f).toStdString());
            const QVariant& got = rows[r].values[f];
            if (want[r][f].typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), want[r][f].toDouble(), 1e-9);
            else if (want[r][f].isNull())
                EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            else
                EXPECT_EQ(got, want[r][f]);
        }
}

// Memos from the .MB file: one in a block shared by small memos, one in a block of its own, one
// that fits the record's leader; in the table's code page.
TEST(ParadoxTables, MemosComeFromTheMemoFile) {
    QByteArray db = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.DB"));
    QByteArray mb = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.MB"));
    ASSERT_EQ(mb.size(), 4096);
    const int recordSize = 394, memoAt = 280, leader = 100;
    const qsizetype firstRecord = 0x800 + 6;
    const auto setMemo = [&](int record, const QByteArray& lead, quint32 offset, quint32 length) {
        const qsizetype at = firstRecord + qsizetype(record) * recordSize + memoAt;
        for (int i = 0; i < leader; ++i)
            db[at + i] = i < lead.size() ? lead[i] : '\0';
        put32(db, at + leader, offset);
        put32(db, at + leader + 4, length);
    };
    // A shared block at 4096: entry 0 holds 20 bytes from byte 336 (unit 21).
    const QByteArray small = "Vaste klant, caf\xE9 18";
    QByteArray shared(4096, '\0');
    shared[0] = 3;
    shared[1] = 1;
    shared[12] = 21;
    shared[13] = 2;
    shared.replace(336, small.size(), small);
    // A block of its own at 8192: two pieces of 4 KB, 5000 bytes.
    QByteArray big(8192, '\0');
    const QByteArray text = QByteArray(4999, 'a') + 'z';
    big[0] = 2;
    big[1] = 2;
    put32(big, 3, quint32(text.size()));
    big.replace(9, text.size(), text);
    mb += shared + big;
    setMemo(0, small.left(leader), 4096 | 0, quint32(small.size()));
    setMemo(1, text.left(leader), 8192 | 0xFF, quint32(text.size()));
    setMemo(2, "Kort", 0, 4);

    ParadoxFile file = ParadoxFile::fromBytes({QStringLiteral("CUSTOMER.DB"), db, std::nullopt, mb, {}}, 437);
    EXPECT_EQ(file.value(0, 8), QVariant(QStringLiteral("Vaste klant, caf\u00e9 18")));
    EXPECT_EQ(file.value(1, 8), QVariant(QString::fromLatin1(text)));
    EXPECT_EQ(file.value(2, 8), QVariant(QStringLiteral("Kort")));
    EXPECT_TRUE(file.value(3, 8).isNull());
    EXPECT_FALSE(file.notices().isEmpty()); // the .PX was not given

    // A pointer past the file, or to a block of another kind, is a fault of the memo, named.
    setMemo(3, "x", 65536 | 0xFF, 300);
    setMemo(4, "y", 8192 | 3, 300);
    ParadoxFile bad = ParadoxFile::fromBytes({QStringLiteral("CUSTOMER.DB"), db, std::nullopt, mb, {}}, 437);
    for (int r : {3, 4}) {
        try {
            bad.value(r, 8);
            ADD_FAILURE() << "no error for record " << r;
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("CUSTOMER.MB"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Comments"))) << e.message().toStdString();
        }
    }
}

// A Paradox 3 table names no code page: its texts are read in the configured one (437 by default).
TEST(ParadoxTables, TextsOfAParadox3TableInTheConfiguredCodePage) {
    QByteArray db = readAll(fixtures() + QStringLiteral("/samples/MTDEMO/STORE.DB"));
    const QByteArray head = db.left(db.indexOf("Video Village"));
    db[head.size()] = char(0x82); // "V" becomes é in 437 and 850, ‚ in 1252
    ParadoxFile dos = ParadoxFile::fromBytes({QStringLiteral("STORE.DB"), db, std::nullopt, {}, {}}, 437);
    EXPECT_EQ(dos.codePage(), 437);
    EXPECT_EQ(dos.value(0, 1), QVariant(QStringLiteral("\u00e9ideo Village")));
    ParadoxFile win = ParadoxFile::fromBytes({QStringLiteral("STORE.DB"), db, std::nullopt, {}, {}}, 1252);
    EXPECT_EQ(win.value(0, 1), QVariant(QStringLiteral("\u201aideo Village")));

    // Through the engine, with the code page of its configuration.
    EngineSandbox sb;
    writeAll(sb.path(QStringLiteral("STORE.DB")), db);
    auto t = sb.table(QStringLiteral("store.db"));
    t->open();
    EXPECT_EQ(t->fieldByName(QStringLiteral("Store Name")).asString(), QStringLiteral("\u00e9ideo Village"));
}

// Bad input: each a Dutch error that names the file and the fault, never a crash or a wrong value.
TEST(ParadoxTables, BadInputIsRefusedWithTheFileAndTheFault) {
    const QByteArray good = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.DB"));
    const QByteArray mb = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.MB"));
    const QByteArray px = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.PX"));
    const auto patched = [&](qsizetype at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray db;
        std::optional<QByteArray> px, mb;
        const char* fault; // a piece of the message
        const char* file;  // the file it names
    };
    const Case cases[] = {
        {"truncated", good.left(6000), px, mb, "afgekapt", "CUSTOMER.DB"},
        {"header only", good.left(40), px, mb, "afgekapt", "CUSTOMER.DB"},
        {"record count", patched(0x06, QByteArray("\x15\0\0\0", 4)), px, mb, "20", "CUSTOMER.DB"},
        {"huge record count", patched(0x06, QByteArray("\xff\xff\xff\x7f", 4)), px, mb, "records", "CUSTOMER.DB"},
        {"block size", patched(0x05, QByteArray("\x40", 1)), px, mb, "blokgrootte", "CUSTOMER.DB"},
        {"block count in a block", patched(0x804, QByteArray("\xff\x7f", 2)), px, mb, "blok 1", "CUSTOMER.DB"},
        {"block chain loops", patched(0x1000, QByteArray("\x01\0", 2)), px, mb, "keten", "CUSTOMER.DB"},
        {"record size", patched(0x00, QByteArray("\x8b\x01", 2)), px, mb, "recordlengte", "CUSTOMER.DB"},
        {"encrypted", patched(0x5C, QByteArray("\x12\x34\x56\x78", 4)), px, mb, "versleuteld", "CUSTOMER.DB"},
        {"unknown code page", patched(0x6A, QByteArray("\x34\x12", 2)), px, mb, "codetabel 4660", "CUSTOMER.DB"},
        {"long field name", patched(0x1C3, QByteArray("_FirstName_LastName_", 20)), px, mb, "langer dan 25", "CUSTOMER.DB"},
        {"unknown field type", patched(0x78, QByteArray("\x30", 1)), px, mb, "onbekend type", "CUSTOMER.DB"},
        {"memo file missing", good, px, std::nullopt, "CUSTOMER.MB", "ontbreekt"},
        {"memo file damaged", good, px, QByteArray(4096, '\x07'), "CUSTOMER.MB", "beschadigd"},
        {"memo file truncated", good, px, mb.left(100), "CUSTOMER.MB", "afgekapt"},
        {"index damaged", good, QByteArray(px).replace(4, 1, "\x02"), mb, "CUSTOMER.PX", "beschadigd"},
        {"index of another key", good, QByteArray(px).replace(0x58, 1, "\x01"), mb, "CUSTOMER.PX", "sleutelveld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParadoxFile f = ParadoxFile::fromBytes({QStringLiteral("CUSTOMER.DB"), c.db, c.px, c.mb, {}}, 437);
            for (qint64 r = 0; r < f.rowCount(); ++r)
                f.row(r);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.fault))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.file))) << e.message().toStdString();
        }
    }

    // Through the engine: a .DB that is neither kind, and two tables whose names differ in case.
    EngineSandbox sb;
    writeAll(sb.path(QStringLiteral("Vreemd.DB")), QByteArray(3000, 'q'));
    try {
        openTableStorage(sb.path(QStringLiteral("Vreemd.DB")), true);
        ADD_FAILURE() << "a foreign file opened";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Vreemd.DB"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("geen tabel"))) << e.message().toStdString();
    }
    copySample(QStringLiteral("CUSTOMER.DB"), sb.folder());
    ASSERT_TRUE(QFile::copy(sb.path(QStringLiteral("CUSTOMER.DB")), sb.path(QStringLiteral("customer.db"))));
    try {
        openTableStorage(sb.path(QStringLiteral("CUSTOMER.DB")), true);
        ADD_FAILURE() << "two tables of one name opened";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("customer.db"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("hoofdletters"))) << e.message().toStdString();
    }
}

// A keyed table without its .PX opens in the order of its blocks, with a notice.
TEST(ParadoxTables, MissingPrimaryIndexOpensWithANotice) {
    EngineSandbox sb;
    copySample(QStringLiteral("MTDEMO/FILMS.DB"), sb.folder());
    QFile::remove(sb.path(QStringLiteral("FILMS.PX")));
    auto t = sb.table(QStringLiteral("FILMS.DB"));
    t->open();
    EXPECT_EQ(t->recordCount(), 36);
    ASSERT_EQ(t->notices().size(), 1);
    EXPECT_TRUE(t->notices().front().contains(QStringLiteral("FILMS.PX")));
}

// Cursors work on a Paradox table as on the others: order, range, filter, FindKey, Locate, count.
TEST(ParadoxTables, CursorsRangesFiltersAndSearches) {
    EngineSandbox sb;
    copySample(QStringLiteral("MTDEMO/FILMS.DB"), sb.folder());
    copySample(QStringLiteral("MTDEMO/EMPLOYEE.DB"), sb.folder());
    auto films = sb.table(QStringLiteral("films.db"));
    films->open();
    EXPECT_EQ(films->recordCount(), 36);
    ASSERT_TRUE(films->findKey({QStringLiteral("A1001")}));
    EXPECT_EQ(films->fieldByName(QStringLiteral("Film Title")).asString(), QStringLiteral("It Happened One Night"));
    EXPECT_FALSE(films->findKey({QStringLiteral("Z9999")}));
    ASSERT_TRUE(films->locate(QStringLiteral("Film Title"), QStringLiteral("The Blob")));
    EXPECT_EQ(films->fieldByName(QStringLiteral("Film #")).asString(), QStringLiteral("B1406"));

    // A range on the key, read both ways.
    films->setRange({QStringLiteral("B")}, {QStringLiteral("BZ")});
    QStringList forward;
    for (films->first(); !films->eof(); films->next())
        forward << films->fieldByName(QStringLiteral("Film #")).asString();
    EXPECT_EQ(films->recordCount(), forward.size());
    ASSERT_FALSE(forward.isEmpty());
    for (const QString& k : forward)
        EXPECT_TRUE(k.startsWith(u'B')) << k.toStdString();
    QStringList backward;
    for (films->last(); !films->bof(); films->prior())
        backward.prepend(films->fieldByName(QStringLiteral("Film #")).asString());
    EXPECT_EQ(backward, forward);
    films->cancelRange();

    // A filter, and an order of another field.
    films->setFilter(QStringLiteral("Category = 'Classics'"));
    films->setFiltered(true);
    const qint64 classics = films->recordCount();
    EXPECT_GT(classics, 0);
    EXPECT_LT(classics, 36);
    for (films->first(); !films->eof(); films->next())
        EXPECT_EQ(films->fieldByName(QStringLiteral("Category")).asString(), QStringLiteral("Classics"));
    films->setFiltered(false);
    films->setIndexFieldNames(QStringLiteral("Film Title"));
    QString previous;
    int n = 0;
    for (films->first(); !films->eof(); films->next(), ++n) {
        const QString title = films->fieldByName(QStringLiteral("Film Title")).asString();
        EXPECT_LE(previous.compare(title), 0);
        previous = title;
    }
    EXPECT_EQ(n, 36);

    // A key of two fields: a range on the first.
    auto staff = sb.table(QStringLiteral("EMPLOYEE.DB"));
    staff->open();
    staff->setRange({QStringLiteral("B")}, {QStringLiteral("B")});
    for (staff->first(); !staff->eof(); staff->next())
        EXPECT_EQ(staff->fieldByName(QStringLiteral("Store #")).asString(), QStringLiteral("B"));
    EXPECT_GT(staff->recordCount(), 0);
    staff->cancelRange();
    ASSERT_TRUE(staff->findKey({QStringLiteral("A"), 1}));
    EXPECT_EQ(staff->fieldByName(QStringLiteral("Employee Name")).asString(), QStringLiteral("Cynthia Elkins"));
}

// A keyed table of CUSTOMER's fields much larger than the pieces the reader keeps of a file: blocks of
// one to five records (the key CustNo, LastName "Naam <key>"), chained in the order given (places
// of the blocks in the file, from 0), the keys rising along the chain or falling.
struct BigTable {
    QByteArray db;
    qint64 rows = 0;
};

BigTable bigCustomerTable(const std::vector<int>& chain, bool keysRise) {
    const QByteArray sample = readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.DB"));
    const int headerSize = quint8(sample[2]) | quint8(sample[3]) << 8;
    const int blockSize = quint8(sample[5]) * 1024;
    const int recordSize = quint8(sample[0]) | quint8(sample[1]) << 8;
    const int blocks = int(chain.size());
    BigTable t;
    for (int b = 0; b < blocks; ++b)
        t.rows += 1 + b % 5;
    t.db = sample.left(headerSize) + QByteArray(qsizetype(blocks) * blockSize, '\0');
    put32(t.db, 0x06, quint32(t.rows));
    t.db[0x0C] = char(blocks & 0xFF);
    t.db[0x0D] = char(blocks >> 8);
    t.db[0x0E] = char((chain.front() + 1) & 0xFF);
    t.db[0x0F] = char((chain.front() + 1) >> 8);
    qint64 key = keysRise ? 1 : t.rows;
    for (int i = 0; i < blocks; ++i) {
        const qsizetype at = headerSize + qsizetype(chain[size_t(i)]) * blockSize;
        const int next = i + 1 < blocks ? chain[size_t(i + 1)] + 1 : 0;
        const int count = 1 + i % 5;
        t.db[at] = char(next & 0xFF);
        t.db[at + 1] = char(next >> 8);
        const int last = (count - 1) * recordSize;
        t.db[at + 4] = char(last & 0xFF);
        t.db[at + 5] = char(last >> 8);
        for (int r = 0; r < count; ++r, key += keysRise ? 1 : -1) {
            const qsizetype rec = at + 6 + qsizetype(r) * recordSize;
            const quint32 flipped = quint32(key) ^ 0x80000000u;
            for (int k = 0; k < 4; ++k)
                t.db[rec + k] = char(flipped >> (24 - 8 * k) & 0xFF);
            const QByteArray name = "Naam " + QByteArray::number(key);
            t.db.replace(rec + 55, name.size(), name);
        }
    }
    return t;
}

// A table of some megabytes, read from its file in pieces: every row comes in key order whether
// the blocks are chained in file order, backwards through the file, or hold the keys falling; a
// page from any key, the next page from a row either way and the last rows read backwards come
// right, across the pieces.
TEST(ParadoxTables, ALargeTableReadsInKeyOrderAcrossThePiecesOfItsFile) {
    constexpr int kBlocks = 1500; // 3 MB of 2 KB blocks
    std::vector<int> forward(kBlocks), backward(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        forward[size_t(i)] = i;
        backward[size_t(i)] = kBlocks - 1 - i;
    }
    struct Case {
        const char* what;
        std::vector<int> chain;
        bool keysRise;
    };
    const Case cases[] = {
        {"blocks in file order", forward, true},
        {"blocks chained backwards through the file", backward, true},
        {"keys falling along the chain", forward, false},
    };
    EngineSandbox sb;
    const QString path = sb.path(QStringLiteral("GROOT.DB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BigTable t = bigCustomerTable(c.chain, c.keysRise);
        writeAll(path, t.db);
        writeAll(sb.path(QStringLiteral("GROOT.MB")), readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.MB")));
        auto storage = openTableStorage(path, true);
        ASSERT_EQ(storage->count({}, {}), t.rows);

        SortOrder byKey;
        byKey.fields = {0};
        ReadRequest all;
        all.order = byKey;
        all.limit = int(t.rows) + 1;
        const QList<StoredRow> rows = storage->read(all);
        ASSERT_EQ(rows.size(), t.rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].values[0], QVariant(qint64(i + 1))) << i;
            ASSERT_EQ(rows[i].values[2], QStringLiteral("Naam %1").arg(i + 1)) << i;
        }
        for (const qint64 key : {qint64(1), t.rows / 3, t.rows / 2 + 7, t.rows - 2}) {
            ReadRequest from;
            from.order = byKey;
            from.from = KeyPosition{{key}, std::nullopt, true};
            from.limit = 3;
            const QList<StoredRow> page = storage->read(from);
            ASSERT_EQ(page.size(), std::min<qint64>(3, t.rows - key + 1)) << key;
            for (qsizetype i = 0; i < page.size(); ++i)
                EXPECT_EQ(page[i].values[2], QStringLiteral("Naam %1").arg(key + i)) << key;
        }
        // The next page from a row read, as a cursor asks for it, both ways.
        for (const qsizetype i : {qsizetype(0), rows.size() / 2, rows.size() - 2}) {
            for (const bool forward : {true, false}) {
                ReadRequest next;
                next.order = byKey;
                next.from = KeyPosition{{rows[i].values[0]}, rows[i].id, false};
                next.forward = forward;
                next.limit = 2;
                const QList<StoredRow> page = storage->read(next);
                const qsizetype want = forward ? std::min<qsizetype>(2, rows.size() - 1 - i) : std::min<qsizetype>(2, i);
                ASSERT_EQ(page.size(), want) << i;
                for (qsizetype j = 0; j < page.size(); ++j)
                    EXPECT_EQ(page[j].id, rows[forward ? i + 1 + j : i - 1 - j].id) << i;
            }
        }
        ReadRequest last;
        last.order = byKey;
        last.forward = false;
        last.limit = 2;
        const QList<StoredRow> end = storage->read(last);
        ASSERT_EQ(end.size(), 2);
        EXPECT_EQ(end[0].values[0], QVariant(t.rows));
        EXPECT_EQ(end[1].values[0], QVariant(t.rows - 1));
    }
}

// A table file that another program cuts short while it is open: reading the rows that are gone
// (beyond the pieces still kept) gives the engine's error, not a fault of the process.
TEST(ParadoxTables, AFileCutShortWhileOpenGivesAnError) {
    EngineSandbox sb;
    std::vector<int> chain(1500);
    for (int i = 0; i < 1500; ++i)
        chain[size_t(i)] = i;
    const QString path = sb.path(QStringLiteral("GROOT.DB"));
    writeAll(path, bigCustomerTable(chain, true).db);
    writeAll(sb.path(QStringLiteral("GROOT.MB")), readAll(fixtures() + QStringLiteral("/samples/CUSTOMER.MB")));
    ParadoxFile file = ParadoxFile::open(path, 437);
    ASSERT_TRUE(QFile::resize(path, 4096));
    try {
        for (qint64 r = 0; r < file.rowCount(); ++r)
            file.row(r);
        ADD_FAILURE() << "rows read from a file that no longer holds them";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("GROOT.DB"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("afgekapt"))) << e.message().toStdString();
    }
}

// Every write gives the read-only message and changes no byte of the files.
TEST(ParadoxTables, WritesAreRefusedAndChangeNoByte) {
    EngineSandbox sb;
    copySample(QStringLiteral("CUSTOMER.DB"), sb.folder());
    const QString path = sb.path(QStringLiteral("CUSTOMER.DB"));
    const QByteArray before = folderHash(sb.folder());
    const QString message = QStringLiteral("CUSTOMER.DB is een Paradox-tabel en kan alleen worden gelezen");
    const auto refused = [&](const char* what, const std::function<void()>& write) {
        SCOPED_TRACE(what);
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.message(), message);
        }
    };
    {
        auto t = sb.table(QStringLiteral("CUSTOMER.DB"));
        t->open();
        EXPECT_FALSE(t->canModify());
        refused("edit", [&] { t->edit(); });
        refused("append", [&] { t->append(); });
        refused("delete", [&] { t->deleteRecord(); });
    }
    refused("empty", [&] { emptyTable(path); });
    refused("pack", [&] { packTable(path); });
    refused("repair", [&] { repairTable(path); });
    EXPECT_EQ(folderHash(sb.folder()), before);
    EXPECT_TRUE(checkTable(path).isEmpty());
}

// Copied into a table of the system's own (the update tool's way), every row and value comes over.
TEST(ParadoxTables, CopyMakesATableOfOurOwnWithEveryRow) {
    EngineSandbox sb;
    copySample(QStringLiteral("MTDEMO/KRENTAL.DB"), sb.folder());
    const QString copy = sb.path(QStringLiteral("Kopie.db"));
    copyTable(sb.path(QStringLiteral("KRENTAL.DB")), copy);
    EXPECT_FALSE(isParadoxTable(copy));
    auto from = openTableStorage(sb.path(QStringLiteral("KRENTAL.DB")), true);
    auto to = openTableStorage(copy, true);
    EXPECT_EQ(describe(to->definition()), describe(from->definition()));
    ReadRequest all;
    all.limit = 1000;
    all.order.fields = {0, 1, 2};
    const QList<StoredRow> a = from->read(all), b = to->read(all);
    ASSERT_EQ(a.size(), 198);
    ASSERT_EQ(b.size(), 198);
    for (int i = 0; i < 198; ++i)
        EXPECT_EQ(compactRow(a[i].values), compactRow(b[i].values)) << i;
}

// The kB of the file that this process holds resident through its mappings (/proc/self/smaps).
static long residentVan(const QString& pad) {
    QFile f("/proc/self/smaps");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    long kb = 0;
    bool inBestand = false;
    const QByteArray naam = QFile::encodeName(QFileInfo(pad).canonicalFilePath());
    for (const QByteArray& regel : f.readAll().split('\n')) {
        if (!regel.isEmpty() && std::isxdigit(uchar(regel[0])) && regel.contains('-'))
            inBestand = regel.endsWith(naam);
        else if (inBestand && regel.startsWith("Rss:"))
            kb += regel.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return kb;
}

// A large table read from end to end holds no more of its file in memory than the last few
// megabytes read: opening it walks every block, and a scan reads every row.
TEST(ParadoxTables, EenGroteTabelHoudtZijnBestandNietInHetGeheugen) {
    QTemporaryDir dir;
    const QString pad = dir.path() + "/GROOT.DB";
    {
        pel::test::ParadoxSchrijver s(pad, {{"Nr", pel::test::ParadoxSchrijver::Soort::Long},
                                            {"Tekst", pel::test::ParadoxSchrijver::Soort::Alpha, 60}},
                                      1252, 32);
        for (int i = 0; i < 400000; ++i)
            s.voegToe({i, "regel"});
        s.sluit();
    }
    ASSERT_GT(QFileInfo(pad).size(), 20 << 20);
    auto t = openTableStorage(pad, true);
    EXPECT_LT(residentVan(pad), 9 * 1024) << "after the walk over the blocks";
    ReadRequest r;
    r.limit = 1000;
    qint64 rijen = 0;
    long hoogste = 0;
    std::vector<QVariant> waarden;
    std::vector<RowId> ids;
    while (const int n = t->readValues(r, waarden, ids)) {
        rijen += n;
        r.from = KeyPosition{{}, ids.back(), false};
        hoogste = std::max(hoogste, residentVan(pad));
    }
    EXPECT_EQ(rijen, 400000);
    EXPECT_LT(hoogste, 10 * 1024) << "during the scan";
}
