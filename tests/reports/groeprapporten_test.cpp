// The till-group, subgroup and payment-method reports of the turnover overviews window on the
// window's fixture with a few rows of their own: groups and codes for missing data, the order of
// the lines, the shares, the group footers, the VAT rows, the shop-totals block against the total
// report's, an empty period, two pages, printing from the preview and on the default printer.
#include "omzetvenster.h"

#include "reports/groeprapporten.h"

namespace {

using namespace omzetvenster;

class GroepRapporten : public OmzetVenster {
protected:
    // A line of the report as its text rendering prints it, found by its start.
    static QString regel(const PageSet& p, const QString& begin) {
        for (const QString& l : regels(p))
            if (l.startsWith(begin))
                return l;
        return QStringLiteral("<geen regel '%1'>").arg(begin);
    }
};

TEST_F(GroepRapporten, TillGroupsWithTheCodesForMissingDataSharesAndVatRows) {
    // An article without a till group, and a second PLU without an article.
    voegToe("art.DB", {{{"Kode", 1006}, {"Omschrijving", "Zout"}, {"Eenheid", "stuks"}, {"BTW", "L"}}});
    voegToe("KasDgOmz.db",
            {{{"Datum", dag("12-03-2024")}, {"ArtNr", 1006}, {"Omzet", 3.10}, {"Stuks", 1.0}},
             {{"Datum", dag("12-03-2024")}, {"ArtNr", 9998}, {"Omzet", 2.00}, {"Stuks", 1.0}}});
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.GroepCheckBox->setChecked(true);
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const PageSet p = uitvoer->previews[0].pages; // a copy: the runs below add previews
    EXPECT_EQ(uitvoer->previews[0].caption, "Omzet per kassagroep per week");
    EXPECT_TRUE(uitvoer->previews[0].maximised);
    EXPECT_EQ(werkTabel("TempKOH.db"), QStringList({"0 3,1 0 1", "1 56,82 3 4", "2 10,5 0 6", "99 12 0 1"}));
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per kassagroep per week");
    EXPECT_EQ(item(p, "PeriodeLabel"), "Week : 11");
    EXPECT_TRUE(p.pages[0].itemsNamed("KassagroepQRLabel").empty()) << "no till-group label";
    EXPECT_EQ(kolom(p, "KodeQRLabel"), QStringList({"0", "1", "2", "99"}));
    EXPECT_EQ(kolom(p, "OmschrijvingQRLabel"), QStringList({"", "Vlees", "Diversen", ""}));
    EXPECT_EQ(kolom(p, "KgQRLabel"), QStringList({"0,000", "3,000", "0,000", "0,000"}));
    EXPECT_EQ(kolom(p, "StuksQRLabel"), QStringList({"1", "4", "6", "1"}));
    EXPECT_EQ(kolom(p, "OmzetQRLabel"), QStringList({"3,10", "56,82", "10,50", "12,00"}));
    const QStringList aandelen = kolom(p, "OmzPercQRLabel");
    EXPECT_EQ(aandelen, QStringList({"3,76", "68,94", "12,74", "14,56"}));
    double som = 0;
    for (const QString& a : aandelen)
        som += pel::text::strToFloat(a);
    EXPECT_NEAR(som, 100.0, 0.02);
    EXPECT_EQ(regel(p, "Kode"), "Kode Omschrijving Kg Stuks Omzet Omz.%");
    EXPECT_EQ(regel(p, "Totaal"), "Totaal 3,000 12 82,42");
    EXPECT_EQ(item(p, "KlantenQRLabel"), "16");
    EXPECT_EQ(item(p, "GemBestedingQRLabel"), "5,15");
    EXPECT_EQ(item(p, "TransactiesQRLabel"), "39");
    // Both PLUs without an article, and the empty code, count as "L".
    EXPECT_EQ(item(p, "BtwBasisLaagQRLabel"), "43,96");
    EXPECT_EQ(item(p, "BtwLaagQRLabel"), "3,96");
    EXPECT_EQ(item(p, "BtwBasisHoogQRLabel"), "8,67");
    EXPECT_EQ(item(p, "BtwHoogQRLabel"), "1,83");
    EXPECT_EQ(item(p, "BtwBasisNulQRLabel"), "24,00");
    EXPECT_EQ(item(p, "ZegelBedragQRLabel"), "2,00");
    EXPECT_EQ(item(p, "KortingAantalQRLabel"), "3");
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines()) << "the sums start again from 0";

