// The Mettler master-data records (218 VAT code, 204 department or clerk) byte for byte, the field
// check that keeps a row from being sent shifted, and the TransLR run they share with the PLU export.
#include "export/mettlerzenden.h"

#include "export/driverinstellingen.h"
#include "export/pluaanroepen.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

// Compares the Mettler records with whole literal strings, so a shift of even one column fails,
// then tries the edges of the checks that tell whether a row fits. The last case builds the driver
// call for a send and the one for the PLU export and sets them side by side: they share the log
// file but differ in file names, messages and closing status.
TEST(MettlerZenden, VatRecordsRoundThePercentageOnItsDecimalValue) {
    // A record is 22 characters: 000218, the code padded with zeros to twelve, and the percentage
    // times 100 in four digits. 5.555 has no exact binary form, so plain double arithmetic can
    // land just below the half; it must still give 0556.
    const struct {
        qint64 kode;
        double percentage;
        QString verwacht;
    } gevallen[] = {
        {1, 0, "0002180000000000010000"},    {2, 9, "0002180000000000020900"},
        {3, 12.5, "0002180000000000031250"}, {4, 5.555, "0002180000000000040556"}, // half away from zero
        {5, 5.5, "0002180000000000050550"},  {6, 6.25, "0002180000000000060625"},
        {7, 21, "0002180000000000072100"},   {0, 99.99, "0002180000000000009999"},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(MettlerBtwRecord(g.kode, g.percentage), g.verwacht) << g.kode;
}

TEST(MettlerZenden, NameRecordsCutAndPadTheNameToTwenty) {
    EXPECT_EQ(MettlerNaamRecord(12, "KAAS EN ZUIVEL PRODUCTEN"), "0002040000000000012KAAS EN ZUIVEL PRODU");
    EXPECT_EQ(MettlerNaamRecord(3, "BROOD"), "0002040000000000003BROOD" + QString(15, ' '));
    EXPECT_EQ(MettlerNaamRecord(999, ""), "0002040000000000999" + QString(20, ' '));
    // Both characters of the break are dropped before the padding is measured: eleven characters
    // remain, so nine spaces fill the twenty.
    EXPECT_EQ(MettlerNaamRecord(7, "Kaas\r\nen meer"), "0002040000000000007Kaasen meer" + QString(9, ' '))
        << "a line break never splits the record";
}

TEST(MettlerZenden, ARowFitsOnlyWhereNoFieldGrows) {
    EXPECT_TRUE(MettlerBtwPast(0, 0));
    EXPECT_TRUE(MettlerBtwPast(99, 99.99));
    // The limit applies to the rounded value, not to the percentage as entered, so the check has
    // to round just as the record does.
    EXPECT_TRUE(MettlerBtwPast(1, 99.994)) << "rounds to 9999";
    EXPECT_FALSE(MettlerBtwPast(1, 99.995)) << "rounds to 10000";
    EXPECT_FALSE(MettlerBtwPast(1, 100));
    EXPECT_FALSE(MettlerBtwPast(1, -1)) << "a sign takes a column";
    EXPECT_FALSE(MettlerBtwPast(100, 9));
    EXPECT_TRUE(MettlerNaamPast(0));
    EXPECT_TRUE(MettlerNaamPast(999));
    EXPECT_FALSE(MettlerNaamPast(1000));
    // -100 is four characters wide, just like 1000, while 999 fills the room there is.
    EXPECT_FALSE(MettlerNaamPast(-100));
}

TEST(MettlerZenden, TheTransLrRunOfASendAndOfThePluExport) {
    pel::test::Sandbox sandbox;
    // The program, its work folder and both text files are expected under C:\Mettler, not under
    // this path.
    const QString pad = "C:\\Program Files\\Mettler Toledo\\LogFiles";
    const DriverAanroep a = MettlerAanroep(pad, "btw.txt", "foutbtw.txt");
    EXPECT_EQ(a.programma, "C:\\Mettler\\TransLR.exe");
    EXPECT_EQ(a.werkmap, "C:\\Mettler");
    EXPECT_EQ(a.parameters, "-iC:\\Mettler\\btw.txt -oC:\\Mettler\\foutbtw.txt");
    EXPECT_EQ(a.oudeBestanden.size(), 1);
    EXPECT_TRUE(a.oudeBestanden.value(0).endsWith("TransLR.log"));
    EXPECT_EQ(a.wacht, DriverWacht::BestandBestaat);
    // The log to wait for is the same file that is listed as old. One left from an earlier run
    // would satisfy a wait for existence at once, before this run had written anything.
    EXPECT_EQ(a.wachtBestand, a.oudeBestanden.value(0));
    EXPECT_EQ(a.titel, "C:\\Mettler\\TransLR");
    EXPECT_EQ(a.vertraagNaTitel, 1000);
    EXPECT_EQ(a.statusNaVertraagNaTitel, "controleren communicatie");
    EXPECT_EQ(a.toets, DriverToets::MettlerLog);
    EXPECT_TRUE(a.eindeCommunicatie);
    EXPECT_FALSE(a.toonIndicator);
    EXPECT_TRUE(a.opruimMelding.isEmpty() && a.succesMelding.isEmpty() && a.afgebrokenMelding.isEmpty())
        << "a send logs nothing";

    DriverInstellingen inst;
    inst.MettlerDriverPad = pad;
    const QList<DriverAanroep> plu = PluDriverAanroepen("M", {}, inst, sandbox.root());
    ASSERT_EQ(plu.size(), 1);
    EXPECT_EQ(plu[0].parameters, "-iC:\\Mettler\\plu.txt -oC:\\Mettler\\foutplu.txt");
    EXPECT_EQ(plu[0].oudeBestanden, a.oudeBestanden);
    EXPECT_FALSE(plu[0].eindeCommunicatie) << "the PLU export's check ends without the status";
    EXPECT_TRUE(plu[0].toonIndicator);
    EXPECT_EQ(plu[0].opruimMelding, "Verwijderen oude Mettler-logbestand");
    EXPECT_EQ(plu[0].succesMelding, "Plu-mutaties naar de kassa verstuurd");
    EXPECT_EQ(plu[0].afgebrokenMelding, kCommunicatieAfgebroken);
}
