// The MX100, TEC and Maxima PLU files written from a small change table: every field of a weighed
// and a piece article, the return codes, the TEC ingredient numbering, the Maxima columns, the
// characters that would break a line, and an empty table.
#include "export/pluartikel.h"
#include "export/plubestanden.h"
#include "export/uitwisseling.h"
#include "platform/db/session.h"

#include "wisseltabellen.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString nullen(int n) {
    return QString(n, '0');
}

// Every field of a change record as text, an empty number apart from 0, to compare two walks.
QString alsTekst(const PluArtikel& a) {
    const auto getal = [](double d) { return QString::number(d, 'g', 17); };
    const auto misschien = [&](const auto& v) { return v ? getal(double(*v)) : QStringLiteral("-"); };
    return QStringList{QString::number(a.Kode), a.Omschrijving, a.Eenheid, getal(a.Verkoopprijs), a.Btw,
                       a.THTEtiket, a.Etiket, QString::number(a.DagenHoudbaar), a.Barcode,
                       QString::number(a.BarcodeSoort), misschien(a.UurloonKode),
                       QString::number(a.ArtikelgroepKassa), getal(a.KantelPrijs1), getal(a.KantelAantal1),
                       getal(a.KantelPrijs2), getal(a.KantelAantal2), getal(a.Tarra), a.NegPlu,
                       misschien(a.RetourPrijs), misschien(a.EtiketFormaat), getal(a.TweedePrijs)}
        .join(QLatin1Char('|'));
}

class PluBestanden : public pel::test::WisselTabellenTest {
protected:
    void SetUp() override {
        maak(mutaties, "ArtKassa.DB");
        maak(aanvArt, "AanvArt.DB");
        QDir().mkpath(map);
    }