    // The till group chosen in the window changes nothing in this report.
    v.KassagroepComboBox->setCurrentIndex(1);
    v.BeeldschermBitBtnClick();
    EXPECT_EQ(v.GekozenKassagroep, 1);
    EXPECT_EQ(regels(uitvoer->previews.at(1).pages), regels(p));

    // Both ways of walking the day rows give the same table and report.
    v.Werkwijze = TOmzettenForm::TWerkwijze::PerRij;
    v.BeeldschermBitBtnClick();
    EXPECT_EQ(werkTabel("TempKOH.db"), QStringList({"0 3,1 0 1", "1 56,82 3 4", "2 10,5 0 6", "99 12 0 1"}));
    EXPECT_EQ(regels(uitvoer->previews.at(2).pages), regels(p));
}

TEST_F(GroepRapporten, AnEmptyPeriodAndTurnoverThatCancelsOut) {
    ScriptedDialogs dialogs;
    auto& v = venster();
    v.GroepCheckBox->setChecked(true);
    v.SubgroepCheckBox->setChecked(true);
    week(2024, 20);
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 2u);
    for (const auto& voorbeeld : uitvoer->previews) {
        SCOPED_TRACE(voorbeeld.caption.toStdString());
        const PageSet& p = voorbeeld.pages;
        EXPECT_TRUE(kolom(p, "OmzetQRLabel").isEmpty());
        EXPECT_TRUE(kolom(p, "HoofdgroepQRLabel").isEmpty());
        EXPECT_EQ(regel(p, "Totaal"), "Totaal 0,000 0 0,00");
        EXPECT_EQ(item(p, "GemBestedingQRLabel"), "0.00");
        EXPECT_EQ(item(p, "BtwLaagQRLabel"), "0,00");
    }

    // A return that cancels the sale: the lines print, every share "0,00".
    voegToe("KasDgOmz.db", {{{"Datum", dag("14-05-2024")}, {"ArtNr", 1002}, {"Omzet", 12.5}, {"Stuks", 5.0}},
                            {{"Datum", dag("14-05-2024")}, {"ArtNr", 1004}, {"Omzet", -12.5}, {"Stuks", -2.5}}});
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 4u);
    const PageSet& groepen = uitvoer->previews[2].pages;
    EXPECT_EQ(kolom(groepen, "OmzetQRLabel"), QStringList({"-12,50", "12,50"}));
    EXPECT_EQ(kolom(groepen, "OmzPercQRLabel"), QStringList({"0,00", "0,00"}));
    EXPECT_EQ(kolom(groepen, "StuksQRLabel"), QStringList({"-3", "5"}));
    EXPECT_EQ(regel(groepen, "Totaal"), "Totaal 0,000 3 0,00") << "-2,5 pieces summed with their decimals";
    // Both articles lack a subgroup: one line under "19".
    const PageSet& subgroepen = uitvoer->previews[3].pages;
    EXPECT_EQ(werkTabel("TempKSub.db"), QStringList({"19  0 0 2,5"}));
    EXPECT_EQ(kolom(subgroepen, "OmzPercQRLabel"), QStringList({"0,00"}));
    EXPECT_TRUE(regels(subgroepen).contains("Totaal 0,000 3 0,00"));
}

