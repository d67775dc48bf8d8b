// The turnover analysis on the turnover window's fixture: the ranking as a table of cases (ties,
// negative and zero sums, the measures, N, the till group), gross profit and average price per
// unit and VAT code, the number of PLUs from the ini file and its checks, the work table (its
// definition, the map against the walk over every row, gone after the preview), an empty period,
// a week at a year edge, printing from the preview and to the default printer, a close during a
// run to the printer, and a second process holding the company's work tables.
#include "omzetvenster.h"
#include "support/cupsserver.h"

#include "reports/analyserapport.h"
#include "reports/omzetanalyse.h"

#include <QLineEdit>

namespace {

using namespace omzetvenster;

// Fixture for the analysis window, built on the shared turnover fixture that supplies the company
// folder, the recording report output and the helpers for rows and articles. A test puts down its
// rows, chooses a period and a measure on the window of analyse(), runs it with toon() and reads
// the recorded pages. The work table is deleted by the time toon() returns, so its contents have
// to be read from a hook that runs during the preview.
class OmzetAnalyse : public OmzetVenster {
protected:
    // The window goes first, so that it does not outlive the company folder and the report output
    // it works on.
    void TearDown() override {
        analyse_.reset();
        OmzetVenster::TearDown();
    }
    // Made on first use and not at set-up, because the window reads the ini file when it is built;
    // a test can put down its rows and settings before that. Later calls return the same window,
    // so the choices of one run carry over to the next.
    TOmzetAnalyseForm& analyse() {
        if (!analyse_)
            analyse_ = pel::ui::makeForm<TOmzetAnalyseForm>();
        return *analyse_;
    }
    // Selects the week explicitly, since an earlier step may have left a date or a range chosen.
    void analyseWeek(int jaar, int wk) {
        auto* p = analyse().Periode;
        p->WeekRadioButton->setChecked(true);
        p->JaarEdit->setText(QString::number(jaar));
        p->WeeknrEdit->setText(QString::number(wk));
    }
    // A preview of the analysis; its pages (empty when none was shown).
    PageSet toon() {
        // The count before the run tells a new preview from an old one. After a refused run back()
        // would still give the pages of the preview before it, and a test would compare stale
        // lines.
        const size_t voor = uitvoer->previews.size();
        analyse().BeeldschermBitBtnClick();
        return uitvoer->previews.size() > voor ? uitvoer->previews.back().pages : PageSet{};
    }
    // Asked after a run, to see that the work table has been deleted, and after a refused run, to
    // see that none was made.
    bool werkTabelBestaat() const {
        return pel::db::tableExists(pel::db::resolveTablePath(map, QStringLiteral("TempKOA.db")));
    }
    // Week 20 of 2024: a negative sum, a zero sum and two equal sums.
    void week20() {
        // The sums per PLU are -3,00 for 1001, 2,50 - 2,50 = 0,00 for 1002, 4,00 for both 1003 and
        // 1004, and 7,00 for 1005, together 12,00. The zero of 1002 comes from two rows on
        // different days, so it arises by adding and not from a row of zero.
        voegToe("KasDgOmz.db", {
                                   {{"Datum", dag("13-05-2024")}, {"ArtNr", 1001}, {"Omzet", -3.0}, {"Gewicht", 1.0}},
                                   {{"Datum", dag("13-05-2024")}, {"ArtNr", 1002}, {"Omzet", 2.5}, {"Stuks", 1.0}},
                                   {{"Datum", dag("14-05-2024")}, {"ArtNr", 1002}, {"Omzet", -2.5}, {"Stuks", -1.0}},
                                   {{"Datum", dag("13-05-2024")}, {"ArtNr", 1003}, {"Omzet", 4.0}, {"Stuks", 8.0}},
                                   {{"Datum", dag("14-05-2024")}, {"ArtNr", 1004}, {"Omzet", 4.0}, {"Stuks", 3.0}},
                                   {{"Datum", dag("15-05-2024")}, {"ArtNr", 1005}, {"Omzet", 7.0}, {"Stuks", 1.0}},
                               });
    }
    // Stays empty until analyse() is called. The test that closes a window during a run makes its
    // own, because that window frees itself.
    std::unique_ptr<TOmzetAnalyseForm> analyse_;
};

TEST_F(OmzetAnalyse, OpensWithItsControlsAndTheNumberOfPlusFromTheIniFile) {
    auto& v = analyse();
    EXPECT_EQ(v.windowTitle(), "Omzetanalyse");
    EXPECT_EQ(HuidigBedrijfNaam, "Slagerij Proef");
    // "Alle" and the two till groups; "Alle" comes first, so index 0 stands for no filter.
    EXPECT_EQ(v.KassagroepComboBox->count(), 3);
    EXPECT_EQ(v.KassagroepComboBox->currentText(), "Alle");
    EXPECT_EQ(v.KassagroepComboBox->itemText(2), "Diversen");
    EXPECT_TRUE(v.KassagroepComboBox->isEditable());
    EXPECT_EQ(v.KassagroepComboBox->maxVisibleItems(), 16);
    EXPECT_TRUE(v.MeestRadioButton->isChecked());
    EXPECT_TRUE(v.OmzetRadioButton->isChecked());
    EXPECT_TRUE(v.Periode->WeekRadioButton->isChecked());
    // alignment() can hold a vertical flag as well, so the horizontal part is masked out before
    // the comparison.
    EXPECT_EQ(v.AantalEdit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(v.AantalEdit->text(), "10");
    // The number behind the text of the edit. The two are checked separately because a text that
    // is no number leaves the old number in place.
    EXPECT_EQ(v.AantalRegels, 10);
    EXPECT_EQ(v.Periode->GekozenWeek, 11);

    // Spaces around the setting are ignored but its case counts: "  JA " gives 9999, while "ja"
    // and an empty value give 10. A new window is needed for each value, as the setting is read at
    // construction.
    for (const auto& [waarde, aantal] :
         {std::pair{"ja", 10}, std::pair{"JA", 9999}, std::pair{"  JA ", 9999}, std::pair{"", 10}}) {
        pel::sys::IniFile(sandbox.kassaIni()).writeString("OMZETTEN", "ANALYSEALLEPLUS", waarde);
        auto w = pel::ui::makeForm<TOmzetAnalyseForm>();
        EXPECT_EQ(w->AantalRegels, aantal) << waarde;
        EXPECT_EQ(w->AantalEdit->text(), QString::number(aantal)) << waarde;
    }

    // The menu's entry opens it through the register, into the global.
    ZetRapportSchermen(TSchermen::Programma());
    // The maker's result owns the window and the global merely points at it. Destroying the window
    // has to set the global back to null, or it would be left dangling.
    auto gemaakt = TSchermen::Programma().Maker("OmzetAnalyseForm")(nullptr);
    EXPECT_EQ(OmzetAnalyseForm, gemaakt.get());
    gemaakt.reset();
    EXPECT_EQ(OmzetAnalyseForm, nullptr);
}

// A share is the turnover of a line divided by that of the lines listed, rounded to two decimals.
// Week 11 adds up to 77,32, so 1001 gets 32,70 / 77,32 = 42,29. With N = 3 by weight the listed
// lines add up to 43,20 and the same PLU gets 75,69. The cumulative column adds the rounded
// shares, which is why week 20 ends on 41,66 + 58,33 = 99,99 and not on 100,00.
TEST_F(OmzetAnalyse, TheRankingAsATableOfCases) {
    week20();
    ScriptedDialogs dialogs;
    auto& v = analyse();
    // One run per row. The member pointer lets a row name its radio button without a window at
    // hand. An empty omzPerc means that neither column of percentages is compared for that row.
    struct Geval {
        const char* naam;
        int week;
        bool meest;
        QRadioButton* TOmzetAnalyseForm::*soort;
        const char* aantal;
        const char* groep;
        QStringList kodes, omzPerc, cumPerc;
    } gevallen[] = {
        {"best sellers, ties in PLU order", 11, true, &TOmzetAnalyseForm::OmzetRadioButton, "10", "Alle",
         {"1001", "1005", "1002", "9999", "1003", "1004"},
         {"42,29", "31,04", "12,93", "12,93", "0,65", "0,16"},
         {"42,29", "73,33", "86,26", "99,19", "99,84", "100,00"}},
        {"worst sellers, ties in PLU order", 11, false, &TOmzetAnalyseForm::OmzetRadioButton, "10", "Alle",
         {"1004", "1003", "1002", "9999", "1005", "1001"},
         {"0,16", "0,65", "12,93", "12,93", "31,04", "42,29"},
         {"0,16", "0,81", "13,74", "26,67", "57,71", "100,00"}},
        {"worst begins with the negative and the zero sum", 20, false, &TOmzetAnalyseForm::OmzetRadioButton, "10",
         "Alle", {"1001", "1002", "1003", "1004", "1005"},
         {"-25,00", "0,00", "33,33", "33,33", "58,33"},
         {"-25,00", "-25,00", "8,33", "41,66", "99,99"}},
        {"best of week 20", 20, true, &TOmzetAnalyseForm::OmzetRadioButton, "10", "Alle",
         {"1005", "1003", "1004", "1002", "1001"}, {}, {}},
        {"by weight, the shares still of turnover", 11, true, &TOmzetAnalyseForm::GewichtRadioButton, "3", "Alle",
         {"1001", "1002", "1003"}, {"75,69", "23,15", "1,16"}, {"75,69", "98,84", "100,00"}},
        {"by pieces, N = 1", 11, true, &TOmzetAnalyseForm::StuksRadioButton, "1", "Alle", {"1002"}, {"100,00"},
         {"100,00"}},
        {"N = 0", 11, true, &TOmzetAnalyseForm::OmzetRadioButton, "0", "Alle", {}, {}, {}},
        {"a negative N", 11, true, &TOmzetAnalyseForm::OmzetRadioButton, "-2", "Alle", {}, {}, {}},
        {"the best two of a till group", 11, true, &TOmzetAnalyseForm::OmzetRadioButton, "2", "Vlees",
         {"1001", "1005"}, {"57,67", "42,33"}, {"57,67", "100,00"}},
        {"the worst of a till group", 11, false, &TOmzetAnalyseForm::OmzetRadioButton, "10", "Diversen",
         {"1003", "1002"}, {"4,76", "95,24"}, {"4,76", "100,00"}},
        {"a typed text that names no group", 11, true, &TOmzetAnalyseForm::OmzetRadioButton, "10", "vlees",
         {"1001", "1005", "1002", "9999", "1003", "1004"}, {}, {}},
    };
    // The rows share one window, so each sets the week, the direction, the measure, the number and
    // the group; a setting left out would keep the value of the row before.
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        analyseWeek(2024, g.week);
        (g.meest ? v.MeestRadioButton : v.MinstRadioButton)->setChecked(true);
        (v.*g.soort)->setChecked(true);
        v.AantalEdit->setText(QString::fromLatin1(g.aantal));
        // Typed and not picked from the list, so that a text outside the list can be tried.
        // "vlees" differs from "Vlees" in case alone, yet it selects no group.
        v.KassagroepComboBox->setEditText(QString::fromLatin1(g.groep));
        const PageSet p = toon();
        // This holds for N = 0 and a negative N too: a run without lines still shows one page.
        ASSERT_EQ(p.pageCount(), 1);
        EXPECT_EQ(kolom(p, "KodeQRLabel"), g.kodes);
        if (!g.omzPerc.isEmpty()) {
            EXPECT_EQ(kolom(p, "OmzPercQRLabel"), g.omzPerc);
            EXPECT_EQ(kolom(p, "CumPercQRLabel"), g.cumPerc);
        }
        EXPECT_EQ(item(p, "KassagroepQRLabel"), "Kassagroep: " + QString::fromLatin1(g.groep));
        EXPECT_FALSE(werkTabelBestaat()) << "deleted after the preview";
    }
    EXPECT_EQ(v.GekozenKassagroep, 0) << "the typed text analysed every group";
    dialogs.verify();
}

// Gross profit is the turnover without VAT less the cost price times the quantity. For 1001, by
// weight, 32,70 / 1,09 = 30,00 less 3 kg at 5,00 gives 15,00. For 1002, by pieces, 10,00 / 1,21 =
// 8,26 less 4 at 1,20 gives 3,46. A missing cost price or article gives 0,00, whereas a cost price
// of 0 leaves 1004 its full 0,12.
TEST_F(OmzetAnalyse, GrossProfitAndAveragePriceByUnitAndVatCode) {
    ScriptedDialogs dialogs;
    analyseWeek(2024, 11);
    // Has the recording output print once from within the preview, so that the same report is
    // produced a second time and can be compared with the first.
    uitvoer->printVanuitVoorbeeld = true;
    PageSet p = toon();
    // By weight with "L"; by pieces with "H"; no cost price; cost price 0 with an empty code; another
    // unit with "N"; no article at all.
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"1001", "1005", "1002", "9999", "1003", "1004"}));
    EXPECT_EQ(kolom(p, "OmschrijvingQRLabel"), QStringList({"Gehakt", "Pakket", "Worst", "", "Tas; groot", "Kruiden"}));
    // Turnover divided by the weight or the pieces: 32,70 / 3 = 10,90 and 24,00 / 2 = 12,00. 9999
    // has neither, and shows 0,00 in place of a division by zero.
    EXPECT_EQ(kolom(p, "GemPrsQRLabel"), QStringList({"10,90", "12,00", "2,50", "0,00", "0,25", "0,06"}));
    EXPECT_EQ(kolom(p, "KgQRLabel"), QStringList({"3,000", "0,000", "0,000", "0,000", "0,000", "0,000"}));
    EXPECT_EQ(kolom(p, "StuksQRLabel"), QStringList({"0", "2", "4", "0", "2", "2"}));
    EXPECT_EQ(kolom(p, "OmzetQRLabel"), QStringList({"32,70", "24,00", "10,00", "10,00", "0,50", "0,12"}));
    EXPECT_EQ(kolom(p, "BrutoWinstQRLabel"), QStringList({"15,00", "24,00", "3,46", "0,00", "0,00", "0,12"}));
    EXPECT_EQ(item(p, "TotaalLabel"), "Totaal");
    EXPECT_EQ(item(p, "SomOmzetQRLabel"), "77,32");
    // The sum of the lines above: 15,00 + 24,00 + 3,46 + 0,12 = 42,58.
    EXPECT_EQ(item(p, "SomBrutoWinstQRLabel"), "42,58");
    EXPECT_EQ(item(p, "SomGewichtQRLabel"), "3,000");
    EXPECT_EQ(item(p, "SomStuksQRLabel"), "10");
    EXPECT_EQ(item(p, "TitelLabel"), "Omzetanalyse per week");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Week : 11");
    EXPECT_EQ(item(p, "BedrijfLabel"), "Slagerij Proef");
    EXPECT_EQ(item(p, "BladnrData"), "Bladnr. 1");
    const QStringList koppen = regels(p);
    // The headings are compared as one joined line, so their order from left to right counts as
    // well as their wording.
    EXPECT_TRUE(koppen.contains("Kode Omschrijving Gem.prs Kg Stuks Omzet Bruto-winst Omz.% Cum.%"))
        << koppen.join("\n").toStdString();
    // A print from the preview counts again from 0 and gives the same page.
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines());

    // "gewicht" without weight, and a code that is neither "H", "L" nor "N".
    wijzigArtikel(1002, {{"Eenheid", "gewicht"}});
    wijzigArtikel(1005, {{"Eenheid", "stuks"}, {"BTW", "X"}});
    p = toon();
    EXPECT_EQ(kolom(p, "GemPrsQRLabel"), QStringList({"10,90", "12,00", "0,00", "0,00", "0,25", "0,06"}));
    // 1002 now counts by weight but sold 0 kg, so no cost comes off and its profit is the whole
    // 8,26. 1005 now counts by pieces: 2 at a cost price of 2,00 come off its 24,00, and the code
    // "X" takes off no VAT, which leaves 20,00.
    EXPECT_EQ(kolom(p, "BrutoWinstQRLabel"), QStringList({"15,00", "20,00", "8,26", "0,00", "0,00", "0,12"}));
}

