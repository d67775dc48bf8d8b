// The clerk and hour reports of the turnover overviews window on the window's fixture with day rows
// per clerk and per hour of their own: the order of the clerks, names for unknown numbers, the
// divisors that are 0, the sixteen hour rows and their texts, hours outside 1 to 24, turnover that
// cancels out, a week of days, printing on the default printer; the whole pages of a clerk week,
// an empty week and two hour weeks against their text under tests/data/rapporten.
#include "omzetvenster.h"

#include "reports/bedienderapporten.h"
#include "support/gouden.h"

namespace {

using namespace omzetvenster;

class BediendeRapporten : public OmzetVenster {
protected:
    void SetUp() override {
        OmzetVenster::SetUp();
        voegToe("Bediende.db", {{{"Nummer", 2}, {"Naam", "Anja"}}, {{"Nummer", 15}, {"Naam", "Bert"}}});
    }
    void bediende(const char* datum, int nr, double omzet, double gewicht, double stuks, double klanten) {
        voegToe("KasDgBed.db", {{{"Datum", dag(datum)}, {"BedNr", nr}, {"Omzet", omzet}, {"Gewicht", gewicht},
                                 {"Stuks", stuks}, {"OmzetKlanten", klanten}}});
    }
    void uur(const char* datum, int uur, double omzet, double gewicht = 0, double stuks = 0, double klanten = 0) {
        voegToe("KasDgUur.db", {{{"Datum", dag(datum)}, {"Uur", uur}, {"Omzet", omzet}, {"Gewicht", gewicht},
                                 {"Stuks", stuks}, {"OmzetKlanten", klanten}}});
    }
    // The values of the hour rows 7 to 22 in one column.
    static QStringList uurKolom(const PageSet& p, const char* veld) {
        QStringList r;
        for (int h = 7; h <= 22; ++h)
            r << item(p, QString("%1%2QRLabel").arg(veld).arg(h));
        return r;
    }
    static QStringList nullen(const char* nul, int n = 16) {
        QStringList r;
        for (int i = 0; i < n; ++i)
            r << nul;
        return r;
    }
    static QStringList metWaarde(QStringList lijst, int uur, const char* waarde) {
        lijst[uur - 7] = waarde;
        return lijst;
    }
};

TEST_F(BediendeRapporten, ClerksInNumberOrderWithTheirNamesAndAverages) {
    bediende("11-03-2024", 15, 20.00, 1.0, 2, 4);
    bediende("12-03-2024", 15, 10.00, 0, 3, 2);
    bediende("13-03-2024", 15, 15.50, 0.5, 1, 4);
    bediende("13-03-2024", 2, 8.00, 0, 2, 0);
    bediende("11-03-2024", 9, 6.50, 0, 1, 3);
    bediende("18-03-2024", 15, 99.00, 0, 9, 9); // week 12
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.BediendeCheckBox->setChecked(true);
    v.KassagroepComboBox->setCurrentIndex(1); // does not apply
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const PageSet& p = uitvoer->previews[0].pages;
    EXPECT_EQ(werkTabel("TempKBed.db"), QStringList({"2 8 0 2 0", "9 6,5 0 1 3", "15 45,5 1,5 6 10"}));
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per bediende per week");
    EXPECT_TRUE(regels(p).contains("Nr. Naam Kg Stuks Omzet Omz.% Klanten Gem.p.klant"));
    EXPECT_EQ(kolom(p, "NrQRLabel"), QStringList({"2", "9", "15"}));
    EXPECT_EQ(kolom(p, "NaamQRLabel"), QStringList({"Anja", "", "Bert"}));
    EXPECT_EQ(kolom(p, "KgQRLabel"), QStringList({"0,000", "0,000", "1,500"}));
    EXPECT_EQ(kolom(p, "StuksQRLabel"), QStringList({"2", "1", "6"}));
    EXPECT_EQ(kolom(p, "OmzetQRLabel"), QStringList({"8,00", "6,50", "45,50"}));
    EXPECT_EQ(kolom(p, "OmzPercQRLabel"), QStringList({"13,33", "10,83", "75,83"}));
    EXPECT_EQ(kolom(p, "KlantenQRLabel"), QStringList({"0", "3", "10"}));
    // Clerk 15's summed turnover over its summed customers; 0 customers give "0,00".
    EXPECT_EQ(kolom(p, "GemPKlantQRLabel"), QStringList({"0,00", "2,17", "4,55"}));
    EXPECT_EQ(regels(p).filter(QRegularExpression("^Totaal ")), QStringList({"Totaal 1,500 9 60,00 13"}));
    EXPECT_TRUE(pel::test::vergelijkMetGouden("rapporten/bedienden-week-11.txt", regels(p)));
    for (const char* naam : {"TotaalGewichtQRLabel", "TotaalOmzetQRLabel", "TotaalKlantenQRLabel", "TotaalLabel"})
        EXPECT_TRUE(p.pages[0].itemsNamed(naam).front()->font().bold()) << naam;
    // The boxes hold the shop's figures of KasDgDiv.db: 16 customers against the clerks' 13.
    EXPECT_TRUE(regels(p).contains("Klanten : 16 Transacties  : 39 Gem. besteding  : 3,75 Zegels"))
        << regels(p).join('\n').toStdString();
    EXPECT_EQ(item(p, "ZegelAantalQRLabel"), "4");
    EXPECT_EQ(item(p, "KortingBedragQRLabel"), "3,25");
    EXPECT_TRUE(p.pages[0].itemsNamed("BtwLaagQRLabel").empty()) << "no VAT block";
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines());