    // A weighed article with tiers, tare, shelf life, a negative return price and a label with an
    // empty middle line, without a preset row; a piece article with a 13-digit barcode, preset 1,
    // tiers and a negative-PLU mark; one that is not for the tills.
    void vulMutaties() {
        voegToe(mutaties, {{"Kode", 12}, {"Omschrijving", "Biefstuk"}, {"Eenheid", "kg"}, {"Verkoopprijs", 12.35},
                           {"BTW", "L"}, {"Etiket", "Rund\r\n\r\nVers"}, {"Dagenhoudbaar", 5},
                           {"ArtikelgroepKassa", 4}, {"ExportKassa", true}, {"KantelPrijs1", 1.5},
                           {"KantelAantal1", 2}, {"KantelPrijs2", 1.25}, {"KantelAantal2", 5}, {"Tarra", 10},
                           {"NegPlu", "N"}, {"Retourprijs", -3.0}});
        voegToe(mutaties, {{"Kode", 7}, {"Omschrijving", "Broodje"}, {"Eenheid", "stuks"}, {"Verkoopprijs", 0.95},
                           {"BTW", "H"}, {"BarCode", "8712345678906"}, {"Barcodesoort", 1},
                           {"ArtikelgroepKassa", 2}, {"ExportKassa", true}, {"KantelPrijs1", 0.85},
                           {"KantelAantal1", 6}, {"NegPlu", "J"}, {"Etiketformaat", 3}});
        voegToe(mutaties, {{"Kode", 9}, {"Omschrijving", "Niet"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", false}});
        voegToe(aanvArt, {{"Kode", "7"}, {"Preset", 1}});
    }

    static QString mx100(const QStringList& velden) {
        return "\"" + velden.join("\",\"") + "\"";
    }

    pel::db::Table mutaties;
    pel::db::Table aanvArt;
    const QString map = sb.path("MX100");
    const PluKassa kassa{3};
};

} // namespace

TEST(Mx100RetourCode, FromTheReturnPrice) {
    const QList<QPair<std::optional<double>, int>> gevallen = {
        {std::nullopt, 0}, {0.0, 13}, {1.0, 12}, {5.0, 8}, {12.0, 1}, {13.0, 0}, {20.0, 0},
        {-1.0, 14},        {-3.0, 16}, {-17.0, 30}, {-18.0, 0}, {2.5, 0}, {-2.5, 0},
    };
    for (const auto& [prijs, code] : gevallen) {
        SCOPED_TRACE(prijs ? *prijs : -999);
        EXPECT_EQ(Mx100RetourCode(prijs), code);
    }
}

TEST_F(PluBestanden, Mx100LinesFieldByFieldAndTheControlFile) {
    vulMutaties();
    EXPECT_TRUE(SchrijfMx100Plu(map + "/", mutaties, &aanvArt, kassa));
    // PLU 7 first (table order): pieces, high VAT, tiers in the pieces columns, negative, preset 1.
    const QStringList broodje{"01", "03", "0007", "Broodje", "", "", "", "", "", "03", "2", "0", "0002", "1",
                              "00000095", "1", "0", "00000085", nullen(8), "00000006", nullen(8), nullen(8),
                              nullen(8), "1", "0", "0", "0000", "0", "0", "0", "000", "2100070000000", "0", "1",
                              "0", "1", "01"};
    // PLU 12: weight, low VAT, tiers in the weight columns, return -3 gives 16, label lines as stored.
    const QStringList biefstuk{"01", "03", "0012", "Biefstuk", "Rund", "", "Vers", "", "", "01", "1", "0", "0004",
                               "0", "00001235", "1", "0", "00000150", "00000002", nullen(8), "00000125", "00000005",
                               nullen(8), "1", "16", "0", "0010", "0", "0", "0", "005", "2100120000000", "0", "1",
                               "0", "0", "02"};
    ASSERT_EQ(broodje.size(), 37);
    ASSERT_EQ(biefstuk.size(), 37);
    EXPECT_EQ(regels(map + "/DigiU.dat"), (QStringList{mx100(broodje), mx100(biefstuk)}));
    EXPECT_EQ(regels(map + "/FileDef.ctl"), (QStringList{"DigiU.dat", "csv no 1"}));

    // Without KantelPrijs1 the tier flag and the four quantities are 0; KantelPrijs2 still goes out.
    // A double quote in the description would end its field: it is left out.
    PluArtikel a;
    a.Kode = 1;
    a.Omschrijving = "Kaas \"jong\"";
    a.KantelPrijs2 = 2.0;
    a.KantelAantal1 = 3;
    a.KantelAantal2 = 4;
    const QStringList v = Mx100PluVelden(a, kassa, 0);
    EXPECT_EQ(v[15], "0");
    for (int i : {18, 19, 21, 22})
        EXPECT_EQ(v[i], nullen(8)) << i + 1;
    EXPECT_EQ(v[20], "00000200");
    EXPECT_EQ(v[36], "02") << "a preset of 0 counts as none";
    EXPECT_TRUE(Mx100Record(v, true).startsWith(R"("01","03","0001","Kaas jong","")"));
}

TEST_F(PluBestanden, TecIngredientAndPluLines) {
    vulMutaties();
    const QString plu = sb.path("TEC/PLUTEC"), ing = sb.path("TEC/INGTEC");
    QDir().mkpath(sb.path("TEC"));
    EXPECT_TRUE(SchrijfTecPlu(plu, ing, mutaties, kassa));
    const QString blank(45, ' ');
    // Only PLU 12 has a label: 00 and 02 with text, 01 (empty) left out, 03 and 04 blank.
    EXPECT_EQ(regels(ing), (QStringList{"03,000012,00,Rund" + QString(41, ' ') + ",00",
                                        "03,000012,02,Vers" + QString(41, ' ') + ",00", "03,000012,03," + blank + ",00",
                                        "03,000012,04," + blank + ",00"}));
    EXPECT_EQ(regels(plu),
              (QStringList{"03,000007,000001,0002,000007," + QString("Broodje").leftJustified(52) +
                               ",0000,0000,02,000095,000000,000000,03," + nullen(26),
                           "03,000012,000001,0004,000012," + QString("Biefstuk").leftJustified(52) +
                               ",0005,0005,01,001235,000010,000000,00," + nullen(26)}));

    // A label of more than five lines goes out whole; a comma would split a field and is left out.
    PluArtikel a;
    a.Kode = 5;
    a.Omschrijving = "Kip, gegrild";
    a.Etiket = "a\nb\nc\nd\ne\nf,g";
    const QStringList r = TecIngredientRegels(a, kassa);
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[5], "03,000005,05,fg" + QString(43, ' ') + ",00");
    EXPECT_TRUE(TecPluRegel(a, kassa).contains(",Kip gegrild" + QString(41, ' ') + ","))
        << "the field keeps its width";
    EXPECT_EQ(TecPluRegel(a, kassa).count(','), 13);
}

TEST_F(PluBestanden, MaximaColumns) {
    vulMutaties();
    const QString bestand = sb.path("Maxima/plu.txt");
    QDir().mkpath(sb.path("Maxima"));
    EXPECT_TRUE(SchrijfMaximaPlu(bestand, mutaties, &aanvArt, kassa));
    const QStringList r = regels(bestand);
    ASSERT_EQ(r.size(), 2);
    const QString staart = "0 00 00 000000 000000 00 00 00000000000000 00 1";
    EXPECT_EQ(r[0], "S 03 00000007 " + QString("Broodje").leftJustified(24) + " 000095 0 000000 000000 000000 " +
                        "000000 00 00 2 3 00 0 " + staart);
    EXPECT_EQ(r[1], "S 03 00000012 " + QString("Biefstuk").leftJustified(24) + " 001235 0 000000 000000 000010 " +
                        "000000 00 00 1 1 00 1 " + staart);
    for (const QString& regel : r) {
        EXPECT_EQ(regel.size(), 138);
        for (int kolom : {5, 14, 39, 46, 62, 69, 82, 84, 86, 89, 91})
            EXPECT_EQ(regel.at(kolom - 1), ' ') << kolom;
    }
    // Only "J" marks a negative PLU for Maxima: "j" keeps the unit of its Eenheid.
    PluArtikel a;
    a.Eenheid = "stuks";
    a.NegPlu = "j";
    a.Omschrijving = "Een omschrijving van meer dan 24 tekens";
    const QString regel = MaximaPluRegel(a, kassa, std::nullopt);
    EXPECT_EQ(regel.mid(84, 1), "2");
    EXPECT_EQ(regel.size(), 138);
}

TEST_F(PluBestanden, AnEmptyTableGivesEmptyFilesAndNoRecord) {
    QDir().mkpath(sb.path("TEC"));
    QDir().mkpath(sb.path("Maxima"));
    for (const QString& f : {map + "/DigiU.dat", sb.path("TEC/PLUTEC"), sb.path("TEC/INGTEC")})
        pel::test::writeAll(f, "oud\r\n");
    EXPECT_FALSE(SchrijfMx100Plu(map + "/", mutaties, &aanvArt, kassa));
    EXPECT_FALSE(SchrijfTecPlu(sb.path("TEC/PLUTEC"), sb.path("TEC/INGTEC"), mutaties, kassa));
    EXPECT_FALSE(SchrijfMaximaPlu(sb.path("Maxima/plu.txt"), mutaties, nullptr, kassa));
    for (const QString& f : {map + "/DigiU.dat", sb.path("TEC/PLUTEC"), sb.path("TEC/INGTEC"), sb.path("Maxima/plu.txt")}) {
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_TRUE(pel::test::readAll(f).isEmpty()) << f.toStdString();
    }
    EXPECT_EQ(regels(map + "/FileDef.ctl"), (QStringList{"DigiU.dat", "csv no 1"}));
}

// ---------------------------------------------------------------------------------------------
// Bizerba, Weda, Mettler, Macchi and CAS

TEST_F(PluBestanden, BizerbaColumnsAndText) {
    vulMutaties();
    const QString bestand = sb.path("BIZERBA/PLU.TXT");
    QDir().mkpath(sb.path("BIZERBA"));
    QList<qint64> nietHeel;
    EXPECT_TRUE(SchrijfBizerbaPlu(bestand, mutaties, kassa, &nietHeel));
    const QStringList r = regels(bestand);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], "0 003 0000000000007 " + QString("^5;Broodje").leftJustified(500) + " 0002 2 0 1 1 000000 0000095 000 2");
    // The line feeds of the label lines stay inside the record; the empty middle line is left out.
    EXPECT_EQ(r[1], "0 003 0000000000012 " + QString("^5;Biefstuk\n^2;Rund\n^2;Vers").leftJustified(500) +
                        " 0004 0 0 1 1 000010 0001235 005 1");
    for (const QString& regel : r) {
        EXPECT_EQ(regel.size(), 554);
        for (int kolom : {6, 20, 521, 526, 541, 549, 553})
            EXPECT_EQ(regel.at(kolom - 1), ' ') << kolom;
    }
    EXPECT_TRUE(nietHeel.isEmpty());

    // A description of 600 characters cuts the text at 500 and the label is named as not sent whole.
    PluArtikel lang;
    lang.Kode = 8;
    lang.Omschrijving = QString(600, 'x');
    bool afgekapt = true;
    EXPECT_EQ(BizerbaPluRegel(lang, kassa, &afgekapt).mid(20, 500), "^5;" + QString(497, 'x'));
    EXPECT_FALSE(afgekapt) << "no label text was lost";
    lang.Etiket = "Ingredienten";
    BizerbaPluRegel(lang, kassa, &afgekapt);
    EXPECT_TRUE(afgekapt);
}