TEST_F(OmzetAnalyse, TheMapGivesTheWorkTableOfTheWalkOverEveryRow) {
    week20();
    ScriptedDialogs dialogs;
    auto& v = analyse();
    QStringList tabel;
    // The table is read while the preview is open, because the run deletes it once the preview has
    // closed.
    uitvoer->bijVoorbeeld = [&](const pel::report::PreviewRequest&) { tabel = werkTabel("TempKOA.db"); };
    const auto draai = [&](TOmzetAnalyseForm::TWerkwijze wijze) {
        v.Werkwijze = wijze;
        // Emptied first, so that a run that does not reach its preview gives an empty list and not
        // the rows of the run before.
        tabel.clear();
        const PageSet p = toon();
        return std::pair{tabel, regels(p)};
    };
    // The choices build on one another: the third keeps the worst-first order of the second. On
    // its date 1002 has -1 piece and 1004 has 3, so a negative value to rank is compared too.
    const std::function<void()> keuzes[] = {
        [&] { analyseWeek(2024, 11); },
        [&] {
            v.Periode->DatumSelectieRadioButton->setChecked(true);
            v.Periode->VanDatumEdit->setEditText("01-01-2024");
            v.Periode->TotEnMetDatumEdit->setEditText("31-12-2024");
            v.MinstRadioButton->setChecked(true);
            v.GewichtRadioButton->setChecked(true);
        },
        [&] {
            v.Periode->DatumRadioButton->setChecked(true);
            v.Periode->DatumEdit->setEditText("14-05-2024");
            v.StuksRadioButton->setChecked(true);
        },
    };
    for (const auto& keuze : keuzes) {
        keuze();
        const auto snel = draai(TOmzetAnalyseForm::TWerkwijze::PerPeriode);
        const auto perRij = draai(TOmzetAnalyseForm::TWerkwijze::PerRij);
        // Two empty tables would be equal as well, so the comparison means something only when
        // there are rows.
        EXPECT_FALSE(snel.first.isEmpty());
        EXPECT_EQ(snel.first, perRij.first);
        EXPECT_EQ(snel.second, perRij.second);
    }
    // Week 11 by turnover, best first: Waarde ArtNr Omzet Stuks Gewicht Transacties Inkoop.
    analyseWeek(2024, 11);
    // The choices above left the window on worst first and by pieces, so both are set back here.
    v.MeestRadioButton->setChecked(true);
    v.OmzetRadioButton->setChecked(true);
    draai(TOmzetAnalyseForm::TWerkwijze::PerPeriode);
    // Waarde is what the rows are ordered by. For best first it is minus the measure, so that
    // rising order puts 32,70 before 24,00. Equal values keep rising PLU order, as with the two
    // rows of -10: 1002 comes before 9999.
    EXPECT_EQ(tabel, QStringList({"-32,7 1001 32,7 0 3 5 5", "-24 1005 24 2 0 1 2", "-10 1002 10 4 0 2 1,2",
                                  "-10 9999 10 0 0 1 0", "-0,5 1003 0,5 2 0 1 0", "-0,12 1004 0,12 2 0 2 0"}));
    // Its definition, read while the preview is open.
    uitvoer->bijVoorbeeld = [&](const pel::report::PreviewRequest&) {
        const pel::db::TableDef d = pel::db::readTableDef(pel::db::resolveTablePath(map, "TempKOA.db"));
        QStringList velden;
        for (const auto& f : d.fields)
            velden << f.name;
        EXPECT_EQ(velden, QStringList({"Waarde", "ArtNr", "Omzet", "Stuks", "Gewicht", "Transacties", "Inkoop"}));
        // A failing ASSERT leaves just this lambda, which is enough to keep indexes[0] from being
        // read in an empty list.
        ASSERT_EQ(d.indexes.size(), 1);
        EXPECT_EQ(d.indexes[0].name, "WerkIndex");
        EXPECT_TRUE(d.indexes[0].primary);
    };
    toon();
    EXPECT_FALSE(werkTabelBestaat());
}