    // A day without a KasDgDiv.db row: "0.00" with a point; turnover and returns cancelling out
    // give "0,00" in every share.
    bediende("12-03-2024", 2, -10.00, 0, -1, 1);
    v.Periode->DatumRadioButton->setChecked(true);
    v.Periode->DatumEdit->setEditText("12-03-2024");
    v.BeeldschermBitBtnClick();
    const PageSet& q = uitvoer->previews.at(1).pages;
    EXPECT_EQ(item(q, "TitelLabel"), "Omzet per bediende per datum");
    EXPECT_EQ(kolom(q, "OmzetQRLabel"), QStringList({"-10,00", "10,00"}));
    EXPECT_EQ(kolom(q, "OmzPercQRLabel"), QStringList({"0,00", "0,00"}));
    EXPECT_EQ(kolom(q, "GemPKlantQRLabel"), QStringList({"-10,00", "5,00"}));
    EXPECT_EQ(item(q, "GemBestedingDoosQRLabel"), "0.00");
    EXPECT_EQ(item(q, "KlantenDoosQRLabel"), "0");

    // An empty period: no lines, zeros.
    week(2024, 20);
    v.Werkwijze = TOmzettenForm::TWerkwijze::PerRij;
    v.BeeldschermBitBtnClick();
    const PageSet& leeg = uitvoer->previews.at(2).pages;
    EXPECT_TRUE(kolom(leeg, "NrQRLabel").isEmpty());
    EXPECT_EQ(regels(leeg).filter(QRegularExpression("^Totaal ")), QStringList({"Totaal 0,000 0 0,00 0"}));
    EXPECT_TRUE(pel::test::vergelijkMetGouden("rapporten/bedienden-lege-week.txt", regels(leeg)));
    EXPECT_EQ(item(leeg, "GemBestedingDoosQRLabel"), "0.00");
}

TEST_F(BediendeRapporten, SixteenHourRowsAndTheTotalOverAllHours) {
    uur("11-03-2024", 8, 30.00, 1.0, 3, 5);
    uur("11-03-2024", 10, 50.00, 0, 5, 6);
    uur("11-03-2024", 6, 10.00, 0, 1, 1);  // 5:00 to 6:00: no row of its own
    uur("11-03-2024", 24, 10.00, 0, 1, 1); // 23:00 to 24:00: neither
    uur("12-03-2024", 8, 20.00, 0, 2, 3);
    // Hours that do not exist change nothing.
    uur("12-03-2024", 0, 99.00, 9, 9, 9);
    uur("12-03-2024", 25, 99.00, 9, 9, 9);
    uur("12-03-2024", -3, 99.00, 9, 9, 9);
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.UurCheckBox->setChecked(true);
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const PageSet& p = uitvoer->previews[0].pages;
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per uur per week");
    EXPECT_EQ(v.UurOmzet[7], 50.0);
    EXPECT_EQ(v.UurOmzet[5], 10.0);
    EXPECT_EQ(v.UurOmzet[23], 10.0);
    EXPECT_EQ(v.OverzichtTotalen.TotaalOmzet, 120.0);
    const QStringList teksten = {
        "van  6:00 uur tot  7:00 uur",  "van  7:00 uur tot  8:00 uur",  "van  8:00 uur tot  9:00 uur",
        "van  9:00 uur tot  10:00 uur", "van 10:00 uur tot 11:00 uur", "van 11:00 uur tot 12:00 uur",
        "van 12:00 uur tot 13:00 uur",  "van 13:00 uur tot 14:00 uur", "van 14:00 uur tot 15:00 uur",
        "van 15:00 uur tot 16:00 uur",  "van 16:00 uur tot 17:00 uur", "van 17:00 uur tot 18:00 uur",
        "van 18:00 uur tot 19:00 uur",  "van 19:00 uur tot 20:00 uur", "van 20:00 uur tot 21:00 uur",
        "van 21:00 uur tot 22:00 uur",
    };
    QStringList rijen;
    for (int h = 7; h <= 22; ++h)
        rijen << item(p, QString("Uur%1Label").arg(h));
    EXPECT_EQ(rijen, teksten);
    // The heads, none over the hour texts.
    EXPECT_TRUE(regels(p).contains("Kg Stuks Omzet % Klanten"));
    EXPECT_EQ(uurKolom(p, "Omzet"), metWaarde(metWaarde(nullen("0,00"), 8, "50,00"), 10, "50,00"));
    EXPECT_EQ(uurKolom(p, "OmzetPerc"), metWaarde(metWaarde(nullen("0,00"), 8, "41,67"), 10, "41,67"));
    EXPECT_EQ(uurKolom(p, "Gewicht"), metWaarde(nullen("0,000"), 8, "1,000"));
    EXPECT_EQ(uurKolom(p, "Stuks"), metWaarde(metWaarde(nullen("0"), 8, "5"), 10, "5"));
    EXPECT_EQ(uurKolom(p, "Klanten"), metWaarde(metWaarde(nullen("0"), 8, "8"), 10, "6"));
    EXPECT_TRUE(regels(p).contains("van  7:00 uur tot  8:00 uur 1,000 5 50,00 41,67 8"));
    // The line "Totaal" over all 24 hours, the rows shown below 100 %.
    EXPECT_EQ(regels(p).filter(QRegularExpression("^Totaal ")), QStringList({"Totaal 1,000 12 120,00 16"}));
    EXPECT_TRUE(pel::test::vergelijkMetGouden("rapporten/uren-week-11.txt", regels(p)));
    EXPECT_TRUE(regels(p).contains("Klanten : 16 Transacties  : 39 Gem. besteding  : 7,50 Zegels"));
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines()) << "the sums start again from 0";

    // +40,00 and -40,00 on one day: every share "0,00", nothing infinite.
    uur("20-03-2024", 9, 40.00);
    uur("20-03-2024", 14, -40.00);
    v.Periode->DatumRadioButton->setChecked(true);
    v.Periode->DatumEdit->setEditText("20-03-2024");
    v.BeeldschermBitBtnClick();
    const PageSet& nul = uitvoer->previews.at(1).pages;
    EXPECT_EQ(uurKolom(nul, "OmzetPerc"), nullen("0,00"));
    EXPECT_EQ(uurKolom(nul, "Omzet"), metWaarde(metWaarde(nullen("0,00"), 9, "40,00"), 14, "-40,00"));
    for (const QString& l : regels(nul)) {
        EXPECT_FALSE(l.contains("inf", Qt::CaseInsensitive) || l.contains("nan", Qt::CaseInsensitive)) << l.toStdString();
    }
    EXPECT_EQ(item(nul, "GemBestedingDoosQRLabel"), "0.00");
}