TEST_F(PluBestanden, WedaGroupsBeforeTheFirstArticleAndItsRecords) {
    pel::db::Table groepen;
    maak(groepen, "ArtGpnK.db");
    voegToe(groepen, {{"Kode", 2}, {"Omschrijving", "Brood"}});
    const QString bestand = sb.path("Weda/mut.txt");
    QDir().mkpath(sb.path("Weda"));
    EXPECT_FALSE(SchrijfWedaPlu(bestand, mutaties, &aanvArt, groepen));
    EXPECT_TRUE(regels(bestand).isEmpty()) << "no group records without an article";

    vulMutaties();
    EXPECT_TRUE(SchrijfWedaPlu(bestand, mutaties, &aanvArt, groepen));
    const QString l2 = "00L250A";
    const QStringList verwacht{
        "00Z150" "02" + QString("Brood").leftJustified(20) + nullen(88),
        // PLU 7: preset 1, pieces with NegPlu "J" (unit 3), tier quantity 6 times 1000, a barcode.
        l2 + "000007" "001" + QString("Broodje").leftJustified(24) + QString(48, ' ') + "00000095" + nullen(34),
        "00L350" "000007" "3" "000000" "000000" "000000" "00000" "00" "01" "0000" "0002" "02" + nullen(80),
        "00AS50" "000007" "8712345678906" + nullen(105),
        "00L550" "000007" "00000085" "006000" "00000000" "000000" + nullen(90),
        // PLU 12: no preset row, no barcode, label lines 1 and 3 numbered 01 and 02 with the byte 0x1B.
        l2 + "000012" "   " + QString("Biefstuk").leftJustified(24) + QString(48, ' ') + "00001235" + nullen(34),
        "00L350" "000012" "0" "000005" "000005" "000000" "00010" "00" "00" "0000" "0004" "01" + nullen(80),
        "00X450" "000012" "01" "Rund\x1b",
        "00X450" "000012" "02" "Vers\x1b",
        "00L550" "000012" "00000150" "000002" "00000125" "000005" + nullen(90),
    };
    EXPECT_EQ(regels(bestand), verwacht);
}

