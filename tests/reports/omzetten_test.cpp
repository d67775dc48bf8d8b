// The turnover overviews window on a company of its own in a copy of the demo installation, with a
// small fixture of articles, day rows and shop rows: the CSV switch, the work tables, the order of
// the previews, a close during a run to the printer, a second run of another process, the buttons
// after an error; the PLU report, the total report and the PLU CSV against figures worked out by
// hand, and the two ways a pass walks its day table giving the same.
#include "omzetvenster.h"

using pel::report::PageSet;
using pel::test::ScriptedDialogs;

namespace {

using namespace omzetvenster;

TEST_F(OmzetVenster, OpensWithItsControlsAndTheCsvBoxOnlyForJa) {
    auto& v = venster();
    EXPECT_EQ(v.windowTitle(), "Omzet overzichten");
    EXPECT_EQ(HuidigBedrijfNaam, "Slagerij Proef");
    // isHidden() and not isVisible(), because the window is not shown here and the children of an
    // unshown window do not count as visible, whatever their own setting.
    EXPECT_FALSE(v.CSVCheckBox->isHidden()) << "OMZETCSV \"JA\"";
    EXPECT_EQ(v.KassagroepComboBox->count(), 3);
    EXPECT_EQ(v.KassagroepComboBox->currentText(), "Alle");
    EXPECT_EQ(v.KassagroepComboBox->itemText(1), "Vlees");
    EXPECT_EQ(v.AlleenPluLabel->text(), "(Alleen voor overzicht per plu)");
    for (QCheckBox* c : {v.PluCheckBox, v.GroepCheckBox, v.SubgroepCheckBox, v.BediendeCheckBox, v.UurCheckBox,
                         v.BetaalwijzeCheckBox, v.TotaalCheckBox})
        EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(v.BeeldschermBitBtn->text(), "Beeld&scherm");
    // The window opens on week 11 of 2024, so a test that sets no period runs on the rows of that
    // week.
    EXPECT_EQ(v.Periode->GekozenJaar, 2024);
    EXPECT_EQ(v.Periode->GekozenWeek, 11);

    // Spaces around the setting are ignored but its case counts, so "ja" leaves the box hidden.
    // Each value gets a new window, because the box is shown or hidden when the window is built.
    for (const auto& [waarde, zichtbaar] : {std::pair{"ja", false}, std::pair{"  JA ", true}, std::pair{"NEE", false}}) {
        pel::sys::IniFile(sandbox.kassaIni()).writeString("OMZETTEN", "OMZETCSV", waarde);
        auto w = pel::ui::makeForm<TOmzettenForm>();
        EXPECT_EQ(!w->CSVCheckBox->isHidden(), zichtbaar) << waarde;
    }

    // The menu's entry opens it through the register, into the global.
    ZetRapportSchermen(TSchermen::Programma());
    // The result owns the window; the global points at it from its construction until its
    // destruction.
    auto gemaakt = TSchermen::Programma().Maker("OmzettenForm")(nullptr);
    EXPECT_EQ(OmzettenForm, gemaakt.get());
    gemaakt.reset();
    EXPECT_EQ(OmzettenForm, nullptr);
}

TEST_F(OmzetVenster, ARunWithNothingTickedLeavesTheFiveWorkTablesEmpty) {
    ScriptedDialogs dialogs;
    // A left-over table of the same name with a single field. The run has to replace it and not
    // merely empty it, as the count of six fields below shows.
    pel::db::TableDef oud = pel::db::tableDef("TempKO.db", {pel::db::fieldDef("X", pel::db::FieldType::Integer)}, {});
    pel::db::createTable(map + "/TempKO.db", oud);
    venster().BeeldschermBitBtnClick();
    EXPECT_TRUE(uitvoer->previews.empty());
    for (const char* naam : {"TempKO.db", "TempKOH.db", "TempKSub.db", "TempKBed.db", "TempKAfr.db"}) {
        SCOPED_TRACE(naam);
        const QString pad = pel::db::resolveTablePath(map, QString::fromLatin1(naam));
        ASSERT_TRUE(pel::db::tableExists(pad));
        const pel::db::TableDef def = pel::db::readTableDef(pad);
        ASSERT_EQ(def.indexes.size(), 1);
        EXPECT_EQ(def.indexes[0].name, "WerkIndex");
        EXPECT_TRUE(def.indexes[0].primary);
        EXPECT_TRUE(werkTabel(naam).isEmpty());
    }
    EXPECT_EQ(pel::db::readTableDef(map + "/TempKO.db").fields.size(), 6);
    EXPECT_TRUE(venster().BeeldschermBitBtn->isEnabled());
    EXPECT_TRUE(venster().AfsluitenBitBtn->isEnabled());
}

TEST_F(OmzetVenster, EveryKindToTheScreenPreviewsOneAfterTheOtherInTheFixedOrder) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    // Ticked from last to first, to show that the order of the previews is that of the run and not
    // that of the ticking.
    for (QCheckBox* c : {v.TotaalCheckBox, v.BetaalwijzeCheckBox, v.UurCheckBox, v.BediendeCheckBox,
                         v.SubgroepCheckBox, v.GroepCheckBox, v.PluCheckBox})
        c->setChecked(true);
    QStringList gezien;
    // Notes the state while each preview is open. In "1 0 0" the window is maximised, Afsluiten is
    // disabled and no pieces have been counted yet.
    uitvoer->bijVoorbeeld = [&](const pel::report::PreviewRequest& r) {
        gezien << QString("%1 %2 %3 %4")
                      .arg(r.caption)
                      .arg(int(r.maximised))
                      .arg(int(v.AfsluitenBitBtn->isEnabled()))
                      .arg(v.OverzichtTotalen.TotaalStuks);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal during the preview";
    };
    v.BeeldschermBitBtnClick();
    dialogs.verify();
    // Each pass ran after the preview before it had closed: the shop totals' pieces come with the
    // payment-method pass.
    EXPECT_EQ(gezien, QStringList({"Omzet per plu per week 1 0 0", "Omzet per kassagroep per week 1 0 0",
                                   "Omzet per subgroep per week 1 0 0", "Omzet per bediende per week 1 0 0",
                                   "Omzet per uur per week 1 0 0", "Omzet per afrekenwijze per week 1 0 10",
                                   "Omzet totaal per week 1 0 10"}));
    EXPECT_TRUE(v.AfsluitenBitBtn->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Unlike the work table of the analysis, these tables are not deleted after the preview, so
    // tests can read them once the run has ended.
    EXPECT_FALSE(werkTabel("TempKO.db").isEmpty()) << "the work tables stay";
}

TEST_F(OmzetVenster, ThePluReportOfAWeek) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.PluCheckBox->setChecked(true);
    // Prints once from within the preview, for the comparison at the end of this test.
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const PageSet& p = uitvoer->previews[0].pages;
    // The fields are ArtNr, Omzet, Gewicht, Stuks, Transacties and Inkoop. So 1002 has a turnover
    // of 10,00, no weight, 4 pieces, 2 transactions and a cost price of 1,20. A missing cost price
    // or article is stored as 0.
    EXPECT_EQ(werkTabel("TempKO.db"), QStringList({"1001 32,7 3 0 5 5", "1002 10 0 4 2 1,2", "1003 0,5 0 2 1 0",
                                                   "1004 0,12 0 2 2 0", "1005 24 0 2 1 2", "9999 10 0 0 1 0"}));
    EXPECT_EQ(item(p, "BedrijfLabel"), "Slagerij Proef");
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per plu per week");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Week : 11");
    EXPECT_EQ(item(p, "KassagroepQRLabel"), "Kassagroep: Alle");
    EXPECT_EQ(item(p, "BladnrData"), "Bladnr. 1");
    // One line per case of the gross profit: by weight, by pieces with VAT "H", a blank cost price,
    // cost price 0 with an empty VAT code, a unit of neither kind with "N", no article at all.
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"1001", "1002", "1003", "1004", "1005", "9999"}));
    EXPECT_EQ(kolom(p, "OmschrijvingQRLabel"), QStringList({"Gehakt", "Worst", "Tas; groot", "Kruiden", "Pakket", ""}));
    EXPECT_EQ(kolom(p, "GemPrsQRLabel"), QStringList({"10,90", "2,50", "0,25", "0,06", "12,00", "0,00"}));
    EXPECT_EQ(kolom(p, "KgQRLabel"), QStringList({"3,000", "0,000", "0,000", "0,000", "0,000", "0,000"}));
    EXPECT_EQ(kolom(p, "StuksQRLabel"), QStringList({"0", "4", "2", "2", "2", "0"}));
    EXPECT_EQ(kolom(p, "OmzetQRLabel"), QStringList({"32,70", "10,00", "0,50", "0,12", "24,00", "10,00"}));
    // Turnover without VAT less the cost: for 1001 that is 32,70 / 1,09 = 30,00 less 3 kg at 5,00.
    // The unit of 1005 is neither weight nor pieces, so no cost comes off its 24,00. 1003 has no
    // cost price, and its profit is put at 0,00 and not at its whole turnover.
    EXPECT_EQ(kolom(p, "BrutoWinstQRLabel"), QStringList({"15,00", "3,46", "0,00", "0,12", "24,00", "0,00"}));
    // The share of the total weight; it stays blank, and not 0,00, for a PLU that sold no weight.
    EXPECT_EQ(kolom(p, "GewPercQRLabel"), QStringList({"100,00", "", "", "", "", ""}));
    // Shares of the whole turnover of 77,32, so 1005 has 24,00 / 77,32 = 31,04.
    EXPECT_EQ(kolom(p, "OmzPercQRLabel"), QStringList({"42,29", "12,93", "0,65", "0,16", "31,04", "12,93"}));
    // Gross profit as a percentage of the turnover without VAT: 15,00 / 30,00 = 50,0 for 1001 and
    // 3,46 / 8,26 = 41,9 for 1002. Where no cost comes off it is 100,0; where the cost is not
    // known it is 0,0.
    EXPECT_EQ(kolom(p, "BrwPercQRLabel"), QStringList({"50,0", "41,9", "0,0", "100,0", "100,0", "0,0"}));
    // The summary.
    EXPECT_EQ(item(p, "SomGewichtQRLabel"), "3,000");
    EXPECT_EQ(item(p, "SomStuksQRLabel"), "10");
    EXPECT_EQ(item(p, "SomOmzetQRLabel"), "77,32");
    EXPECT_EQ(item(p, "SomBrutoWinstQRLabel"), "42,58");
    // The base holds just the lines whose cost is known: 30,00 + 8,26 + 0,12 + 24,00 = 62,38, and
    // 42,58 / 62,38 = 68,3. Adding the turnover of 1003 or 9999 to the base would lower the
    // percentage.
    EXPECT_EQ(item(p, "SomBrwPercQRLabel"), "68,3");
    EXPECT_EQ(item(p, "KlantenQRLabel"), "16");
    // 77,32 over 16 customers is 4,83.
    EXPECT_EQ(item(p, "GemBestedingQRLabel"), "4,83");
    // Not the sum of the transactions in the PLU rows, which is 5 + 2 + 1 + 2 + 1 + 1 = 12.
    EXPECT_EQ(item(p, "TransactiesQRLabel"), "39");
    // Each row's VAT rounded to cents: the two rows of 0,06 add no VAT, so "L" gets 3,53 where the
    // VAT of its turnover of 42,82 would be 3,54.
    EXPECT_EQ(item(p, "BtwBasisLaagQRLabel"), "39,29");
    // Base and VAT together give back the turnover: 39,29 + 3,53 = 42,82, which is 32,70 + 0,12 +
    // 10,00. So 1004 with its empty code and 9999 without an article are counted at the low rate.
    EXPECT_EQ(item(p, "BtwLaagQRLabel"), "3,53");
    // With the VAT below it this makes 10,50, the turnover of 1002 and 1003. Together with 42,82
    // at the low rate and 24,00 without VAT that is 77,32 again.
    EXPECT_EQ(item(p, "BtwBasisHoogQRLabel"), "8,67");
    EXPECT_EQ(item(p, "BtwHoogQRLabel"), "1,83");
    EXPECT_EQ(item(p, "BtwBasisNulQRLabel"), "24,00");
    EXPECT_EQ(item(p, "ZegelAantalQRLabel"), "4");
    EXPECT_EQ(item(p, "ZegelBedragQRLabel"), "2,00");
    EXPECT_EQ(item(p, "KortingAantalQRLabel"), "3");
    EXPECT_EQ(item(p, "KortingBedragQRLabel"), "3,25");
    // A print from the preview counts again from 0 and gives the same page.
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines());
}