TEST_F(OmzetAnalyse, AnEmptyPeriodAndAWeekAtAYearEdge) {
    voegToe("KasDgOmz.db", {
                               {{"Datum", dag("29-12-2024")}, {"ArtNr", 1001}, {"Omzet", 1.0}},
                               {{"Datum", dag("30-12-2024")}, {"ArtNr", 1001}, {"Omzet", 2.0}},
                               {{"Datum", dag("01-01-2025")}, {"ArtNr", 1001}, {"Omzet", 4.0}},
                               {{"Datum", dag("06-01-2025")}, {"ArtNr", 1001}, {"Omzet", 8.0}},
                           });
    ScriptedDialogs dialogs;
    auto& v = analyse();
    // No row falls in week 30. The report still has its page and title, with zeros in the format
    // of each column.
    analyseWeek(2024, 30);
    PageSet p = toon();
    EXPECT_EQ(p.pageCount(), 1);
    EXPECT_EQ(item(p, "TitelLabel"), "Omzetanalyse per week");
    EXPECT_TRUE(kolom(p, "KodeQRLabel").isEmpty());
    EXPECT_EQ(item(p, "SomOmzetQRLabel"), "0,00");
    EXPECT_EQ(item(p, "SomGewichtQRLabel"), "0,000");
    EXPECT_EQ(item(p, "SomStuksQRLabel"), "0");

    // Week 1 of 2025 holds the last days of December 2024, as the period block counts them.
    analyseWeek(2025, 1);
    // Adds the rows that the period block itself counts in; the fixed 6,00 below keeps the two
    // from being wrong together. Week 1 runs from Monday 30-12-2024 to Sunday 05-01-2025, so 2,00
    // + 4,00 count, and the rows of 29-12 and 06-01 fall outside.
    double verwacht = 0;
    for (const auto& [datum, omzet] : {std::pair{"29-12-2024", 1.0}, std::pair{"30-12-2024", 2.0},
                                       std::pair{"01-01-2025", 4.0}, std::pair{"06-01-2025", 8.0}})
        if (v.Periode->DagInPeriode(dag(datum)))
            verwacht += omzet;
    EXPECT_EQ(verwacht, 6.0);
    p = toon();
    EXPECT_EQ(kolom(p, "OmzetQRLabel"), QStringList({pel::text::formatFloat(kGeldMasker, verwacht)}));
    EXPECT_EQ(item(p, "PeriodeLabel"), "Week : 1");

    v.Periode->DatumRadioButton->setChecked(true);
    v.Periode->DatumEdit->setEditText("13-03-2024");
    p = toon();
    EXPECT_EQ(item(p, "TitelLabel"), "Omzetanalyse per datum");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Datum : 13-03-2024");
    // Ranked on the rows of this day alone: 1005 leads here, while 1001 leads over the whole week.
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"1005", "1001", "1003", "1004"}));
    v.Periode->DatumSelectieRadioButton->setChecked(true);
    v.Periode->VanDatumEdit->setEditText("11-03-2024");
    v.Periode->TotEnMetDatumEdit->setEditText("12-03-2024");
    p = toon();
    EXPECT_EQ(item(p, "TitelLabel"), "Omzetanalyse per periode");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Vanaf : 11-03-2024 t/m 12-03-2024");
    // 1003 and 1005 have rows on 13-03-2024 and none in this range, so an end date taken one day
    // too late would show them.
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"1001", "1002", "9999", "1004"}));
}

