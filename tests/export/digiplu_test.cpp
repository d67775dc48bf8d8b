// The DIGI PLU files written from a small change table: the older driver's DigiU.dat with its
// header records, columns, barcodes, return prices and label texts, and the newer driver's
// Send.dat lines with their tagged fields and start file; only eligible records, in table order.
#include "export/digiplu.h"

#include "platform/text/textfile.h"
#include "support/printers.h"
#include "wisseltabellen.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString pad(const QString& t, int n) {
    return t.leftJustified(n, ' ');
}

QString nullen(int n) {
    return QString(n, '0');
}

class DigiPlu : public pel::test::WisselTabellenTest {
protected:
    void SetUp() override {
        maak(mutaties, "ArtKassa.DB");
        maak(groepen, "ArtGpnK.db");
        for (const auto& [kode, omschrijving] : {std::pair{4, "Vlees"}, {2, "Brood"}})
            voegToe(groepen, {{"Kode", kode}, {"Omschrijving", omschrijving}});
    }

    // The fixture: a weighed article with tiers and a two-line label, a piece article with its own
    // barcode and a negative return price, two that are not for the tills, and a five-digit PLU
    // with a barcode that is no number and a label of 14 lines.
    void vulMutaties() {
        voegToe(mutaties, {{"Kode", 12}, {"Omschrijving", "Biefstuk"}, {"Eenheid", "kg"}, {"Verkoopprijs", 12.35},
                           {"BTW", "L"}, {"THTEtiket", "J"}, {"Etiket", "Rund\r\nVers"}, {"Dagenhoudbaar", 5},
                           {"UurloonKode", 3}, {"ArtikelgroepKassa", 4}, {"ExportKassa", true},
                           {"KantelPrijs1", 11.5}, {"KantelAantal1", 2}, {"KantelPrijs2", 10.0},
                           {"KantelAantal2", 5}, {"Tarra", 10}, {"NegPlu", "N"}});
        voegToe(mutaties, {{"Kode", 7}, {"Omschrijving", "Broodje"}, {"Eenheid", "stuks"}, {"Verkoopprijs", 0.95},
                           {"BTW", "H"}, {"THTEtiket", "j"}, {"BarCode", "8712345678906"}, {"Barcodesoort", 1},
                           {"UurloonKode", 0}, {"ArtikelgroepKassa", 2}, {"ExportKassa", true}, {"NegPlu", "j"},
                           {"Retourprijs", -5.0}, {"Etiketformaat", 3}, {"TweedePrijs", 0.5}});
        voegToe(mutaties, {{"Kode", 9}, {"Omschrijving", "Niet"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", false}});
        voegToe(mutaties, {{"Kode", 10}, {"Omschrijving", "Geen groep"}, {"ExportKassa", true}});
        QStringList veertien;
        for (int i = 1; i <= 14; ++i)
            veertien << QString("r%1").arg(i);
        voegToe(mutaties, {{"Kode", 12345}, {"Omschrijving", "Kaas met een heel lange omschrijving"},
                           {"Eenheid", "stuks"}, {"Verkoopprijs", 2.0}, {"BTW", "N"}, {"BarCode", "ABC"},
                           {"Barcodesoort", 4}, {"ArtikelgroepKassa", 4}, {"ExportKassa", true},
                           {"KantelAantal2", 5}, {"KantelPrijs2", 1.5}, {"Retourprijs", 3.0},
                           {"Etiket", veertien.join("\r\n")}});
    }

    pel::db::Table mutaties;
    pel::db::Table groepen;
    const DigiKassa kassa{3, 0};
};

TEST_F(DigiPlu, OlderDriverFileColumnByColumn) {
    vulMutaties();
    DigiPluInstellingen inst;
    const QString bestand = sb.path("Kassa/DigiU.dat");
    QDir().mkpath(sb.path("Kassa"));
    EXPECT_TRUE(SchrijfDigiOudPlu(bestand, mutaties, kassa, LeesDigiHoofdgroepen(groepen), inst));
    const QString art = "ART************WRI0103";
    const QStringList verwacht{
        "AFDELING*******WRI0103" + pad("WINKEL", 30),
        "BTW************WRI011030600",
        "BTW************WRI012031900",
        "BTW************WRI013030000",
        "HOOFDGROEP*****WRI01002031" + pad("Brood", 30),
        "HOOFDGROEP*****WRI01004031" + pad("Vlees", 30),
        // PLU 7: pieces, high VAT, its own barcode of kind 1, return price -5, "j" negative.
        art + "0007" + "1" + pad("Broodje", 30) + pad("", 90) + "0002" + "0001" + "2" + "0000" + "01" +
            "8712345678906" + "00000095" + nullen(16) + nullen(32) + "-05" + "000" + "1" + "1" + nullen(9) +
            pad("Broodje", 30) + nullen(40) + QString(11, '^'),
        // PLU 12: weight, low VAT, the default weight barcode, tiers, a two-line label.
        art + "0012" + "0" + pad("Biefstuk", 30) + pad("", 90) + "0004" + "0001" + "1" + "0010" + "02" +
            "2800120000000" + "00001235" + nullen(16) + "00000002" + "00001150" + "00000005" + "00001000" + "+00" +
            "005" + "1" + "0" + nullen(9) + pad("Biefstuk", 30) + nullen(40) + "Rund^Vers^" + QString(9, '^'),
        // PLU 12345 widens its fields; "ABC" keeps the default number with kind 4; 14 label lines.
        art + "12345" + "1" + "Kaas met een heel lange omschr" + pad("", 90) + "0004" + "0001" + "3" + "0000" +
            "04" + "25123450000000" + "00000200" + nullen(16) + nullen(16) + "00000005" + "00000150" + "+03" +
            "000" + "1" + "0" + nullen(9) + "Kaas met een heel lange omschr" + nullen(40) +
            "r1^r2^r3^r4^r5^r6^r7^r8^r9^r10^r11^r12",
    };
    const QStringList r = regels(bestand);
    EXPECT_EQ(r, verwacht);
    // The columns of a record whose numbers stay within their widths.
    ASSERT_EQ(r.size(), 9);
    EXPECT_EQ(r[7].mid(147, 4), "0004");
    EXPECT_EQ(r[7].mid(175, 8), "00001235");
    EXPECT_EQ(r[7].mid(231, 3), "+00");
    EXPECT_EQ(r[7].mid(318), "Rund^Vers^" + QString(9, '^'));

    // With EXTRAOMSCHRIJVING "JA" the label lines fill the three extra description fields.
    inst.ExtraOmschrijving = "JA";
    SchrijfDigiOudPlu(bestand, mutaties, kassa, LeesDigiHoofdgroepen(groepen), inst);
    EXPECT_EQ(regels(bestand)[7].mid(57, 90), pad("Rund", 30) + pad("Vers", 30) + pad("", 30));
    EXPECT_EQ(regels(bestand)[8].mid(58, 90), pad("r1", 30) + pad("r2", 30) + pad("r3", 30));
}

TEST_F(DigiPlu, NewerDriverLinesAndStartFile) {
    vulMutaties();
    const QString driver = sb.path("digidrv");
    QDir().mkpath(driver + "/in");
    DigiPluInstellingen inst;
    EXPECT_TRUE(SchrijfDigiNieuwPlu(driver, mutaties, kassa, inst));
    const QString us(QChar(0x1F));
    auto veld = [&](const QString& tag, const QString& waarde) { return tag + waarde + us; };
    const QString geenStaffels = veld("PF", "000") + veld("PG", "0000000") + veld("PH", nullen(16)) +
                                 veld("PI", nullen(8)) + veld("PJ", nullen(50));
    const QString staffels = veld("PF", "021") + veld("PG", "1111111") + veld("PH", "0101201131122099") +
                             veld("PI", "00002359");
    const QStringList verwacht{
        // PLU 7: no CB for a lower-case "j", return price -5 in CC only with SM70, the hourly flag 0.
        "01" "0101" + us + veld("AA", "000007") + veld("AB", "0003") + veld("AD", "11" "01000010100000") +
            veld("AE", "00" + nullen(14)) + veld("AF", "1111000000000110") + veld("BD", "01") +
            veld("BG", "008712345678906") + veld("CC", "000") + veld("DA", "0002") + veld("DB", "02") +
            veld("EA", "-0005") + veld("GA", nullen(8)) + veld("PB", "00000095") + veld("PC", "00000050") +
            geenStaffels + veld("VH", "0003") + veld("TB", "08000000Broodje") + veld("WA", "03010000"),
        // PLU 12: CB for "J", the default barcode, tiers, the label as ingredients, hourly code 3 gives 1.
        "01" "0101" + us + veld("AA", "000012") + veld("AB", "0003") + veld("AD", "00" "01000010100000") +
            veld("AE", "01" + nullen(14)) + veld("AF", "1111000000000110") + veld("BD", "05") +
            veld("BG", "210012000000000") + veld("CB", "005") + veld("CC", "005") + veld("DA", "0004") +
            veld("DB", "01") + veld("EA", "+0000") + veld("GA", "00000010") + veld("PB", "00001235") +
            veld("PC", nullen(8)) + staffels +
            veld("PJ", "000002" "001150" + nullen(11) + "0" "000005" "001000" + nullen(11) + "0" "00") +
            veld("VH", "0001") + veld("TB", "08000000Biefstuk") + veld("WA", "03010000Rund~03010000Vers"),
        // PLU 12345: tiers from the second quantity alone; the ingredients stop after line 6.
        "01" "0101" + us + veld("AA", "012345") + veld("AB", "0003") + veld("AD", "10" "01000010100000") +
            veld("AE", "01" + nullen(14)) + veld("AF", "1111000000000110") + veld("BD", "04") +
            veld("BG", "2112345000000000") + veld("CC", "000") + veld("DA", "0004") + veld("DB", "03") +
            veld("EA", "+0003") + veld("GA", nullen(8)) + veld("PB", "00000200") + veld("PC", nullen(8)) + staffels +
            veld("PJ", "000000" "000000" + nullen(11) + "1" "000005" "000150" + nullen(11) + "1" "00") +
            veld("VH", "0001") + veld("TB", "08000000Kaas met een heel lange omschr") + // as stored
            veld("WA", "03010000r1~03010000r2~03010000r3~03010000r4~03010000r5~03010000r6"),
    };
    EXPECT_EQ(regels(driver + "/in/Send.dat"), verwacht);
    ASSERT_TRUE(QFileInfo::exists(driver + "/in/start.dat"));
    EXPECT_EQ(QFileInfo(driver + "/in/start.dat").size(), 0);

    // SM70, the extra description lines and fonts of our own, machine 4.
    inst.Sm70 = "JA";
    inst.ExtraOmschrijving = "JA";
    inst.OmschrijvingLettertype = 12;
    inst.ExtraOmschrijvingLettertype = 2;
    inst.IngredientLettertype = 5;
    SchrijfDigiNieuwPlu(driver, mutaties, {3, 4}, inst);
    const QStringList r = regels(driver + "/in/Send.dat");
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].startsWith("040101" + us));
    EXPECT_TRUE(r[0].contains(us + veld("CC", "-05")));
    EXPECT_TRUE(r[1].contains(us + veld("CB", "005") + veld("CC", "000")));
    EXPECT_TRUE(r[1].contains(us + veld("TB", "012000000Biefstuk~02010000Rund~02010000Vers") +
                              veld("WA", "05010000Rund~05010000Vers")));
    EXPECT_TRUE(r[2].contains(us + veld("CC", "003")));
}

// The writers put a record's bytes straight into the file, or, when one of its texts holds a
// character that the code page converts on its own (outside Latin-1, or one of 0x80 to 0x9F),
// convert the record's text: either way each line is the Windows-1252 of the record's text.
TEST_F(DigiPlu, EveryLineIsItsRecordsTextInWindows1252) {
    const QString buiten = QString::fromUtf8("\xF0\x9F\x8D\x96"); // outside the BMP: a pair
    const struct {
        int kode;
        QString omschrijving, etiket;
    } artikelen[] = {
        {1, "Gewoon", "Regel een\r\nRegel twee"},
        {2, QString::fromUtf8("Paté en crème brûlée"), QString::fromUtf8("Ä ö ü ß ½ ©\nÿ")},
        {3, QString::fromUtf8("Prijs in €"), QString::fromUtf8("€ 1,00\r\n\r\nlaatste")},
        {4, QString::fromUtf8("Łódź worst"), QString::fromUtf8("kost 1 zł")},
        {5, "Ctrl" + QString(QChar(0x1F)) + "x" + QChar(0x85), QString(QChar(0x81)) + "\r\r\n"},
        {6, "Lang", QString(29, 'a') + buiten + "staart\n" + QString(40, 'c')}, // cut inside the pair
        {7, "Kort", buiten + "\r\n" + QString(31, 'b') + "\r\n" + QChar(0x1F)},
        {8, "Negatief", ""},
    };
    for (const auto& a : artikelen)
        voegToe(mutaties, {{"Kode", a.kode * 1111},
                           {"Omschrijving", a.omschrijving},
                           {"Eenheid", a.kode % 2 ? "kg" : "stuks"},
                           {"Verkoopprijs", a.kode == 8 ? -1.255 : 1.25 * a.kode},
                           {"Tarra", a.kode == 8 ? -3 : a.kode},
                           {"KantelAantal1", a.kode % 3},
                           {"KantelPrijs1", 0.99 * a.kode},
                           {"Retourprijs", a.kode - 4.0},
                           {"THTEtiket", "J"},
                           {"ArtikelgroepKassa", 4},
                           {"ExportKassa", true},
                           {"Etiket", a.etiket}});
    QDir().mkpath(sb.path("Kassa"));
    QDir().mkpath(sb.path("digidrv/in"));
    const QList<DigiHoofdgroep> hoofdgroepen = LeesDigiHoofdgroepen(groepen);
    DigiPluInstellingen extra;
    extra.ExtraOmschrijving = "JA";
    extra.Sm70 = "JA";
    extra.OmschrijvingLettertype = -2;
    for (const DigiPluInstellingen& inst : {DigiPluInstellingen(), extra}) {
        const DigiKassa till{12, 7};
        ASSERT_TRUE(SchrijfDigiOudPlu(sb.path("Kassa/DigiU.dat"), mutaties, till, hoofdgroepen, inst));
        ASSERT_TRUE(SchrijfDigiNieuwPlu(sb.path("digidrv"), mutaties, till, inst));
        QByteArray oud, nieuw;
        for (const QString& r : DigiOudKopRecords(till, hoofdgroepen))
            oud += pel::text::toCp1252(r) + "\r\n";
        LoopPluMutaties(mutaties, [&](const PluArtikel& a) {
            oud += pel::text::toCp1252(DigiOudArtRecord(a, till, inst)) + "\r\n";
            nieuw += pel::text::toCp1252(DigiNieuwPluRegel(a, till, inst)) + "\r\n";
        });
        EXPECT_EQ(pel::test::readAll(sb.path("Kassa/DigiU.dat")), oud) << inst.ExtraOmschrijving.toStdString();
        EXPECT_EQ(pel::test::readAll(sb.path("digidrv/in/Send.dat")), nieuw) << inst.ExtraOmschrijving.toStdString();
        // Both ways are taken: Latin-1 as its bytes, the euro sign as the code page has it.
        EXPECT_TRUE(oud.contains("Pat\xE9" " en cr\xE8" "me br\xFB" "l\xE9" "e"));
        EXPECT_TRUE(nieuw.contains("Prijs in \x80"));
        EXPECT_TRUE(oud.contains("?\xF3" "d? worst"));
    }
}

TEST_F(DigiPlu, WithoutEligibleRecordsTheFilesAreEmpty) {
    voegToe(mutaties, {{"Kode", 9}, {"Omschrijving", "Niet"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", false}});
    QDir().mkpath(sb.path("Kassa"));
    QDir().mkpath(sb.path("digidrv/in"));
    pel::test::writeAll(sb.path("Kassa/DigiU.dat"), "oud\r\n");
    EXPECT_FALSE(SchrijfDigiOudPlu(sb.path("Kassa/DigiU.dat"), mutaties, kassa, LeesDigiHoofdgroepen(groepen), {}));
    EXPECT_EQ(QFileInfo(sb.path("Kassa/DigiU.dat")).size(), 0);
    EXPECT_FALSE(SchrijfDigiNieuwPlu(sb.path("digidrv"), mutaties, kassa, {}));
    EXPECT_EQ(QFileInfo(sb.path("digidrv/in/Send.dat")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(sb.path("digidrv/in/start.dat")));
}

TEST_F(DigiPlu, AMissingFolderIsAnErrorNamingTheFile) {
    vulMutaties();
    try {
        SchrijfDigiOudPlu(sb.path("nergens/DigiU.dat"), mutaties, kassa, {}, {});
        FAIL() << "no error";
    } catch (const pel::text::TextFileError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("DigiU.dat"));
    }
    EXPECT_THROW(SchrijfDigiNieuwPlu(sb.path("nergens"), mutaties, kassa, {}), pel::text::TextFileError);
    EXPECT_FALSE(QFileInfo::exists(sb.path("nergens/in/start.dat")));
}

// One export's files for several tills: each till's file is byte for byte what a writer of its
// own gives, whether the bytes are encoded anew or taken over from the till before.
TEST_F(DigiPlu, TheTillsOfOneExportGetTheFilesOfTheirOwnWriter) {
    vulMutaties();
    QDir().mkpath(sb.path("Kassa"));
    QDir().mkpath(sb.path("eigen/in"));
    QDir().mkpath(sb.path("digidrv/in"));
    const QList<DigiHoofdgroep> hoofdgroepen = LeesDigiHoofdgroepen(groepen);
    DigiPluInstellingen sm70;
    sm70.Sm70 = "JA";
    struct Till {
        DigiKassa kassa;
        DigiPluInstellingen inst;
        QList<DigiHoofdgroep> groepen;
    };
    const QList<Till> tills{{{3, 1}, {}, hoofdgroepen}, {{3, 2}, {}, hoofdgroepen}, {{4, 2}, {}, hoofdgroepen},
                            {{4, 2}, {}, {}},           {{4, 0}, {}, {}},           {{4, 7}, {}, {}},
                            {{4, 123}, {}, {}},         {{4, 7}, {}, {}},           {{4, 7}, sm70, {}}};
    DigiPluBestanden export_;
    for (const Till& t : tills) {
        const QString what = QString("till %1/%2").arg(t.kassa.Afdeling).arg(t.kassa.MachineNr);
        EXPECT_TRUE(export_.SchrijfOud(sb.path("Kassa/DigiU.dat"), mutaties, t.kassa, t.groepen, t.inst));
        SchrijfDigiOudPlu(sb.path("Kassa/eigen.dat"), mutaties, t.kassa, t.groepen, t.inst);
        EXPECT_EQ(pel::test::readAll(sb.path("Kassa/DigiU.dat")), pel::test::readAll(sb.path("Kassa/eigen.dat")))
            << what.toStdString();
        EXPECT_TRUE(export_.SchrijfNieuw(sb.path("digidrv"), mutaties, t.kassa, t.inst));
        SchrijfDigiNieuwPlu(sb.path("eigen"), mutaties, t.kassa, t.inst);
        const QByteArray send = pel::test::readAll(sb.path("digidrv/in/Send.dat"));
        EXPECT_EQ(send, pel::test::readAll(sb.path("eigen/in/Send.dat"))) << what.toStdString();
        EXPECT_EQ(send.count("\r\n"), 3);
        EXPECT_TRUE(QFileInfo::exists(sb.path("digidrv/in/start.dat")));
    }
}

// A file of several pieces as it is copied for the next tills: the records' Send.dat lines are
// 1,285 bytes each (CR LF included), so line 52 begins at byte 65,535 and its machine number is
// split between the first two 64 KB pieces of the copy; every line still gets the till's number.
TEST_F(DigiPlu, AFileOfManyPiecesIsCopiedWithEveryLinesMachineNumber) {
    QDir().mkpath(sb.path("Kassa"));
    QDir().mkpath(sb.path("eigen/in"));
    QDir().mkpath(sb.path("digidrv/in"));
    const auto artikel = [&](int kode, int etiket) {
        voegToe(mutaties, {{"Kode", kode},
                           {"Omschrijving", "Artikel"},
                           {"Eenheid", "kg"},
                           {"Verkoopprijs", 1.25},
                           {"ArtikelgroepKassa", 4},
                           {"ExportKassa", true},
                           {"Etiket", QString(etiket, 'x')}});
    };
    artikel(1, 0);
    SchrijfDigiNieuwPlu(sb.path("eigen"), mutaties, kassa, {});
    const int etiket = 1285 - int(QFileInfo(sb.path("eigen/in/Send.dat")).size());
    ASSERT_GT(etiket, 0);
    for (mutaties.first(); !mutaties.eof();)
        mutaties.deleteRecord();
    for (int kode = 1; kode <= 60; ++kode)
        artikel(kode, etiket);
    const QList<DigiKassa> tills{{3, 1}, {3, 2}, {3, 7}, {3, 1}, {5, 2}};
    DigiPluBestanden export_;
    for (const DigiKassa& t : tills) {
        const QString what = QString("till %1/%2").arg(t.Afdeling).arg(t.MachineNr);
        EXPECT_TRUE(export_.SchrijfOud(sb.path("Kassa/DigiU.dat"), mutaties, t, {}, {}));
        SchrijfDigiOudPlu(sb.path("Kassa/eigen.dat"), mutaties, t, {}, {});
        EXPECT_EQ(pel::test::readAll(sb.path("Kassa/DigiU.dat")),
                  pel::test::readAll(sb.path("Kassa/eigen.dat")))
            << what.toStdString();
        EXPECT_TRUE(export_.SchrijfNieuw(sb.path("digidrv"), mutaties, t, {}));
        SchrijfDigiNieuwPlu(sb.path("eigen"), mutaties, t, {});
        const QByteArray send = pel::test::readAll(sb.path("digidrv/in/Send.dat"));
        EXPECT_EQ(send, pel::test::readAll(sb.path("eigen/in/Send.dat"))) << what.toStdString();
        EXPECT_EQ(send.size(), 60 * 1285);
        EXPECT_EQ(send.mid(65533, 4), "\r\n" + QString("%1").arg(t.MachineNr, 2, 10, QChar('0')).toLatin1())
            << what.toStdString();
    }
}

} // namespace