TEST_F(OmzetVenster, TheTillGroupFiltersThePrintedLinesOnly) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.PluCheckBox->setChecked(true);
    // Index 1 is "Vlees", which holds 1001, 1004 and 1005.
    v.KassagroepComboBox->setCurrentIndex(1);
    v.BeeldschermBitBtnClick();
    EXPECT_EQ(v.GekozenKassagroep, 1);
    // A reference into the recorded previews. It is not read after the next run, which adds a
    // preview and may move the earlier ones.
    const PageSet& p = uitvoer->previews.at(0).pages;
    EXPECT_EQ(item(p, "KassagroepQRLabel"), "Kassagroep: Vlees");
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"1001", "1004", "1005"}));
    // The shares of a group therefore do not add up to 100: here they make 73,49. The analysis
    // differs in this, as it takes its shares of the lines it lists.
    EXPECT_EQ(kolom(p, "OmzPercQRLabel"), QStringList({"42,29", "0,16", "31,04"})) << "shares of all PLUs";
    // The sum follows the filter: 32,70 + 0,12 + 24,00 = 56,82. The average below it does not, as
    // 56,82 over 16 customers would be 3,55.
    EXPECT_EQ(item(p, "SomOmzetQRLabel"), "56,82");
    EXPECT_EQ(item(p, "GemBestedingQRLabel"), "4,83") << "still the turnover of all PLUs";
    EXPECT_EQ(item(p, "BtwLaagQRLabel"), "3,53");

    // A typed group that names none is all groups; the header shows what was typed.
    v.KassagroepComboBox->setEditText("vlees");
    v.BeeldschermBitBtnClick();
    EXPECT_EQ(v.GekozenKassagroep, 0);
    const PageSet& q = uitvoer->previews.at(1).pages;
    EXPECT_EQ(item(q, "KassagroepQRLabel"), "Kassagroep: vlees");
    EXPECT_EQ(kolom(q, "KodeQRLabel").size(), 6);
}

