// "Afdrukken plu's" on the demo company with articles of our own: the selections by number and by
// description, the file "C:\Artikel.csv" byte for byte, the full and the short list's pages, the
// window "Rapportage" taking the pages while the list is laid out, and printing on the printer
// and bin of the "Diversen" forms.
#include "core/printerkeuze.h"
#include "masterdata/afdrukkenartikelen.h"
#include "masterdata/melkorisantpreview.h"
#include "masterdata/overzichtartikelen.h"
#include "masterdatafixture.h"
#include "platform/report/printercatalogue.h"
#include "platform/report/printing.h"
#include "platform/report/reportoutput.h"
#include "platform/system/registry.h"
#include "platform/widgets/errorhook.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"
#include "support/writeprotection.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using pel::test::ScriptedDialogs;

namespace {

// The text names the path as the user knows it; the tests read the file from the sandbox's own
// folder for drive C.
const QString kKlaar = "C:\\Artikel.csv  bestand is aangemaakt !";

// Holds just what differs between the test articles; vulArtikelen() fills in the rest. The values
// are QVariants so that a field can also be left empty, with QVariant().
struct Artikel {
    int kode;
    QString omschrijving;
    QVariant verkoopprijs, kostprijs, gistverlies, drogestof, barcodesoort;
};

// Every test starts with the same eight articles and may replace them. The usual path is
// venster(), then bounds and output choice, then a run whose pages, file or print jobs are
// compared.
class AfdrukkenArtikelen : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        // The articles cover the awkward cases: numbers 9 and 10, which would change places if
        // sorted as text, descriptions with a small or accented first letter, one with a quote,
        // one that begins with another's whole description, and zero and negative amounts.
        vulArtikelen({{9, "Appel", 1.25, 0.8, 2.5, 0, 1},
                      {10, "KAAS", 12.5, 8.0, 0, 0, 2},
                      {15, "O'Neill kaas", 0, -1.25, -3.2, 7, 0},
                      {20, "VIS", 9.95, 5.0, 1, 0, 0},
                      {21, "VISSTICK", 4.5, 2.0, 1, 0, 0},
                      {30, "ijsbergsla", 0.99, 0.4, 0, 0, 0},
                      {31, "Édammer", 11.0, 7.5, 0, 0, 0},
                      {41, "Lever", 6.0, 3.0, 0, 0, 0}});
        HuidigBedrijfNummer = 1;
    }

    // Replaces the whole article table, so a test that calls it again no longer has the earlier
    // articles.
    void vulArtikelen(const QList<Artikel>& artikelen) const {
        QList<QList<QPair<QString, QVariant>>> rijen;
        // Odd numbers get "stuks" and even ones "gewicht", and the barcode is 8710000 plus the
        // number, so article 3 has 8710003.
        for (const Artikel& a : artikelen)
            rijen.append({{"Kode", a.kode},
                          {"Omschrijving", a.omschrijving},
                          {"Eenheid", a.kode % 2 ? "stuks" : "gewicht"},
                          {"Artikelgroepkode", "101"},
                          {"ArtikelgroepKassa", 1},
                          {"BTW", "L"},
                          {"Verkoopprijs", a.verkoopprijs},
                          {"Kostprijs", a.kostprijs},
                          {"Gistverlies", a.gistverlies},
                          {"Afweegspeling", 0.5},
                          {"Drogestof", a.drogestof},
                          {"Barcodesoort", a.barcodesoort},
                          {"BarCode", QString::number(8710000 + a.kode)}});
        vervang("art.DB", rijen);
    }

    // Written before the window is made, because the window decides then whether the choice for
    // the file is shown.
    void csvAan(const QByteArray& waarde) const {
        sandbox.writeFile("programma/Ruvo.ini", "[AFDRUKKEN]\r\nCSV=" + waarde + "\r\n");
    }

    // The print time is fixed, so that the heading "15-03-2024 09:05" can be compared as text.
    std::unique_ptr<TAfdrukkenArtikelenForm> venster() const {
        auto v = pel::ui::makeForm<TAfdrukkenArtikelenForm>();
        v->OntwerpOverzichtArtikelForm->OverzichtArtikelQuickRep.setPrintDateTime(
            QDateTime(QDate(2024, 3, 15), QTime(9, 5)));
        return v;
    }

    // A run on the screen: the pages that "Rapportage" shows afterwards.
    static const pel::report::PageSet& opScherm(TAfdrukkenArtikelenForm& v) {
        // The run is complete when the click handler returns. The result refers to the pages of
        // the preview window, so use it before the next run or Sluiten replaces or drops them.
        v.SchermRadioButton->setChecked(true);
        v.UitvoerenBitBtnClick();
        return v.MelkorisantPreviewForm->QRPreview1->pageSet();
    }

    // The numbers listed, page after page, from the column of `Kode`.
    static QList<int> kodes(const pel::report::PageSet& pages) {
        QList<int> uit;
        // Keeps the order of the pages and of the rows on them, so comparing the numbers checks
        // the sorting as well as the selection.
        for (const auto& p : pages.pages)
            for (const auto* item : p.itemsNamed("Kode"))
                uit << item->text.toInt();
        return uit;
    }

    // Counts rows from 0 and looks at the first page only.
    static QString cel(const pel::report::PageSet& pages, const char* naam, int rij) {
        return pages.pages.at(0).itemsNamed(naam).at(size_t(rij))->text;
    }

    QByteArray csv() const { return sandbox.readFile("C/Artikel.csv"); }
};