TEST_F(GroepRapporten, SubgroupsUnderTheirMainGroupsInTextOrder) {
    voegToe("prdgpn.DB", {{{"Kode", "2"}, {"Omschrijving", "Vlees"}}, {{"Kode", "11"}, {"Omschrijving", "Overig"}}});
    voegToe("artgpn.db", {{{"Kode", "100"}, {"ProduktieGroepKode", "2"}, {"Omschrijving", "Gehakt & co"}},
                          {{"Kode", "101"}, {"ProduktieGroepKode", "2"}, {"Omschrijving", "Kruiden"}},
                          {{"Kode", "200"}, {"ProduktieGroepKode", "11"}, {"Omschrijving", "Worst"}},
                          {{"Kode", "201"}, {"ProduktieGroepKode", "11"}, {"Omschrijving", "Tassen"}}});
    for (const auto& [kode, subgroep] : {std::pair{1001, "100"}, std::pair{1002, "200"}, std::pair{1003, "201"},
                                         std::pair{1004, "101"}, std::pair{1005, "555"}})
        wijzigArtikel(kode, {{"Artikelgroepkode", QString::fromLatin1(subgroep)}});
    // An article with an unknown VAT code, in a subgroup of its own main group.
    voegToe("art.DB", {{{"Kode", 1006}, {"Omschrijving", "Mix"}, {"Eenheid", "stuks"}, {"BTW", "X"},
                        {"Artikelgroepkode", "100"}}});
    voegToe("KasDgOmz.db", {{{"Datum", dag("12-03-2024")}, {"ArtNr", 1006}, {"Omzet", 3.10}, {"Stuks", 1.0}}});

    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.SubgroepCheckBox->setChecked(true);
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const PageSet& p = uitvoer->previews[0].pages;
    EXPECT_EQ(werkTabel("TempKSub.db"), QStringList({"11 200 10 0 4", "11 201 0,5 0 2", "19 555 24 0 2",
                                                    "19 750 10 0 0", "2 100 35,8 3 1", "2 101 0,12 0 2"}));
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per subgroep per week");
    // "11" before "19" before "2"; "19" and the unknown subgroups without a description.
    EXPECT_EQ(kolom(p, "HoofdgroepQRLabel"), QStringList({"Overig", "", "Vlees"}));
    EXPECT_EQ(kolom(p, "OmschrijvingQRLabel"), QStringList({"Worst", "Tassen", "", "", "Gehakt & co", "Kruiden"}));
    EXPECT_TRUE(p.pages[0].itemsNamed("KodeQRLabel").empty()) << "the subgroup code is not printed";
    EXPECT_EQ(kolom(p, "SubTotaalOmzetQRLabel"), QStringList({"10,50", "34,00", "35,92"}));
    EXPECT_EQ(kolom(p, "SubTotaalStuksQRLabel"), QStringList({"6", "2", "3"}));
    EXPECT_EQ(kolom(p, "SubTotaalGewichtQRLabel"), QStringList({"0,000", "0,000", "3,000"}));
    EXPECT_EQ(kolom(p, "OmzPercQRLabel"), QStringList({"12,43", "0,62", "29,84", "12,43", "44,52", "0,15"}));
    // The lines of one main group: header, lines, footer, in this order.
    const QStringList r = regels(p);
    const qsizetype overig = r.indexOf("Overig");
    ASSERT_GE(overig, 0);
    EXPECT_EQ(r.mid(overig, 4), QStringList({"Overig", "Worst 0,000 4 10,00 12,43", "Tassen 0,000 2 0,50 0,62",
                                             "Totaal 0,000 6 10,50"}));
    const auto kop = p.pages[0].itemsNamed("HoofdgroepQRLabel").front();
    EXPECT_TRUE(kop->font().bold() && kop->font().underline());
    EXPECT_TRUE(p.pages[0].itemsNamed("SubTotaalOmzetQRLabel").front()->font().bold());
    EXPECT_TRUE(p.pages[0].itemsNamed("SubTotaalTotaalLabel").front()->font().bold());
    EXPECT_TRUE(r.contains("Totaal 3,000 11 80,42"));
    // "X" is in no VAT row: these are the rows of the PLU report of the same week.
    EXPECT_EQ(item(p, "BtwBasisLaagQRLabel"), "39,29");
    EXPECT_EQ(item(p, "BtwLaagQRLabel"), "3,53");
    EXPECT_EQ(item(p, "BtwBasisHoogQRLabel"), "8,67");
    EXPECT_EQ(item(p, "BtwBasisNulQRLabel"), "24,00");
    EXPECT_EQ(item(p, "GemBestedingQRLabel"), "5,03"); // 80,42 / 16
    // Printed again from the preview: the same subtotals, not counted on from the first run.
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 1u);
    EXPECT_EQ(kolom(uitvoer->vanuitVoorbeeld[0], "SubTotaalOmzetQRLabel"), QStringList({"10,50", "34,00", "35,92"}));
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines());

    // A range of dates groups the same way; both walks give the same.
    van("11-03-2024", "13-03-2024");
    v.Werkwijze = TOmzettenForm::TWerkwijze::PerRij;
    v.BeeldschermBitBtnClick();
    const PageSet& q = uitvoer->previews.at(1).pages;
    EXPECT_EQ(item(q, "TitelLabel"), "Omzet per subgroep per periode");
    EXPECT_EQ(kolom(q, "SubTotaalOmzetQRLabel"), QStringList({"10,50", "34,00", "35,92"}));
    EXPECT_EQ(werkTabel("TempKSub.db").size(), 6);
}