TEST_F(OmzetVenster, TheTotalReportOfAWeekAndOfAnEmptyPeriod) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.TotaalCheckBox->setChecked(true);
    v.PrinterBitBtnClick();
    ASSERT_EQ(uitvoer->prints.size(), 1u);
    EXPECT_EQ(uitvoer->printers, QStringList({""})) << "the default printer";
    // A reference into the recorded prints, read before the second run adds another.
    const PageSet& p = uitvoer->prints[0];
    EXPECT_EQ(p.pageCount(), 1);
    // Kontant is the turnover plus the amount for zegels less the discount: 77,32 + 2,00 - 3,25 =
    // 76,07. The figures per customer divide by 16: 42,58 gives 2,66, 10 pieces give 0,625, shown
    // as 0,6, and 3,000 kg gives 0,188.
    const std::pair<const char*, const char*> verwacht[] = {
        {"TitelLabel", "Omzet totaal per week"},
        {"PeriodeLabel", "Week : 11"},
        {"TotaalOmzetQRLabel", "77,32"},
        {"TotaalBrutoWinstQRLabel", "42,58"},
        {"TotaalBrutoWinstPercQRLabel", "68,3"},
        {"TotaalKlantenQRLabel", "16"},
        {"TotaalStuksQRLabel", "10"},
        {"TotaalGewichtQRLabel", "3,000"},
        {"TotaalTransactiesQRLabel", "39"},
        {"TotaalZegelBedragQRLabel", "2,00"},
        {"TotaalAantalZegelsQRLabel", "4"},
        {"TotaalKortingBedragQRLabel", "3,25"},
        {"TotaalAantalKortingenQRLabel", "3"},
        {"TotaalKontantQRLabel", "76,07"},
        {"TotaalOmzetKlantQRLabel", "4,83"},
        {"TotaalBrutoWinstKlantQRLabel", "2,66"},
        {"TotaalStuksKlantQRLabel", "0,6"},
        {"TotaalGewichtKlantQRLabel", "0,188"},
        {"BtwBasisLaagQRLabel", "39,29"},
        {"BtwLaagQRLabel", "3,53"},
        {"BtwBasisHoogQRLabel", "8,67"},
        {"BtwHoogQRLabel", "1,83"},
        {"BtwBasisNulQRLabel", "24,00"},
    };
    for (const auto& [naam, tekst] : verwacht)
        EXPECT_EQ(item(p, naam), tekst) << naam;
    EXPECT_TRUE(regels(p).contains("Totalen Gemiddeld per klant"));
    EXPECT_TRUE(regels(p).contains("Kontant : 76,07"));
    // Fetched as an item, because the font does not show in the text lines of the page.
    const auto titel = p.pages[0].itemsNamed("TotalenTitel");
    ASSERT_FALSE(titel.empty());
    EXPECT_EQ(titel.front()->font().family(), "Times New Roman");
    EXPECT_EQ(titel.front()->font().pointSize(), 16);
    EXPECT_TRUE(titel.front()->font().bold() && titel.front()->font().underline());
    EXPECT_EQ(p.pages[0].itemsNamed("TotaalOmzetQRLabel").front()->font().pointSize(), 10);

    // A week without rows: zeros by format and the fixed texts.
    week(2024, 20);
    v.PrinterBitBtnClick();
    const PageSet& leeg = uitvoer->prints.at(1);
    // Zeros come in two spellings. Sums go through the number format and get a comma; the margin
    // and the averages per customer, which would divide by zero, get a fixed text with a point.
    // That text need not have the decimals of the filled figure: the profit per customer is "0.0"
    // here and "2,66" above.
    const std::pair<const char*, const char*> nul[] = {
        {"TotaalOmzetQRLabel", "0,00"},         {"TotaalBrutoWinstPercQRLabel", "0.0"},
        {"TotaalKlantenQRLabel", "0"},           {"TotaalGewichtQRLabel", "0,000"},
        {"TotaalKontantQRLabel", "0,00"},        {"TotaalOmzetKlantQRLabel", "0.00"},
        {"TotaalBrutoWinstKlantQRLabel", "0.0"}, {"TotaalStuksKlantQRLabel", "0.0"},
        {"TotaalGewichtKlantQRLabel", "0.000"},  {"BtwLaagQRLabel", "0,00"},
    };
    for (const auto& [naam, tekst] : nul)
        EXPECT_EQ(item(leeg, naam), tekst) << naam;
}