TEST_F(PluBestanden, MettlerRecords) {
    vulMutaties();
    const QString bestand = sb.path("Mettler/plu.txt");
    QDir().mkpath(sb.path("Mettler"));
    EXPECT_TRUE(SchrijfMettlerPlu(bestand, mutaties, &aanvArt, kassa));
    const QString kop7 = "0000" "0003" "00" "000007", kop12 = "0000" "0003" "00" "000012";
    const QStringList verwacht{
        // PLU 7: its own barcode, "-" for "J", high VAT twice, pieces with preset 1 gives 0003; no 208
        // (no shelf life, no return price) and no 209 (no label).
        "000207" + kop7 + "8712345678906" + QString("Broodje").leftJustified(100) + "-" "0000095" "00000000" "11"
            "000000000000" "+" "0000085" "+" "0000000" "00000006" "00000000" "0002" "00" "0003" "000000000",
        // PLU 12: the PLU number as barcode, weight, low VAT, a 208 with -3 and 5 days, one 209.
        "000207" + kop12 + "0000000000012" + QString("Biefstuk").leftJustified(100) + "+" "0001235" "00000000" "00"
            "000000000000" "+" "0000150" "+" "0000125" "00000002" "00000005" "0004" "00" "0000" "000000000",
        "000208" + kop12 + "00" + nullen(36) + "-0003" "005" "005" + nullen(59),
        "000209" + kop12 + "0" + "Rund" + QChar(0xD2) + "Vers",
    };
    const QStringList r = QString::fromLatin1(pel::test::readAll(bestand)).split("\r\n");
    EXPECT_EQ(r.mid(0, r.size() - 1), verwacht);
    EXPECT_EQ(r[0].size(), 216);
    EXPECT_EQ(r[2].size(), 130);

    // The parts of a long label text, and no 209 record from 1351 characters on.
    PluArtikel a;
    a.Kode = 3;
    a.Etiket = "\r\n" + QString(448, 'a') + " ";
    QStringList rec = MettlerPluRecords(a, kassa, std::nullopt);
    ASSERT_EQ(rec.size(), 2);
    EXPECT_EQ(rec[1].mid(23), QChar(0xD2) + QString(448, 'a')) << "an empty first line: the text begins with 0xD2";
    a.Etiket = QString(451, 'b');
    rec = MettlerPluRecords(a, kassa, std::nullopt);
    ASSERT_EQ(rec.size(), 3);
    EXPECT_EQ(rec[1].mid(22), "0" + QString(450, 'b'));
    EXPECT_EQ(rec[2].mid(22), "1b");
    a.Etiket = QString(1350, 'c');
    EXPECT_EQ(MettlerPluRecords(a, kassa, std::nullopt).size(), 4);
    a.Etiket = QString(1351, 'c');
    bool teLang = false;
    EXPECT_EQ(MettlerPluRecords(a, kassa, std::nullopt, &teLang).size(), 1);
    EXPECT_TRUE(teLang);
    a.Barcode = "ABC";
    EXPECT_EQ(MettlerPluRecords(a, kassa, std::nullopt)[0].mid(22, 13), "0000000000003");

    QList<qint64> nietHeel;
    voegToe(mutaties, {{"Kode", 20}, {"Omschrijving", "Lang"}, {"ArtikelgroepKassa", 1}, {"ExportKassa", true},
                       {"Etiket", QString(2000, 'd')}});
    SchrijfMettlerPlu(bestand, mutaties, &aanvArt, kassa, &nietHeel);
    EXPECT_EQ(nietHeel, QList<qint64>{20});
}