TEST_F(GroepRapporten, AMainGroupThatRunsOverAPageKeepsOneHeader) {
    voegToe("prdgpn.DB", {{{"Kode", "5"}, {"Omschrijving", "Veel"}}});
    tabel("artgpn.db", [](pel::db::Table& t) {
        for (int i = 0; i < 80; ++i) {
            t.append();
            t.fieldByName("Kode").setValue(QString::number(100 + i));
            t.fieldByName("ProduktieGroepKode").setValue("5");
            t.fieldByName("Omschrijving").setValue(QString("Groep %1").arg(100 + i));
            t.post();
        }
    });
    tabel("art.DB", [](pel::db::Table& t) {
        for (int i = 0; i < 80; ++i) {
            t.append();
            t.fieldByName("Kode").setValue(2000 + i);
            t.fieldByName("Artikelgroepkode").setValue(QString::number(100 + i));
            t.fieldByName("BTW").setValue("H");
            t.post();
        }
    });
    tabel("KasDgOmz.db", [](pel::db::Table& t) {
        for (int i = 0; i < 80; ++i) {
            t.append();
            t.fieldByName("Datum").setValue(QDate(2024, 5, 14));
            t.fieldByName("ArtNr").setValue(2000 + i);
            t.fieldByName("Omzet").setValue(1.0);
            t.post();
        }
    });
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 20);
    v.SubgroepCheckBox->setChecked(true);
    v.BeeldschermBitBtnClick();
    const PageSet& p = uitvoer->previews.at(0).pages;
    ASSERT_GE(p.pageCount(), 2);
    EXPECT_EQ(kolom(p, "HoofdgroepQRLabel"), QStringList({"Veel"}));
    EXPECT_FALSE(p.pages[1].itemsNamed("TitelLabel").empty()) << "the page header on every page";
    EXPECT_FALSE(p.pages[1].itemsNamed("OmzPercKop").empty());
    EXPECT_EQ(kolom(p, "SubTotaalOmzetQRLabel"), QStringList({"80,00"}));
}