// Runs the default selection, then a row of bounds of both kinds, and last checks that the radio
// buttons restore their own bounds.
TEST_F(AfdrukkenArtikelen, SelectiesOpNummerEnOpOmschrijving) {
    auto v = venster();
    toon(*v);
    EXPECT_EQ(v->windowTitle(), "Afdrukken plu's");
    EXPECT_FALSE(v->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(v->SelectieGroupBox->title(), "Selectie:");
    EXPECT_EQ(v->VanEdit->text(), "1");
    EXPECT_EQ(v->TotEnMetEdit->text(), "99999999");
    EXPECT_TRUE(v->OpNummerRadioButton->isChecked());
    EXPECT_TRUE(v->SchermRadioButton->isChecked());
    EXPECT_TRUE(v->CsvRadioButton->isHidden());
    EXPECT_EQ(kodes(opScherm(*v)), (QList<int>{9, 10, 15, 20, 21, 30, 31, 41}));

    struct Geval {
        bool opOmschrijving;
        QString van, totEnMet;
        QList<int> kodes;
    };
    // The bounds that the choice by description fills in itself, as the checks after the loop
    // confirm: 33 spaces up to 33 times "Z".
    const QString spaties(33, u' '), zetten(33, u'Z');
    // Both bounds count, so 10 to 20 includes 10 and 20. From KAAS to VIS gives KAAS, Lever,
    // O'Neill kaas and VIS, sorted by description; VISSTICK is longer than the upper bound and
    // falls outside. In the case with the default bounds Édammer sorts under E and ijsbergsla
    // under I, whatever their case or accent.
    const Geval gevallen[] = {
        {false, "10", "20", {10, 15, 20}},
        {true, "KAAS", "VIS", {10, 41, 15, 20}},
        // The default bounds hold a description with a small or an accented first letter.
        {true, spaties, zetten, {9, 31, 30, 10, 41, 15, 20, 21}},
        {true, "A", "B", {9}},
        // A quote is part of the bound's value, not of the statement.
        {true, "O'", "O'Z", {15}},
        {true, "' OR '1'='1", "' OR '1'='1", {}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.van.toStdString() + " .. " + g.totEnMet.toStdString());
        // The click comes before the texts, because it puts the default bounds in the fields, even
        // when the button was already chosen. The other way round would wipe out the bounds of the
        // case.
        QTest::mouseClick(g.opOmschrijving ? v->OpOmschrijvingRadioButton : v->OpNummerRadioButton, Qt::LeftButton);
        v->VanEdit->setText(g.van);
        v->TotEnMetEdit->setText(g.totEnMet);
        EXPECT_EQ(kodes(opScherm(*v)), g.kodes);
    }

    // The radio buttons put their bounds back.
    QTest::mouseClick(v->OpOmschrijvingRadioButton, Qt::LeftButton);
    EXPECT_EQ(v->VanEdit->text(), spaties);
    EXPECT_EQ(v->TotEnMetEdit->text(), zetten);
    QTest::mouseClick(v->OpNummerRadioButton, Qt::LeftButton);
    EXPECT_EQ(v->VanEdit->text(), "1");
    EXPECT_EQ(v->TotEnMetEdit->text(), "99999999");
    // The article table of the data module is closed again after each run.
    EXPECT_FALSE(module->ArtikelTabel.active());
}

// There are two kinds of wrong bound: an empty one gets a message from the window itself, one that
// is no number ends in the error handler.
TEST_F(AfdrukkenArtikelen, OnjuisteGrenzen) {
    // Makes the choice for the file available, so that the loop below can try it beside the
    // screen.
    csvAan("JA");
    auto v = venster();
    toon(*v);
    {
        ScriptedDialogs dialogen;
        dialogen.expectMessage("Onjuiste selectie!");
        // The focus is put on the other field first, so that finding it on VanEdit can only come
        // from the refusal.
        v->TotEnMetEdit->setFocus();
        v->TotEnMetEdit->clear();
        QTest::mouseClick(v->UitvoerenBitBtn, Qt::LeftButton);
        EXPECT_TRUE(v->VanEdit->hasFocus());
    }
    // A bound by number that is no plain whole number reaches the program's error handler, and
    // neither a list nor the file comes of it.
    QStringList fouten;
    pel::ui::setErrorHandler(
        [&](const std::exception& e, QObject*) { fouten << pel::ui::errorMessage(e); });
    // The handler refers to a local list, so it has to be removed on every way out, also when an
    // ASSERT leaves the test early.
    const auto herstel = qScopeGuard([] { pel::ui::setErrorHandler({}); });
    // Ten attempts, five texts for each output. 4294967296 is 2 to the power 32 and does not fit
    // in 32 bits; " 12" and "+12" are forms that a lenient conversion such as QString::toInt would
    // accept.
    for (QRadioButton* uitvoer : {v->SchermRadioButton, v->CsvRadioButton})
        for (const char* tekst : {"12b", "4294967296", " 12", "+12", "-1"}) {
            const QString grens = QString::fromLatin1(tekst);
            SCOPED_TRACE(tekst);
            uitvoer->setChecked(true);
            v->VanEdit->setText("1");
            v->TotEnMetEdit->setText(grens);
            // A real click, because an exception then reaches the error handler; calling the
            // handler function directly would throw into the test.
            QTest::mouseClick(v->UitvoerenBitBtn, Qt::LeftButton);
            // An ASSERT, since takeLast() may not be called on an empty list. Taking the entry out
            // also leaves the list empty for the next text.
            ASSERT_FALSE(fouten.isEmpty());
            EXPECT_EQ(fouten.takeLast(), QStringLiteral("'%1' is geen geldig geheel getal").arg(grens));
        }
    // No attempt got as far as a page, a visible window or a file.
    EXPECT_EQ(v->MelkorisantPreviewForm->QRPreview1->pageCount(), 0);
    EXPECT_FALSE(v->MelkorisantPreviewForm->isVisible());
    EXPECT_FALSE(QFile::exists(sandbox.driveC() + "/Artikel.csv"));
}

TEST_F(AfdrukkenArtikelen, CsvBestandByteVoorByte) {
    // Each article carries values that the file has to convert: a semicolon and a line break
    // inside a description, empty fields, a third decimal, a negative price and a euro sign.
    vulArtikelen({{3, "Brie; rijp", 4.5, 2.25, QVariant(), 0, QVariant()},
                  {4, "Brood\r\nwit", 0, QVariant(), 12.345, 0, 3},
                  {5, "Bonbon €2", -1.5, 1, 0, 0, 0}});
    // The radio button shows only for "JA", trimmed.
    for (const auto& [waarde, zichtbaar] : QList<QPair<QByteArray, bool>>{{"Ja", false}, {"NEE", false}, {"JA  ", true}}) {
        csvAan(waarde);
        // A new window for each value, as the choice is made when the window is built. The last
        // value, "JA  ", stays in the settings, and the window made further on depends on that.
        EXPECT_EQ(!venster()->CsvRadioButton->isHidden(), zichtbaar) << waarde.toStdString();
    }
    {
        // A description outside Windows-1252 goes as the text files write it elsewhere.
        auto t = tabel("art.DB");
        // The table is keyed on the article number, so this finds article 5.
        ASSERT_TRUE(t->findKey({5}));
        t->edit();
        // Replaces barcode 8710005; the character that has no place in the code page comes out as
        // "?", so the file holds "?1".
        t->fieldByName("BarCode").setValue("ő1");
        t->post();
    }
    // With a file already there, the comparison also shows that the old content is replaced and
    // not added to.
    sandbox.writeFile("C/Artikel.csv", "oud en langer dan het nieuwe bestand\r\n");
    auto v = venster();
    v->CsvRadioButton->setChecked(true);
    // The short list is a matter of layout: the file must have the same bytes with and without it.
    for (bool verkort : {false, true}) {
        // A new script for each round, because each run reports once that the file is ready.
        ScriptedDialogs dialogen;
        dialogen.expectMessage(kKlaar);
        v->VerkortCheckBox->setChecked(verkort);
        v->UitvoerenBitBtnClick();
        // Article 4 shows the conversions: the line break disappears from "Broodwit", the empty
        // cost price becomes 0,00 and 12.345 is rounded to 12,35. Each line closes with a
        // semicolon of its own. The literal is split after \x80 because the "2" would otherwise be
        // read as part of the hexadecimal escape.
        EXPECT_EQ(csv(), QByteArray("3;Brie rijp;stuks;4,50;L;1;2,25;0,00;0;8710003;\r\n"
                                    "4;Broodwit;gewicht;0,00;L;1;0,00;12,35;3;8710004;\r\n"
                                    "5;Bonbon \x80" "2;stuks;-1,50;L;1;1,00;0,00;0;?1;\r\n"))
            << "verkort " << verkort;
    }
    EXPECT_EQ(v->MelkorisantPreviewForm->QRPreview1->pageCount(), 0) << "no list besides the file";
}

// Two ways in which writing fails, a missing folder and a protected file. Both reach the error
// handler.
TEST_F(AfdrukkenArtikelen, CsvBestandDatNietGeschrevenKanWorden) {
    csvAan("JA");
    QStringList fouten;
    pel::ui::setErrorHandler([&](const std::exception& e, QObject*) { fouten << pel::ui::errorMessage(e); });
    const auto herstel = qScopeGuard([] { pel::ui::setErrorHandler({}); });
    auto v = venster();
    v->CsvRadioButton->setChecked(true);
    // Drive C without its folder: nothing to write into.
    QDir(sandbox.driveC()).removeRecursively();
    QTest::mouseClick(v->UitvoerenBitBtn, Qt::LeftButton);
    ASSERT_EQ(fouten.size(), 1);
    EXPECT_FALSE(QFile::exists(sandbox.driveC() + "/Artikel.csv"));
    // A write-protected file stays as it was, with no temporary file beside it.
    QDir().mkpath(sandbox.driveC());
    sandbox.writeFile("C/Artikel.csv", "vorige\r\n");
    {
        // Both objects hold for this block only, so the protection is gone again before the checks
        // below and the cleaning up.
        pel::test::HonourWriteProtection alsGebruiker;
        pel::test::WriteProtected alleenLezen(sandbox.driveC() + "/Artikel.csv");
        QTest::mouseClick(v->UitvoerenBitBtn, Qt::LeftButton);
    }
    EXPECT_EQ(fouten.size(), 2);
    EXPECT_EQ(csv(), "vorige\r\n");
    // The list of files has to be exactly this one name, which would give away a temporary file
    // left behind.
    EXPECT_EQ(QDir(sandbox.driveC()).entryList(QDir::Files), QStringList{"Artikel.csv"});
}

// Compares the full list line by line, then fills one page of the short list to the last place.
TEST_F(AfdrukkenArtikelen, VolledigeLijstEnVerkorteLijst) {
    QString naam;
    {
        pel::db::Table t;
        openBedrijvenlijst(t);
        // The expected name is read from the company list by the number set in SetUp, so the test
        // does not depend on how the company is called.
        ASSERT_TRUE(t.findKey({1}));
        naam = t.fieldByName("Naam").asString();
    }
    ASSERT_FALSE(naam.isEmpty());
    auto v = venster();
    v->VanEdit->setText("10");
    v->TotEnMetEdit->setText("20");
    const pel::report::PageSet& pagina = opScherm(*v);
    EXPECT_EQ(pagina.setup.size, QPageSize::A4);
    EXPECT_EQ(pagina.setup.orientation, QPageLayout::Portrait);
    // Empty cells leave no trace in these lines. Article 15 has no selling price, so "stuks" is
    // followed at once by its cost price -1,25; which column a value stands in is checked
    // separately with cel().
    EXPECT_EQ(pagina.textLines(),
              (QStringList{
                  "15-03-2024 09:05 Overzicht Plu's",
                  naam,
                  "SELECTIE  van  10  tot en met  20",
                  "Plu Omschrijving Omzetgroep Eenheid Verkoopprijs Kostprijs BTW Siw/Derving Afwsp Verp.gew.",
                  "10 KAAS 101 gewicht 12,50 8,00 L 0,50",
                  "15 O'Neill kaas 101 stuks -1,25 L -3,20 0,50 7",
                  "20 VIS 101 gewicht 9,95 5,00 L 1,00 0,50",
                  "Pagina 1",
              }));
    // Zero prints as an empty cell, a negative value with its sign.
    EXPECT_EQ(cel(pagina, "Verkoopprijs", 1), "");
    // Rows count from 0, so row 1 is article 15, the second of the selection.
    EXPECT_EQ(cel(pagina, "Kostprijs", 1), "-1,25");
    EXPECT_EQ(cel(pagina, "Drogestof", 0), "");
    EXPECT_EQ(cel(pagina, "Drogestof", 1), "7");

    // The short list: number and description in four columns of 61 lines (277 mm of 4,5 mm each),
    // filled one after the other, no header.
    QList<Artikel> veel;
    // 244 is 4 times 61, exactly one full page; one article more would need a second.
    for (int i = 1; i <= 244; ++i)
        veel.append({i, QStringLiteral("Artikel %1").arg(i), 1, 1, 0, 0, 0});
    vulArtikelen(veel);
    v->VerkortCheckBox->setChecked(true);
    v->VanEdit->setText("1");
    v->TotEnMetEdit->setText("99999999");
    const pel::report::PageSet& kort = opScherm(*v);
    ASSERT_EQ(kort.pageCount(), 1);
    const QStringList regels = kort.textLines();
    ASSERT_EQ(regels.size(), 61);
    // Neighbours in a line are 61 apart, because a column is filled to the bottom before the next
    // begins.
    EXPECT_EQ(regels[0], "1 Artikel 1 62 Artikel 62 123 Artikel 123 184 Artikel 184");
    EXPECT_EQ(regels[60], "61 Artikel 61 122 Artikel 122 183 Artikel 183 244 Artikel 244");
}

// 150 articles make three pages, enough to look at the window while later pages are still to come.
TEST_F(AfdrukkenArtikelen, RapportageToontDeBladenTerwijlDeLijstWordtGemaakt) {
    QList<Artikel> veel;
    for (int i = 1; i <= 150; ++i)
        veel.append({i, QStringLiteral("Artikel %1").arg(i), 1, 1, 0, 0, 0});
    vulArtikelen(veel);
    auto v = venster();
    toon(*v);
    TMelkorisantPreviewForm& r = *v->MelkorisantPreviewForm;
    EXPECT_FALSE(r.isVisible()) << "made hidden with the window";
    EXPECT_EQ(r.windowTitle(), "Rapportage");
    EXPECT_FALSE(r.windowFlags() & Qt::WindowCloseButtonHint);

    // While the list is laid out: the window shows page 1, and the PLU list takes input.
    struct Tijdens {
        bool gezien = false;
        int bladen = 0;
        bool zichtbaar = false;
        QString status, getypt;
    } tijdens;
    // Looks in at the first moment the window has a page, as a user would.
    std::function<void()> kijk = [&] {
        if (r.QRPreview1->pageCount() == 0) {
            // Tries again at the next round of events until there is a page. The PLU window is the
            // timer's context, so the call lapses if that window is gone.
            QTimer::singleShot(0, v.get(), kijk);
            return;
        }
        tijdens.gezien = true;
        tijdens.bladen = r.QRPreview1->pageCount();
        tijdens.zichtbaar = r.isVisible();
        tijdens.status = r.StatusBar1->Panels().at(0).Text;
        // The text was selected before the run started, so the "7" replaces the "1" instead of
        // following it.
        QTest::keyClicks(v->VanEdit, "7");
        tijdens.getypt = v->VanEdit->text();
        // A second run waits for the first one's end.
        v->UitvoerenBitBtnClick();
    };
    // Only planned here: it gets its turn when the run below lets events through, which is what
    // the test wants to see.
    QTimer::singleShot(0, v.get(), kijk);
    v->VanEdit->setFocus();
    v->VanEdit->selectAll();
    v->UitvoerenBitBtnClick();
    // Without this the noted values would be no more than their defaults.
    ASSERT_TRUE(tijdens.gezien);
    EXPECT_TRUE(tijdens.zichtbaar);
    EXPECT_GE(tijdens.bladen, 1);
    EXPECT_LT(tijdens.bladen, 3) << "the first page came before the last one was laid out";
    EXPECT_TRUE(tijdens.status.startsWith("Pagina 1 van ")) << tijdens.status.toStdString();
    EXPECT_EQ(tijdens.getypt, "7");

    ASSERT_TRUE(r.isVisible());
    // Not modal, which is why the PLU list can go on taking input beside it.
    EXPECT_FALSE(r.isModal());
    EXPECT_TRUE(r.isMaximized());
    EXPECT_EQ(r.HoogstePagina(), 3);
    EXPECT_EQ(r.StatusBar1->Panels().at(0).Text, "Pagina 1 van 3");
    EXPECT_EQ(r.StatusBar1->ProgressPosition(), 0);
    EXPECT_EQ(r.StatusBar1->ProgressBarInPanel(), 1);
    EXPECT_EQ(r.QRPreview1->pageSet().pages[2].textLines().back(), "Pagina 3");

    struct Stap {
        QToolButton* knop;
        int pagina;
    };
    // Also tries both ends: a third Volgende stays on page 3, and Vorige on page 1 stays on page
    // 1.
    const Stap stappen[] = {{r.VolgendeToolButton, 2}, {r.VolgendeToolButton, 3}, {r.VolgendeToolButton, 3},
                            {r.VorigeToolButton, 2},   {r.EersteToolButton, 1},   {r.VorigeToolButton, 1},
                            {r.LaatsteToolButton, 3}};
    for (const Stap& s : stappen) {
        QTest::mouseClick(s.knop, Qt::LeftButton);
        EXPECT_EQ(r.QRPreview1->currentPage(), s.pagina) << s.knop->toolTip().toStdString();
        EXPECT_EQ(r.StatusBar1->Panels().at(0).Text, QStringLiteral("Pagina %1 van 3").arg(s.pagina));
    }
    const QStringList hints{"Hele pagina bekijken", "100 %", "Beeldvullend in de breedte", "Eerste bladzijde",
                            "Vorige bladzijde", "Volgende bladzijde", "Laatste bladzijde", "Sluiten"};
    QStringList gezien;
    // The same order as the hints above, since the two lists are compared place by place.
    for (QToolButton* k : {r.HelePaginaToolButton, r.HonderdProcentToolButton, r.PaginaBreedteToolButton,
                           r.EersteToolButton, r.VorigeToolButton, r.VolgendeToolButton, r.LaatsteToolButton,
                           r.SluitenToolButton})
        gezien << k->toolTip();
    EXPECT_EQ(gezien, hints);
    EXPECT_EQ(r.SluitenToolButton->text(), "&Sluiten");
    QTest::mouseClick(r.HonderdProcentToolButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(r.QRPreview1->zoomPercent(), 100.0);
    QTest::mouseClick(r.PaginaBreedteToolButton, Qt::LeftButton);
    EXPECT_EQ(r.QRPreview1->zoomMode(), pel::report::PageView::Zoom::PageWidth);

    // The PLU list window is still the one that takes input.
    QTest::keyClicks(v->TotEnMetEdit, "x");
    EXPECT_TRUE(v->TotEnMetEdit->text().endsWith("x"));

    // Sluiten hides the window and lets go of the pages; the next list shows again.
    QTest::mouseClick(r.SluitenToolButton, Qt::LeftButton);
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(r.QRPreview1->pageCount(), 0);
    // Removes the "x" typed above, which would be refused as no whole number. VanEdit still holds
    // the "7", so this run lists 144 articles, which again takes three pages.
    v->TotEnMetEdit->setText("99999999");
    v->UitvoerenBitBtnClick();
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.StatusBar1->Panels().at(0).Text, "Pagina 1 van 3");

    // Closing the PLU list frees the window and closes the query.
    QPointer<TMelkorisantPreviewForm> weg = &r;
    // The pointer is released because the window frees itself on closing; a unique_ptr would
    // delete it a second time. After the click the reference r may no longer be used either.
    QPointer<TAfdrukkenArtikelenForm> lijst = v.release(); // it frees itself
    QTest::mouseClick(lijst->AfsluitenBitBtn, Qt::LeftButton);
    EXPECT_TRUE(weg.isNull());
    // The window is deleted later, through the event queue, so that event is delivered here by
    // hand. The preview window was already gone before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lijst.isNull());
    EXPECT_FALSE(module->AfdrukkenArtikelQuery.active());
}

// Prints the full and the short list and catches the jobs before they reach a real printer.
TEST_F(AfdrukkenArtikelen, PrinterKrijgtDeLijstOpDeLadeVanDiversen) {
    // There are two printers, so a job that went to "Etiketten" would show that the stored choice
    // was not used.
    pel::report::ScopedPrinterCatalogue catalogus{std::make_unique<pel::report::FixedPrinterCatalogue>(
        std::vector<pel::report::FixedPrinterCatalogue::Printer>{
            {"Kantoor", {{"Tray1", "Lade 1"}, {"Tray2", "Lade 2"}}}, {"Etiketten", {}}},
        "Etiketten")};
    pel::sys::RegistryStore keuze(PrinterSleutel());
    keuze.writeString("DiversenPrinter", "Kantoor");
    // The bin is stored as a number: "2" has to come out as the second tray of "Kantoor", Tray2.
    keuze.writeString("DiversenPrinterBak", "2");
    struct Opdracht {
        QString printer;
        pel::report::JobOptions opties;
        bool pdf = false;
    };
    std::vector<Opdracht> opdrachten;
    // Takes the place of the real submission and notes each job. Whether the PDF has content is
    // determined during the call itself. The return value counts up from 1, as a job number.
    const pel::report::JobSubmitter vorige = pel::report::setJobSubmitter(
        [&](const QString& printer, const QString& pdf, const QString&, const pel::report::JobOptions& opties,
            QString&) {
            opdrachten.push_back({printer, opties, QFile(pdf).size() > 0});
            return int(opdrachten.size());
        });
    // The replacement refers to the local list of jobs, so the previous one has to be back before
    // that list disappears.
    const auto herstel = qScopeGuard([&] { pel::report::setJobSubmitter(vorige); });
    auto v = venster();
    v->PrinterRadioButton->setChecked(true);
    for (bool verkort : {false, true}) {
        v->VerkortCheckBox->setChecked(verkort);
        v->UitvoerenBitBtnClick();
    }
    ASSERT_EQ(opdrachten.size(), 2u);
    for (const Opdracht& o : opdrachten) {
        EXPECT_EQ(o.printer, "Kantoor");
        // The options are compared as a whole: the tray must be there and nothing besides it.
        EXPECT_EQ(o.opties, (pel::report::JobOptions{{"InputSlot", "Tray2"}}));
        EXPECT_TRUE(o.pdf);
    }
    // Printing goes straight to the printer, without opening the preview window.
    EXPECT_FALSE(v->MelkorisantPreviewForm->isVisible());
}

} // namespace