TEST_F(PluBestanden, MacchiAndCasOnlyTellWhetherThereIsARecord) {
    EXPECT_FALSE(HeeftPluVoorKassa(mutaties));
    voegToe(mutaties, {{"Kode", 99}, {"Omschrijving", "Niet"}, {"ArtikelgroepKassa", 2}, {"ExportKassa", false}});
    voegToe(mutaties, {{"Kode", 98}, {"Omschrijving", "Geen groep"}, {"ExportKassa", true}});
    EXPECT_FALSE(HeeftPluVoorKassa(mutaties));
    vulMutaties();
    EXPECT_TRUE(HeeftPluVoorKassa(mutaties));
}

// The walk reads its records in pages beside the cursor: what it hands out is what the cursor reads
// record by record, over several pages, unfiltered, with the export's filter and with fields to read
// that the caller chose (the others read with their whole row); the cursor stays on its record.
TEST_F(PluBestanden, TheWalkHandsOutWhatTheCursorReads) {
    vulMutaties();
    const auto ofNiet = [](bool wel, const QVariant& v) { return wel ? v : QVariant(); };
    pel::db::Transaction groep(pel::db::Session::defaultSession(), {mutaties.filePath()});
    for (int i = 0; i < 1200; ++i)
        voegToe(mutaties, {{"Kode", 100 + i},
                           {"Omschrijving", ofNiet(i % 7, QString("Artikel \u00e9 %1").arg(i))},
                           {"Eenheid", i % 2 ? "kg" : "stuks"},
                           {"Verkoopprijs", ofNiet(i % 10, i * 0.01 + 0.005)},
                           {"BTW", ofNiet(i % 5, i % 3 ? "L" : "H")},
                           {"THTEtiket", i % 2 ? "J" : "N"},
                           {"Etiket", ofNiet(i % 3, QString("Regel %1\r\n\r\nVers").arg(i))},
                           {"Dagenhoudbaar", ofNiet(i % 4, i % 11)},
                           {"BarCode", ofNiet(i % 8 == 1, QString::number(8712345000000LL + i))},
                           {"Barcodesoort", ofNiet(i % 8 == 1, 1)},
                           {"UurloonKode", ofNiet(i % 5, i % 5)},
                           {"ArtikelgroepKassa", ofNiet(i % 13, i % 13)},
                           {"ExportKassa", ofNiet(i % 17, i % 4 != 0)},
                           {"KantelPrijs1", ofNiet(i % 3 == 0, 0.85)},
                           {"KantelAantal1", ofNiet(i % 3 == 0, 6)},
                           {"KantelPrijs2", ofNiet(i % 6 == 0, 0.75)},
                           {"KantelAantal2", ofNiet(i % 6 == 0, 12)},
                           {"Tarra", ofNiet(i % 9, i % 9)},
                           {"NegPlu", ofNiet(i % 2, i % 4 ? "N" : "J")},
                           {"Retourprijs", ofNiet(i % 6, i - 750.5)},
                           {"Etiketformaat", ofNiet(i % 7 == 2, i % 4)},
                           {"TweedePrijs", ofNiet(i % 2, i * 0.5)}});
    groep.commit();
    const struct {
        const char* filter;
        const char* velden;
    } gevallen[] = {{"", ""}, {"ExportKassa = True", ""}, {"", "Kode;Omschrijving"}};
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(std::string(geval.filter) + " / " + geval.velden);
        mutaties.setFilter(geval.filter);
        mutaties.setFiltered(*geval.filter);
        mutaties.setFieldsToRead(geval.velden);
        QStringList cursor;
        for (mutaties.first(); !mutaties.eof(); mutaties.next())
            if (IsPluVoorKassa(mutaties))
                cursor << alsTekst(PluArtikel::Lees(mutaties));
        ASSERT_GT(cursor.size(), 700);
        ASSERT_TRUE(mutaties.findKey({601}));
        QStringList walk;
        EXPECT_TRUE(LoopPluMutaties(mutaties, [&](const PluArtikel& a) { walk << alsTekst(a); }));
        EXPECT_EQ(walk, cursor);
        EXPECT_EQ(mutaties.fieldByName("Kode").asInteger(), 601);
        EXPECT_EQ(mutaties.fieldsToRead(), QString(geval.velden));
    }
}