TEST_F(GroepRapporten, PaymentMethodsWithTheShopTotalsOfTheTotalReport) {
    voegToe("Afreken.db", {{{"Nummer", 1}, {"Omschrijving", "Contant"}},
                           {{"Nummer", 2}, {"Omschrijving", "PIN"}},
                           {{"Nummer", 3}, {"Omschrijving", "Bon"}}});
    // Method 2 on three days, one of them a return; method 9 has no row in Afreken.db; 3 and 9
    // have fractional counts; the row of week 12 is outside the period.
    voegToe("KasDgAfr.db", {{{"Datum", dag("11-03-2024")}, {"AfrekenWijze", 2}, {"Aantal", 3.0}, {"Bedrag", 30.0}},
                            {{"Datum", dag("11-03-2024")}, {"AfrekenWijze", 9}, {"Aantal", 1.5}, {"Bedrag", 7.25}},
                            {{"Datum", dag("12-03-2024")}, {"AfrekenWijze", 2}, {"Aantal", 2.0}, {"Bedrag", 12.5}},
                            {{"Datum", dag("12-03-2024")}, {"AfrekenWijze", 3}, {"Aantal", 2.5}, {"Bedrag", 15.0}},
                            {{"Datum", dag("13-03-2024")}, {"AfrekenWijze", 1}, {"Aantal", 4.0}, {"Bedrag", 20.0}},
                            {{"Datum", dag("13-03-2024")}, {"AfrekenWijze", 2}, {"Aantal", -1.0}, {"Bedrag", -5.0}},
                            {{"Datum", dag("18-03-2024")}, {"AfrekenWijze", 2}, {"Aantal", 1.0}, {"Bedrag", 1.0}}});
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.BetaalwijzeCheckBox->setChecked(true);
    v.TotaalCheckBox->setChecked(true);
    uitvoer->printVanuitVoorbeeld = true;
    v.BeeldschermBitBtnClick();
    ASSERT_EQ(uitvoer->previews.size(), 2u);
    const PageSet& p = uitvoer->previews[0].pages;
    EXPECT_EQ(werkTabel("TempKAfr.db"), QStringList({"1 20 4", "2 37,5 4", "3 15 2,5", "9 7,25 1,5"}));
    EXPECT_EQ(item(p, "TitelLabel"), "Omzet per afrekenwijze per week");
    EXPECT_EQ(regel(p, "Nr."), "Nr. Naam Aantal Bedrag");
    EXPECT_EQ(kolom(p, "NrQRLabel"), QStringList({"1", "2", "3", "9"}));
    EXPECT_EQ(kolom(p, "NaamQRLabel"), QStringList({"Contant", "PIN", "Bon", ""}));
    EXPECT_EQ(kolom(p, "AantalQRLabel"), QStringList({"4", "4", "3", "2"}));
    EXPECT_EQ(kolom(p, "BedragQRLabel"), QStringList({"20,00", "37,50", "15,00", "7,25"}));
    // The counts are summed with their decimals: 12, where the printed counts add up to 13.
    EXPECT_EQ(regel(p, "Totaal"), "Totaal 12 79,75");
    const auto totaal = p.pages[0].itemsNamed("TotaalBedragQRLabel").front();
    EXPECT_EQ(totaal->font().family(), "Times New Roman");
    EXPECT_EQ(totaal->font().pointSize(), 12);
    EXPECT_TRUE(totaal->font().bold());
    EXPECT_EQ(p.pages[0].itemsNamed("BedragOnderLijn2").size(), 1u) << "a double rule below";
    // Under it the block of the total report of the same week, line for line; its turnover is
    // that of the PLUs, not the payments' 79,75.
    const QStringList r = regels(p);
    const QStringList t = regels(uitvoer->previews[1].pages);
    const QStringList blok = t.mid(t.indexOf("Week : 11") + 1);
    ASSERT_GT(blok.size(), 10);
    EXPECT_EQ(r.mid(r.indexOf("Totaal 12 79,75") + 1), blok);
    EXPECT_EQ(item(p, "TotaalOmzetQRLabel"), "77,32");
    EXPECT_EQ(item(p, "BtwLaagQRLabel"), "3,53");
    ASSERT_EQ(uitvoer->vanuitVoorbeeld.size(), 2u);
    EXPECT_EQ(uitvoer->vanuitVoorbeeld[0].textLines(), p.textLines());

    // A period without payments: the heads, no lines, zeros.
    week(2024, 20);
    v.TotaalCheckBox->setChecked(false);
    v.BeeldschermBitBtnClick();
    const PageSet& leeg = uitvoer->previews.at(2).pages;
    EXPECT_EQ(regel(leeg, "Nr."), "Nr. Naam Aantal Bedrag");
    EXPECT_TRUE(kolom(leeg, "NrQRLabel").isEmpty());
    EXPECT_EQ(regel(leeg, "Totaal"), "Totaal 0 0,00");
    EXPECT_EQ(item(leeg, "TotaalOmzetQRLabel"), "0,00");
    EXPECT_EQ(item(leeg, "TotaalOmzetKlantQRLabel"), "0.00");

    // Enough methods for two pages: the title, the period line and the heads on both.
    tabel("KasDgAfr.db", [](pel::db::Table& t) {
        for (int i = 10; i < 80; ++i) {
            t.append();
            t.fieldByName("Datum").setValue(QDate(2024, 5, 14));
            t.fieldByName("AfrekenWijze").setValue(i);
            t.fieldByName("Aantal").setValue(1.0);
            t.fieldByName("Bedrag").setValue(1.0);
            t.post();
        }
    });
    v.BeeldschermBitBtnClick();
    const PageSet& twee = uitvoer->previews.at(3).pages;
    ASSERT_EQ(twee.pageCount(), 2);
    for (const auto& pagina : twee.pages) {
        EXPECT_EQ(pagina.itemsNamed("TitelLabel").front()->text, "Omzet per afrekenwijze per week");
        EXPECT_EQ(pagina.itemsNamed("PeriodeLabel").front()->text, "Week : 20");
        EXPECT_EQ(pagina.itemsNamed("BedragKop").front()->text, "Bedrag");
    }
    EXPECT_EQ(kolom(twee, "NrQRLabel").size(), 70);
    EXPECT_EQ(regel(twee, "Totaal"), "Totaal 70 70,00");
}

TEST_F(GroepRapporten, PrinterSendsTheThreeReportsToTheDefaultPrinter) {
    voegToe("Afreken.db", {{{"Nummer", 2}, {"Omschrijving", "PIN"}}});
    voegToe("KasDgAfr.db", {{{"Datum", dag("11-03-2024")}, {"AfrekenWijze", 2}, {"Aantal", 3.0}, {"Bedrag", 30.0}}});
    ScriptedDialogs dialogs;
    auto& v = venster();
    week(2024, 11);
    v.GroepCheckBox->setChecked(true);
    v.SubgroepCheckBox->setChecked(true);
    v.BetaalwijzeCheckBox->setChecked(true);
    QTemporaryDir map;
    const auto [bestanden, paginas] = naarPdfPrinter(map.path());
    ASSERT_EQ(bestanden.size(), 3);
    EXPECT_TRUE(bestanden[0].endsWith("/Pdf-1.pdf"));
    const QStringList titels{"Omzet per kassagroep per week", "Omzet per subgroep per week",
                             "Omzet per afrekenwijze per week"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(item(paginas[std::size_t(i)], "TitelLabel"), titels[i]);
    for (int i = 0; i < 3; ++i)
        pdfHeeftDeRegels(bestanden[i], paginas[std::size_t(i)]);
}

} // namespace