TEST_F(OmzetVenster, AnEmptyPeriodGivesAPluReportWithoutLinesAndTheTitlesOfADateAndARange) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    v.PluCheckBox->setChecked(true);
    v.Periode->DatumRadioButton->setChecked(true);
    // A single day without rows, although the week it lies in has them.
    v.Periode->DatumEdit->setEditText("12-03-2024");
    v.BeeldschermBitBtnClick();
    const PageSet& p = uitvoer->previews.at(0).pages;
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per plu per datum");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Datum : 12-03-2024");
    EXPECT_TRUE(kolom(p, "KodeQRLabel").isEmpty());
    EXPECT_EQ(item(p, "SomOmzetQRLabel"), "0,00");
    // A fixed text with a point, as there is no turnover to divide by; the same goes for the
    // average spending below.
    EXPECT_EQ(item(p, "SomBrwPercQRLabel"), "0.0");
    EXPECT_EQ(item(p, "GemBestedingQRLabel"), "0.00");
    EXPECT_EQ(item(p, "KlantenQRLabel"), "0");
    EXPECT_EQ(item(p, "SomGewichtQRLabel"), "0,000");

    // The range starts and ends on the same day, so its rows are found only if both ends count.
    // The day is the Monday after week 11, which keeps these rows out of the figures for that
    // week.
    van("18-03-2024", "18-03-2024");
    v.BeeldschermBitBtnClick();
    const PageSet& q = uitvoer->previews.at(1).pages;
    EXPECT_EQ(item(q, "TitelLabel"), "Omzet per plu per periode");
    EXPECT_EQ(item(q, "PeriodeLabel"), "Vanaf : 18-03-2024 t/m 18-03-2024");
    EXPECT_EQ(kolom(q, "KodeQRLabel"), QStringList({"1001", "1002"}));
}