TEST_F(OmzetAnalyse, TheNumberOfPlusIsCheckedBeforeAnyWorkTable) {
    auto& v = analyse();
    v.show();
    analyseWeek(2024, 11);
    int fouten = 0;
    // The handler holds a reference to the local counter, so it has to be taken off again before
    // the test ends.
    pel::ui::setErrorHandler([&](const std::exception&, QObject*) { ++fouten; });
    v.AantalEdit->setText("7");
    v.AantalEdit->setText("7x");
    EXPECT_EQ(fouten, 1) << "while typing";
    EXPECT_EQ(v.AantalRegels, 7) << "keeps its last value";

    ScriptedDialogs dialogs;
    // A simulated click and not a direct call, so that the exception takes the way of a user's
    // click to the handler. AantalRegels still holds 7 at this point, but the run must not go on
    // with it: the text itself is read again and refused.
    QTest::mouseClick(v.BeeldschermBitBtn, Qt::LeftButton);
    EXPECT_EQ(fouten, 2) << "at the start of the run";
    pel::ui::setErrorHandler({});
    EXPECT_FALSE(werkTabelBestaat());
    EXPECT_TRUE(uitvoer->previews.empty());
    // The refused run has to give back the buttons and the pointer, or the user could neither
    // correct the number nor close the window.
    for (QPushButton* k : {v.BeeldschermBitBtn, v.PrinterBitBtn, v.AfsluitenBitBtn})
        EXPECT_TRUE(k->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    v.AantalEdit->clear();
    // An empty number is met with a message and not with an exception, and the run ends there
    // before it makes a table.
    dialogs.expectMessage(TOmzetAnalyseForm::kAantalInvullen);
    v.BeeldschermBitBtnClick();
    dialogs.verify();
    EXPECT_FALSE(werkTabelBestaat());
    EXPECT_TRUE(uitvoer->previews.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The week is checked first.
    v.Periode->WeeknrEdit->setText("");
    // The number of PLUs is still empty, so two fields fail at once. The single message about the
    // week shows that the run stops at its first failed check.
    dialogs.expectMessage(PeriodeSelectie::kWeekInvullen);
    v.BeeldschermBitBtnClick();
    dialogs.verify();
}

TEST_F(OmzetAnalyse, PrinterPrintsTheLinesOfThePreviewOnTheDefaultPrinter) {
    ScriptedDialogs dialogs;
    auto& v = analyse();
    analyseWeek(2024, 11);
    const PageSet voorbeeld = toon();
    QTemporaryDir pdfMap;
    // Two printers with "Pdf" as the default; the file name checked below shows which of them was
    // taken.
    pel::report::ScopedPrinterCatalogue printers{std::make_unique<pel::report::FixedPrinterCatalogue>(
        std::vector<pel::report::FixedPrinterCatalogue::Printer>{{"Kantoor", {}}, {"Pdf", {}}}, "Pdf")};
    auto* pdf = new PdfPrinter(pdfMap.path());
    // The report layer owns the PDF printer from here on and hands back the output it replaces,
    // which is kept to be restored.
    auto vorigeUitvoer = pel::report::setReportOutput(std::unique_ptr<pel::report::ReportOutput>(pdf));
    v.PrinterBitBtnClick();
    // Copied out, because restoring the old output ends the life of the PDF printer. The restoring
    // comes before the first ASSERT after the print, since a failure there would leave this output
    // installed for later tests.
    const QStringList bestanden = pdf->bestanden;
    const std::vector<PageSet> paginas = pdf->paginas;
    pel::report::setReportOutput(std::move(vorigeUitvoer));
    ASSERT_EQ(bestanden.size(), 1);
    EXPECT_TRUE(bestanden[0].endsWith("/Pdf-1.pdf"));
    EXPECT_EQ(regels(paginas[0]), regels(voorbeeld));
    EXPECT_FALSE(werkTabelBestaat()) << "deleted after the print";
    pdfHeeftDeRegels(bestanden[0], paginas[0]);
}

// The same through a real CUPS scheduler: the job reaches its default printer, a PDF printer, and
// holds the lines and totals of the preview.
TEST_F(OmzetAnalyse, PrinterPrintsThroughCupsOnItsDefaultPrinter) {
    ScriptedDialogs dialogs;
    auto& v = analyse();
    analyseWeek(2024, 11);
    const PageSet voorbeeld = toon();
    pel::test::CupsServer cups;
    ASSERT_TRUE(cups.running());
    ASSERT_TRUE(cups.addPrinter("Kantoor"));
    ASSERT_TRUE(cups.addPrinter("Pdf", true));
    // Made once both queues exist; this list takes its printers from the system and not from a
    // fixed set.
    pel::report::ScopedPrinterCatalogue systeem{std::make_unique<pel::report::SystemPrinterCatalogue>()};
    auto* print = new BewaardePrint;
    auto vorigeUitvoer = pel::report::setReportOutput(std::unique_ptr<pel::report::ReportOutput>(print));
    v.PrinterBitBtnClick();
    const std::vector<PageSet> paginas = print->paginas;
    pel::report::setReportOutput(std::move(vorigeUitvoer));
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(regels(paginas[0]), regels(voorbeeld));
    // The scheduler handles the job apart from the print call, so its result has to be waited for.
    const QStringList opdrachten = cups.waitForJobs("Pdf", 1);
    ASSERT_EQ(opdrachten.size(), 1);
    EXPECT_TRUE(cups.jobs("Kantoor").isEmpty());
    pdfHeeftDeRegels(opdrachten[0], paginas[0]);
    EXPECT_FALSE(werkTabelBestaat()) << "deleted after the print";
}

TEST_F(OmzetAnalyse, ACloseDuringARunToThePrinterWaitsForItsEnd) {
    ScriptedDialogs dialogs;
    // release() gives up ownership because the window frees itself after closing; an owner would
    // delete it a second time. The QPointer becomes null at that moment, which is how the test
    // sees it.
    QPointer<TOmzetAnalyseForm> v = pel::ui::makeForm<TOmzetAnalyseForm>().release();
    v->show();
    auto* p = v->Periode;
    p->JaarEdit->setText("2024");
    p->WeeknrEdit->setText("11");
    bool gedrukt = false;
    uitvoer->bijPrint = [&] {
        gedrukt = true;
        EXPECT_TRUE(v->AfsluitenBitBtn->isEnabled());
        EXPECT_FALSE(v->PrinterBitBtn->isEnabled());
        v->AfsluitenBitBtn->click();
        // Carries out pending deletes at once. Without this, a window wrongly marked for deletion
        // would survive until after the run and the checks below would miss it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(v.isNull());
        EXPECT_TRUE(v->isVisible()) << "not closed under the run";
    };
    v->PrinterBitBtnClick();
    EXPECT_TRUE(gedrukt);
    EXPECT_FALSE(werkTabelBestaat()) << "the run went on to its end";
    // No event loop runs in the test, so the postponed delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull()) << "closed and freed once the run had ended";
}

TEST_F(OmzetAnalyse, ARunOfAnotherProcessHoldsTheWorkTable) {
    QProcess kind;
    // Starts the second process. An ASSERT that fails inside the helper ends the helper alone,
    // hence the check of HasFatalFailure() that follows.
    StartHouder(kind, map);
    if (HasFatalFailure())
        return;

    // What the other run has in the table stays.
    pel::db::createTable(map + "/TempKOA.db", *ZoekTabelDefinitie("TempKOA.db"));
    // A marker row: had the refused run emptied or remade the table, the count of 1 below would
    // not hold.
    tabel("TempKOA.db", [](pel::db::Table& t) {
        t.append();
        t.fieldByName("Waarde").setValue(-1.0);
        t.fieldByName("ArtNr").setValue(42);
        t.post();
    });
    ScriptedDialogs dialogs;
    dialogs.expectInformation(TWerkTabelSlot::BezetMelding("PIET"));
    analyseWeek(2024, 11);
    analyse().BeeldschermBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(werkTabel("TempKOA.db").size(), 1) << "nothing deleted";
    EXPECT_TRUE(uitvoer->previews.empty());
    EXPECT_TRUE(analyse().BeeldschermBitBtn->isEnabled());

    StopHouder(kind);
    const PageSet p = toon();
    EXPECT_EQ(kolom(p, "KodeQRLabel").size(), 6) << "free again once the other run ended; the old table replaced";
}

} // namespace