TEST_F(BediendeRapporten, SevenDaysOfAWeekSumPerHourBothWays) {
    for (int d = 8; d <= 14; ++d) {
        const QByteArray datum = QString("%1-04-2024").arg(d, 2, 10, QChar('0')).toLatin1();
        uur(datum.constData(), 12, 10.00, 0.25, 2, 1);
        uur(datum.constData(), 18, 5.00, 0, 1, 1);
    }
    uur("15-04-2024", 12, 1000.00); // the next week
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 15);
    v.UurCheckBox->setChecked(true);
    v.BeeldschermBitBtnClick();
    v.Werkwijze = TOmzettenForm::TWerkwijze::PerRij;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 2u);
    const PageSet& p = uitvoer->previews[0].pages;
    EXPECT_EQ(uurKolom(p, "Omzet"), metWaarde(metWaarde(nullen("0,00"), 12, "70,00"), 18, "35,00"));
    EXPECT_EQ(uurKolom(p, "Gewicht"), metWaarde(nullen("0,000"), 12, "1,750"));
    EXPECT_EQ(uurKolom(p, "OmzetPerc"), metWaarde(metWaarde(nullen("0,00"), 12, "66,67"), 18, "33,33"));
    EXPECT_EQ(regels(p).filter(QRegularExpression("^Totaal ")), QStringList({"Totaal 1,750 21 105,00 14"}));
    EXPECT_TRUE(pel::test::vergelijkMetGouden("rapporten/uren-zeven-dagen.txt", regels(p)));
    EXPECT_EQ(regels(uitvoer->previews[1].pages), regels(p));
}

TEST_F(BediendeRapporten, PrinterSendsBothReportsToTheDefaultPrinter) {
    bediende("11-03-2024", 15, 20.00, 1.0, 2, 4);
    uur("11-03-2024", 8, 30.00, 1.0, 3, 5);
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.BediendeCheckBox->setChecked(true);
    v.UurCheckBox->setChecked(true);
    QTemporaryDir map;
    const auto [bestanden, paginas] = naarPdfPrinter(map.path());
    ASSERT_EQ(bestanden.size(), 2);
    EXPECT_TRUE(bestanden[1].endsWith("/Pdf-2.pdf"));
    EXPECT_EQ(item(paginas[0], "TitelLabel"), "Omzet per bediende per week");
    EXPECT_EQ(item(paginas[1], "TitelLabel"), "Omzet per uur per week");
    for (int i = 0; i < 2; ++i)
        pdfHeeftDeRegels(bestanden[i], paginas[std::size_t(i)]);
}

} // namespace