TEST_F(OmzetVenster, ThePluCsvByteForByte) {
    auto& v = venster();
    week(2024, 11);
    v.PluCheckBox->setChecked(true);
    v.TotaalCheckBox->setChecked(true);
    v.CSVCheckBox->setChecked(true);
    // The test makes the folder itself, because a run does not: without the folder it ends in an
    // error.
    QDir().mkpath(sandbox.driveC() + "/Csv");
    // An older file of the same name, which has to be replaced and not added to.
    pel::test::writeAll(sandbox.driveC() + "/Csv/PluOmzet-20240315.csv", "oud");
    ScriptedDialogs dialogs;
    // The message gives the path as a drive letter path, while the file itself lands under the
    // sandbox's folder for drive C.
    dialogs.expectMessage("C:\\Csv\\PluOmzet-20240315.csv  is aangemaakt");
    v.PrinterBitBtnClick();
    dialogs.verify();
    // Compared as bytes, so that the line ends, the closing semicolon and the decimal comma count
    // too. "Tas; groot" loses its semicolon, which would otherwise split the field in two. The
    // price is the article's own, 9,95 for 1001, and not the average of 10,90 in the report. 9999
    // has no article, so its name and price stay empty.
    EXPECT_EQ(pel::test::readAll(sandbox.driveC() + "/Csv/PluOmzet-20240315.csv"),
              QByteArray("Plunr;Omschrijving;Eenheidsprijs;Omzet;Gewicht;Stuks;Transacties;\r\n"
                         "1001;Gehakt;9,95;32,7;3;0;5;\r\n"
                         "1002;Worst;2,5;10;0;4;2;\r\n"
                         "1003;Tas groot;0,25;0,5;0;2;1;\r\n"
                         "1004;Kruiden;1,5;0,12;0;2;2;\r\n"
                         "1005;Pakket;12;24;0;2;1;\r\n"
                         "9999;;;10;0;0;1;\r\n"));
    ASSERT_EQ(uitvoer->prints.size(), 1u) << "no PLU report, the total report still";
    EXPECT_EQ(item(uitvoer->prints[0], "TitelLabel"), "Omzet totaal per week");

    // An empty period: the heading line only.
    week(2024, 20);
    // Without the total report the run has nothing to print, and the file is its one result.
    v.TotaalCheckBox->setChecked(false);
    dialogs.expectMessage("C:\\Csv\\PluOmzet-20240315.csv  is aangemaakt");
    v.PrinterBitBtnClick();
    EXPECT_EQ(pel::test::readAll(sandbox.driveC() + "/Csv/PluOmzet-20240315.csv"),
              QByteArray("Plunr;Omschrijving;Eenheidsprijs;Omzet;Gewicht;Stuks;Transacties;\r\n"));
}

