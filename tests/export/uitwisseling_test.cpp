// The encodings and framings shared by every exchange record, the VAT and unit codes per make,
// the label-text split and the exchange-file writer, as tables of cases.
#include "export/uitwisseling.h"

#include "export/kassamerken.h"
#include "export/pluartikel.h"

#include "platform/text/textfile.h"
#include "support/files.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <limits>

namespace {

using pel::text::Decimal;

TEST(Uitwisseling, ZeroPatternsMoneyAndFlags) {
    struct Geval {
        QString patroon;
        Decimal waarde;
        QString verwacht;
    } gevallen[] = {
        {"0000", Decimal::fromString("7"), "0007"},
        {"0000", Decimal::fromString("12345"), "12345"}, // grows past its width
        {"00", Decimal::fromString("-5"), "-05"},        // a minus before the padded digits
        {"00", Decimal::fromString("2.5"), "03"},        // halves away from zero
        {"00", Decimal::fromString("-2.5"), "-03"},
        {"00", Decimal::fromString("2.49"), "02"},
        {"0", Decimal::fromString("42"), "42"},
        {"0", Decimal::fromString("0"), "0"},
        {"000000", Decimal::fromString("0.5"), "000001"},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(NulPatroon(g.patroon, g.waarde), g.verwacht) << g.patroon.toStdString() << " "
                                                                << g.waarde.toString().toStdString();
    EXPECT_EQ(Centen("000000", 12.35), "001235");
    EXPECT_EQ(Centen("0", 0.29), "29");      // no binary rounding: 0.29 * 100 is 28.999... as a double
    EXPECT_EQ(Centen("0", 1.005), "101");    // 100.5 cents, half away from zero
    EXPECT_EQ(Centen("0000", -5), "-0500");
    EXPECT_EQ(Centen("0", 1234567.1), "123456710");
    EXPECT_EQ(Vlag(true), "1");
    EXPECT_EQ(Vlag(false), "0");
}

// A whole number in a zero pattern, appended to a text, is what NulPatroon makes of it as a
// decimal: padded, grown past the pattern, with a minus before the zeros.
TEST(Uitwisseling, WholeNumbersInZeroPatternsAsDecimals) {
    const char* const patronen[] = {"0", "00", "0000", "000000", "0000000000000"};
    const qint64 waarden[] = {0,       7,       -5,          42,       -42,
                              12345,   999999,  -1000000,    8711234567890LL,
                              std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const char* patroon : patronen)
        for (const qint64 waarde : waarden) {
            SCOPED_TRACE(std::string(patroon) + " " + std::to_string(waarde));
            const QString verwacht = NulPatroon(QLatin1StringView(patroon), Decimal::fromUnits(waarde, 0));
            QString tekst = "x";
            pluveld::nul(tekst, patroon, waarde);
            EXPECT_EQ(tekst, "x" + verwacht);
        }
}

TEST(Uitwisseling, FixedWidthTextsSpatiesAndLinkerDeel) {
    EXPECT_EQ(Spaties(3), "   ");
    EXPECT_EQ(Spaties(0), "");
    EXPECT_EQ(Spaties(-4), "");
    EXPECT_EQ(LinkerDeel("Kaas", 2), "Ka");
    EXPECT_EQ(LinkerDeel("Kaas", 10), "Kaas");
    EXPECT_EQ(LinkerDeel("Kaas", -1), "");
    const QString lang(35, 'x');
    EXPECT_EQ(VasteTekst(lang, 30), QString(30, 'x'));
    EXPECT_EQ(VasteTekst("Ham", 30), "Ham" + QString(27, ' '));
    EXPECT_EQ(VasteTekst("", 0), "");
}

TEST(Uitwisseling, VatUnitAndNegativePluCodesPerMake) {
    struct Geval {
        const KassaMerk& merk;
        QStringList btw;      // low, high, zero
        QString gewicht, stuks;
        QString negJ, negKleineJ; // unit code of a negative PLU with "J" and with "j" (pieces)
    } gevallen[] = {
        {kassamerk::DigiOud(), {"1", "2", "3"}, "0", "1", "1", "1"},
        {kassamerk::DigiNieuw(), {"01", "02", "03"}, "0", "1", "1", "1"},
        {kassamerk::Mx100(), {"1", "2", "3"}, "0", "1", "1", "1"},
        {kassamerk::Bizerba(), {"1", "2", "3"}, "0", "1", "2", "1"},
        {kassamerk::Weda(), {"01", "02", "03"}, "0", "1", "3", "3"},
        {kassamerk::Tec(), {"01", "02", "03"}, "00", "01", "03", "01"},
        {kassamerk::Maxima(), {"1", "2", "0"}, "1", "2", "3", "2"},
        {kassamerk::Mettler(), {"0", "1", "2"}, "0000", "0001", "0001", "0001"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(&g - gevallen);
        EXPECT_EQ(BtwCode(g.merk, "L"), g.btw[0]);
        EXPECT_EQ(BtwCode(g.merk, "H"), g.btw[1]);
        EXPECT_EQ(BtwCode(g.merk, "N"), g.btw[2]);
        for (const QString& laag : {QString(), QString("h"), QString("n"), QString("X")})
            EXPECT_EQ(BtwCode(g.merk, laag), g.btw[0]) << laag.toStdString();
        EXPECT_EQ(EenheidCode(g.merk, "kg", "N"), g.gewicht);
        EXPECT_EQ(EenheidCode(g.merk, "Stuks", "N"), g.gewicht); // exactly "stuks" means pieces
        EXPECT_EQ(EenheidCode(g.merk, "stuks", "N"), g.stuks);
        EXPECT_EQ(EenheidCode(g.merk, "stuks", "J"), g.negJ);
        EXPECT_EQ(EenheidCode(g.merk, "stuks", "j"), g.negKleineJ);
    }
    // Own flags: J and j; Mettler's sign: J only; its preset adds 2.
    EXPECT_TRUE(IsNegPlu(kassamerk::DigiOud(), "j"));
    EXPECT_FALSE(IsNegPlu(kassamerk::Mx100(), "N"));
    EXPECT_EQ(MettlerTeken("J"), "-");
    EXPECT_EQ(MettlerTeken("j"), "+");
    EXPECT_EQ(EenheidCode(kassamerk::Mettler(), "stuks", "N", true), "0003");
    EXPECT_EQ(EenheidCode(kassamerk::Mettler(), "kg", "N", true), "0002");
}

TEST(Uitwisseling, RecordFramings) {
    EXPECT_EQ(UnivDriverRecord("AFDELING", "WRI01", ""), "AFDELING*******WRI01");
    EXPECT_EQ(UnivDriverRecord("BTW", "WRI011", "x"), "BTW************WRI011x");
    const QChar us(0x1F);
    EXPECT_EQ(DigiDrvRecord(0, "0101", {{"PN", "12"}, {"NM", "Ka\x1F" "as\r\n"}}),
              QString("010101PN12") + us + "NMKaas" + us);
    EXPECT_EQ(DigiDrvRecord(7, "0102", {}), "070102");
    EXPECT_EQ(Mx100Record({"01", "12", "Kaas \"jong\""}, true), "\"01\",\"12\",\"Kaas jong\"");
    EXPECT_EQ(Mx100Record({"30", "Jan"}, false), "30,Jan");
    EXPECT_EQ(Mx100FileDef("DigiU.dat"), QStringList({"DigiU.dat", "csv no 1"}));
    EXPECT_EQ(WedaRecord("Z150", "0001"), "00Z1500001");
    EXPECT_EQ(RecordTekst(kassamerk::Weda(), QString("a") + QChar(0x1B) + "b"), "ab");
    EXPECT_EQ(MettlerRecord(207, "X"), "000207X");
    EXPECT_EQ(TecRegel({"0001", "Kaas, jong"}), "0001,Kaas jong");
    EXPECT_EQ(TecOpdracht(3, 98, "C:\\TEC\\PLUTEC", 5), "3 98 C:\\TEC\\PLUTEC 05");
    EXPECT_EQ(TecOpdracht(12, 189, "C:\\TEC\\KLANT", 1), "12 189 C:\\TEC\\KLANT 01");
    EXPECT_EQ(MaximaRegel({"0001", "Kaas"}), "S 0001 Kaas");
    EXPECT_EQ(MaximaOpdracht(7, "2000", "plu.txt"), "S 7 0 2000 plu.txt");
    EXPECT_EQ(BizerbaRegel({"12", "Kaas"}), "0 12 Kaas");
}

TEST(Uitwisseling, LabelTextSplitInMemory) {
    struct Geval {
        QString tekst;
        QStringList regels;
    } gevallen[] = {
        {"", {}},
        {"een", {"een"}},
        {"een\r\ntwee\r\n", {"een", "twee", ""}}, // ends with a line break: an empty last line
        {"een\ntwee", {"een", "twee"}},
        {"een\rtwee\r\n\r\ndrie", {"een", "twee", "", "drie"}},
        {"een\n\rtwee", {"een", "", "twee"}}, // LF CR is two breaks
        {"\r\r\n", {"", "", ""}},
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(EtiketRegels(g.tekst), g.regels) << g.tekst.toStdString();
}

TEST(Uitwisseling, TheWriterEmptiesTheFileAndWritesEveryByteAsItIs) {
    pel::test::Sandbox sb;
    sb.writeFile("C/Weda/mut.txt", "oude inhoud die langer is dan de nieuwe\r\n");
    UitwisselBestand f("C:\\WEDA\\mut.txt");
    f.Regel(QString("a") + QChar(0x0A) + QChar(0x1B) + QChar(0x1F) + QChar(0xD2) + QChar(0xE9) + QChar(0x20AC));
    f.Regels({"b", ""});
    f.Sluit();
    EXPECT_EQ(sb.readFile("C/Weda/mut.txt"), QByteArray("a\x0A\x1B\x1F\xD2\xE9\x80\r\nb\r\n\r\n"));
    // A folder that does not exist is an error, not a file made somewhere else.
    EXPECT_THROW(UitwisselBestand("C:\\Bestaat\\niet\\plu.txt"), pel::text::TextFileError);
}

// A file's bytes taken over by the writer (with a copy device, which gets them too), between lines
// of the writer's own: the same bytes in their place; a file shorter than the bytes asked for is no
// whole copy.
TEST(Uitwisseling, TheWriterTakesAFilesBytesBetweenItsOwnLines) {
    pel::test::Sandbox sb;
    QByteArray inhoud;
    for (int i = 0; inhoud.size() < 3 * 64 * 1024 + 100; ++i)
        inhoud += "regel " + QByteArray::number(i) + " \xE9\x1F\r\n";
    sb.writeFile("bron.dat", inhoud);
    QFile bron(sb.path("bron.dat"));
    ASSERT_TRUE(bron.open(QIODevice::ReadOnly));
    ASSERT_TRUE(bron.seek(17)); // taken from the start wherever the file stands
    struct Geval {
        const char* naam;
        bool metKopie;
        qint64 grootte;
        bool heel;
    };
    const Geval gevallen[] = {
        {"all of it", false, inhoud.size(), true},
        {"the first part", false, 64 * 1024 + 3, true},
        {"all of it with a copy device", true, inhoud.size(), true},
        {"more than it holds", false, inhoud.size() + 1, false},
        {"more than it holds with a copy device", true, inhoud.size() + 1, false},
    };
    for (const Geval& g : gevallen) {
        QBuffer kopie;
        kopie.open(QIODevice::WriteOnly);
        UitwisselBestand f(sb.path("uit.dat"), g.metKopie ? &kopie : nullptr);
        f.Regel("kop");
        EXPECT_EQ(f.BytesVan(bron, g.grootte), g.heel) << g.naam;
        f.Regel("staart");
        f.Sluit();
        const QByteArray verwacht = "kop\r\n" + inhoud.left(g.grootte) + "staart\r\n";
        EXPECT_EQ(sb.readFile("uit.dat"), verwacht) << g.naam;
        if (g.metKopie) {
            EXPECT_EQ(kopie.data(), verwacht) << g.naam;
        }
    }
}

} // namespace