TEST_F(OmzetVenster, AMissingCsvFolderEndsTheRunWithTheButtonsBack) {
    auto& v = venster();
    v.show();
    week(2024, 11);
    v.PluCheckBox->setChecked(true);
    v.TotaalCheckBox->setChecked(true);
    // The folder for the file has not been made in this test, so writing the CSV fails. The PLU
    // comes before the total report in the run, which is why no preview is expected at all.
    v.CSVCheckBox->setChecked(true);
    ScriptedDialogs dialogs;
    bool fout = false;
    pel::ui::setErrorHandler([&](const std::exception&, QObject*) { fout = true; });
    // A simulated click on the shown window, so that the exception travels as it does for a user
    // and ends in the handler. The handler refers to a local variable and is taken off directly
    // afterwards.
    QTest::mouseClick(v.BeeldschermBitBtn, Qt::LeftButton);
    pel::ui::setErrorHandler({});
    EXPECT_TRUE(fout) << "the error went to the program's handler";
    EXPECT_TRUE(uitvoer->previews.empty()) << "the kinds after the PLU are not produced";
    EXPECT_TRUE(v.BeeldschermBitBtn->isEnabled());
    EXPECT_TRUE(v.PrinterBitBtn->isEnabled());
    EXPECT_TRUE(v.AfsluitenBitBtn->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The mark of a busy run has to be cleared on the way out through an exception too, just like
    // the buttons and the pointer.
    EXPECT_FALSE(v.Loopt());
}

TEST_F(OmzetVenster, ACloseDuringARunToThePrinterWaitsForItsEnd) {
    ScriptedDialogs dialogs;
    // Ownership is given up because the window frees itself once it has closed; the QPointer
    // becomes null when that happens.
    QPointer<TOmzettenForm> v = pel::ui::makeForm<TOmzettenForm>().release();
    v->show();
    v->PluCheckBox->setChecked(true);
    // The second kind matters: it gives the run something left to do after the close has been
    // asked for during the first print.
    v->TotaalCheckBox->setChecked(true);
    int prints = 0;
    uitvoer->bijPrint = [&] {
        ++prints;
        if (prints == 1) {
            EXPECT_TRUE(v->AfsluitenBitBtn->isEnabled());
            EXPECT_FALSE(v->PrinterBitBtn->isEnabled());
            v->AfsluitenBitBtn->click();
            // Carries out pending deletes at once, so that a window freed too early is noticed
            // here, in the middle of the run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(v.isNull());
            EXPECT_TRUE(v->isVisible()) << "not closed under the run";
        }
    };
    v->PrinterBitBtnClick();
    EXPECT_EQ(prints, 2) << "the run went on to its last kind";
    // No event loop runs in the test, so the delete that was put off until after the run is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull()) << "closed and freed once the run had ended";
}

TEST_F(OmzetVenster, ARunOfAnotherProcessHoldsTheWorkTables) {
    QProcess kind;
    // Starts a second process that holds the work tables of this company. A failed ASSERT in the
    // helper does not stop the test itself, hence the check after it.
    StartHouder(kind, map);
    if (HasFatalFailure())
        return;

    pel::db::createTable(map + "/TempKO.db", *ZoekTabelDefinitie("TempKO.db"));
    // One marker row, to see that the refused run leaves the table as it was.
    tabel("TempKO.db", [](pel::db::Table& t) {
        t.append();
        t.fieldByName("ArtNr").setValue(42);
        t.post();
    });
    ScriptedDialogs dialogs;
    dialogs.expectInformation(TWerkTabelSlot::BezetMelding("PIET"));
    // With a kind ticked, a run that went on would show a preview, so the empty list below proves
    // that it stopped at the message.
    venster().PluCheckBox->setChecked(true);
    venster().BeeldschermBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(werkTabel("TempKO.db").size(), 1) << "nothing deleted";
    EXPECT_TRUE(uitvoer->previews.empty());
    EXPECT_TRUE(venster().BeeldschermBitBtn->isEnabled());

    StopHouder(kind);
    venster().BeeldschermBitBtnClick();
    EXPECT_EQ(uitvoer->previews.size(), 1u) << "free again once the other run ended";
}

TEST_F(OmzetVenster, BothWalksGiveTheSameTablesTotalsAndLines) {
    ScriptedDialogs dialogs;
    // What one run leaves behind: the rows of the PLU work table and the text lines of the two
    // reports.
    struct Uitkomst {
        QStringList tabel;
        QStringList plu, totaal;
    };
    // Runs the same window with the given walk and period. The earlier previews are dropped first,
    // so that at(0) is the PLU report and at(1) the total report of this run.
    const auto draai = [&](TOmzettenForm::TWerkwijze wijze, const std::function<void()>& periode) {
        auto& v = venster();
        v.Werkwijze = wijze;
        periode();
        v.PluCheckBox->setChecked(true);
        v.TotaalCheckBox->setChecked(true);
        uitvoer->previews.clear();
        v.BeeldschermBitBtnClick();
        Uitkomst u{werkTabel("TempKO.db"), regels(uitvoer->previews.at(0).pages),
                   regels(uitvoer->previews.at(1).pages)};
        return u;
    };
    // One of each kind of period: a week, a range that spans the whole year and a single date.
    const std::function<void()> perioden[] = {
        [&] { week(2024, 11); },
        [&] { van("01-01-2024", "31-12-2024"); },
        [&] {
            venster().Periode->DatumRadioButton->setChecked(true);
            venster().Periode->DatumEdit->setEditText("13-03-2024");
        },
    };
    for (const auto& periode : perioden) {
        const Uitkomst snel = draai(TOmzettenForm::TWerkwijze::PerPeriode, periode);
        const Uitkomst perRij = draai(TOmzettenForm::TWerkwijze::PerRij, periode);
        // Guards against two empty results, which would be equal without proving anything.
        EXPECT_FALSE(snel.tabel.isEmpty());
        EXPECT_EQ(snel.tabel, perRij.tabel);
        EXPECT_EQ(snel.plu, perRij.plu);
        EXPECT_EQ(snel.totaal, perRij.totaal);
    }
}

} // namespace
