// "Raadplegen kassabonnen" on a copy of the demo installation with receipts of our own: headers on
// three days around the chosen date, with and without a customer, a discount, a non-cash amount or
// a correction flag, lines for most of them; the two groups of options, the lines that follow the
// current header, the looked-up names, and a wrong date that keeps what is shown.
#include "import/raadplegenkassabonnen.h"

#include "core/periodeselectie.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "demobedrijf.h"
#include "support/fakeclock.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Bon {
    QDate datum;
    QTime tijd;
    int schaal;
    int bonnr;
    int bediende;
    int klant;
    double nietKontant;
    double korting;
    const char* vlaggen;
};

const QDate kVanaf(2025, 3, 15);

// Bonnr 1 lies before the date; 5 of 9 has a clerk, 4 and 6 a customer without a match.
const Bon kBonnen[] = {
    {{2025, 3, 14}, {9, 0}, 1, 1, 1, 101, 3.0, 1.0, "C"},
    {{2025, 3, 15}, {8, 0}, 1, 2, 1, 0, 0, 0, ""},
    {{2025, 3, 15}, {9, 30}, 1, 3, 2, 101, 10.0, 0, ""},
    {{2025, 3, 15}, {10, 0}, 2, 4, 99, 43, 0, 2.5, ""},
    {{2025, 3, 16}, {11, 0}, 1, 5, 1, 0, 5.0, 1.0, "C"},
    {{2025, 3, 16}, {12, 0}, 1, 6, 2, 777, 0, 0, "V"},
};

class RaadplegenBonnen : public pel::test::DemoBedrijfTest {
protected:
    void SetUp() override {
        DemoBedrijfTest::SetUp();
        auto hoofd = tabel("KasBnHfd.db");
        for (const Bon& b : kBonnen) {
            hoofd->append();
            hoofd->fieldByName("Datum").setValue(b.datum);
            hoofd->fieldByName("Tijd").setValue(b.tijd);
            hoofd->fieldByName("SchaalNr").setAsInteger(b.schaal);
            hoofd->fieldByName("Bonnr").setAsInteger(b.bonnr);
            hoofd->fieldByName("Bediende").setAsInteger(b.bediende);
            hoofd->fieldByName("KlantNr").setAsInteger(b.klant);
            hoofd->fieldByName("TotaalBedrag").setAsFloat(12.5 * b.bonnr);
            hoofd->fieldByName("NietKontant").setAsFloat(b.nietKontant);
            hoofd->fieldByName("Korting").setAsFloat(b.korting);
            hoofd->fieldByName("StatusVlaggen").setAsString(b.vlaggen);
            hoofd->fieldByName("Status").setAsString("Verwerkt");
            hoofd->post();
        }
        auto art = tabel("art.DB");
        art->append();
        art->fieldByName("Kode").setAsInteger(9001);
        art->fieldByName("Omschrijving").setAsString("Testworst");
        art->post();
        // Lines for receipts 2 (two), 3 (one of a PLU without an article) and 5; none for 4 and 6.
        auto regels = tabel("KasBnRgl.db");
        const std::tuple<int, int, int, double, double> lijnen[] = {
            {2, 1, 9001, 0.25, 3.1}, {2, 2, 9001, 1.5, 12.0}, {3, 1, 8888, 0, 4.0}, {5, 1, 9001, 0.1, 1.0}};
        for (auto [bonnr, regel, plu, gewicht, omzet] : lijnen) {
            const Bon& b = kBonnen[bonnr - 1];
            regels->append();
            regels->fieldByName("Datum").setValue(b.datum);
            regels->fieldByName("Tijd").setValue(b.tijd);
            regels->fieldByName("SchaalNr").setAsInteger(b.schaal);
            regels->fieldByName("BonNr").setAsInteger(bonnr);
            regels->fieldByName("RegelNr").setAsInteger(regel);
            regels->fieldByName("PluNr").setAsInteger(plu);
            regels->fieldByName("Gewicht").setAsFloat(gewicht);
            regels->fieldByName("Omzet").setAsFloat(omzet);
            regels->post();
        }
    }
    std::unique_ptr<pel::db::Table> tabel(const char* naam) {
        auto t = std::make_unique<pel::db::Table>();
        t->setDatabaseName(HuidigBedrijfDirectory);
        t->setTableName(naam);
        t->open();
        return t;
    }
    // The receipt numbers of the header grid, top to bottom.
    static QStringList bonnen(TRaaplegenKassaBonnenForm& v) {
        const auto* m = v.BonHoofdDBGrid->gridModel();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->cellText(i, m->columnOf("Bonnr"));
        return r;
    }
    static QString cel(pel::ui::DBGrid* grid, int rij, const char* kolom) {
        return grid->gridModel()->cellText(rij, grid->gridModel()->columnOf(kolom));
    }
    // The rows of the line grid, the columns joined by "|".
    static QStringList regels(TRaaplegenKassaBonnenForm& v) {
        const auto* m = v.BonRegelsDBGrid->gridModel();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList c;
            for (int k = 0; k < m->columnCount(); ++k)
                c << m->cellText(i, k);
            r << c.join('|');
        }
        return r;
    }

    pel::test::FakeClock klok{QDateTime(QDate(2025, 12, 15), QTime(10, 0))};
};

} // namespace

// At opening: all receipts from 1 January of this year, "Alle bonnen" ticked in the top panel and
// nothing in "Opties"; the grids' columns and titles, the names looked up, the amounts in "0.00".
TEST_F(RaadplegenBonnen, OpeningToontAlleBonnenVanDitJaar) {
    TRaaplegenKassaBonnenForm v;
    EXPECT_EQ(v.windowTitle(), "Raadplegen kassabonnen");
    EXPECT_EQ(v.DatumEdit->editText(), "01-01-2025");
    EXPECT_EQ(v.DatumEdit->dialogTitle(), "Selecteer een datum");
    EXPECT_EQ(v.ZoekenBitBtn->text(), "&Selecteren");
    EXPECT_EQ(v.ZoekenBitBtn->toolTip(), "Zoeken");
    EXPECT_EQ(v.OptiesGroupBox->title(), "Opties");
    EXPECT_EQ(v.BonHoofdGroupBox->title(), "Bonhoofd");
    EXPECT_EQ(v.BonRegelsGroupBox->title(), "Bonregels");
    EXPECT_TRUE(v.AlleRadioButton->isChecked());
    for (QRadioButton* b : {v.FacturenRadioButton, v.NietKontantRadioButton, v.KortingRadioButton,
                            v.CorrectiesRadioButton, v.AlleBonnenRadioButton})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    for (auto k : {pel::ui::DBNavigator::nbFirst, pel::ui::DBNavigator::nbPrior, pel::ui::DBNavigator::nbNext,
                   pel::ui::DBNavigator::nbLast})
        EXPECT_FALSE(v.BonHoofdDBNavigator->button(k)->isHidden());
    EXPECT_TRUE(v.BonHoofdDBNavigator->button(pel::ui::DBNavigator::nbInsert)->isHidden());
    v.FormActivate();
    EXPECT_EQ(bonnen(v), QStringList({"1", "2", "3", "4", "5", "6"}));

    const auto* m = v.BonHoofdDBGrid->gridModel();
    QStringList titels;
    for (int k = 0; k < m->columnCount(); ++k)
        titels << m->headerData(k, Qt::Horizontal).toString();
    EXPECT_EQ(titels, QStringList({"datum", "tijd", "schaal", "bonnr", "bednr.", "Bediende", "klantnr", "naam klant",
                                   "Totaal", "Kontant", "Niet-kont", "Punten", "Puntenbdr", "Korting", "Status",
                                   "Soort correctie"}));
    EXPECT_TRUE(v.BonHoofdDBGrid->readOnly());
    EXPECT_TRUE(v.BonRegelsDBGrid->readOnly());
    // Names by number; a clerk (99) or customer (43, 777) without a match shows none.
    const QStringList bediende{"Verkoper een", "Verkoper een", "Verkoper twee", "", "Verkoper een", "Verkoper twee"};
    const QStringList klant{"Restaurant De Linde", "", "Restaurant De Linde", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cel(v.BonHoofdDBGrid, i, "BediendeNaam"), bediende[i]) << i;
        EXPECT_EQ(cel(v.BonHoofdDBGrid, i, "KlantNaam"), klant[i]) << i;
    }
    EXPECT_EQ(cel(v.BonHoofdDBGrid, 2, "TotaalBedrag"), "37,50");
    EXPECT_EQ(cel(v.BonHoofdDBGrid, 3, "Korting"), "2,50");
    EXPECT_EQ(cel(v.BonHoofdDBGrid, 2, "NietKontant"), "10,00");
    v.AfsluitenBitBtnClick();
}

// Each choice of the top panel with each of "Opties": exactly the headers from the date on that
// meet both, in key order; "Alle bonnen" of "Opties" drops only that group's condition.
TEST_F(RaadplegenBonnen, TweeGroepenOptiesInKeyVolgorde) {
    TRaaplegenKassaBonnenForm v;
    v.DatumEdit->setDate(kVanaf);
    v.FormActivate();
    EXPECT_EQ(bonnen(v), QStringList({"2", "3", "4", "5", "6"})) << "the receipt before the date is hidden";
    struct Geval {
        QRadioButton* boven;
        QRadioButton* optie; // nullptr: none ticked
        QStringList verwacht;
    };
    const Geval gevallen[] = {
        {v.AlleRadioButton, nullptr, {"2", "3", "4", "5", "6"}},
        {v.AlleRadioButton, v.NietKontantRadioButton, {"3", "5"}},
        {v.AlleRadioButton, v.KortingRadioButton, {"4", "5"}},
        {v.AlleRadioButton, v.CorrectiesRadioButton, {"5", "6"}},
        {v.AlleRadioButton, v.AlleBonnenRadioButton, {"2", "3", "4", "5", "6"}},
        {v.FacturenRadioButton, v.AlleBonnenRadioButton, {"3", "4", "6"}},
        {v.FacturenRadioButton, v.NietKontantRadioButton, {"3"}},
        {v.FacturenRadioButton, v.KortingRadioButton, {"4"}},
        {v.FacturenRadioButton, v.CorrectiesRadioButton, {"6"}},
        {v.AlleRadioButton, v.AlleBonnenRadioButton, {"2", "3", "4", "5", "6"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.boven->objectName().toStdString() + " + " +
                     (g.optie ? g.optie->objectName().toStdString() : "geen"));
        // A click as the user gives it: the button ticks and filters.
        g.boven->click();
        if (g.optie)
            g.optie->click();
        EXPECT_TRUE(g.boven->isChecked());
        EXPECT_EQ(bonnen(v), g.verwacht);
        EXPECT_EQ(v.KasBnHfdTable.fieldByName("Bonnr").asString(), g.verwacht.first()) << "on the first header";
    }
    // "Alleen facturen" without an option ticked (a fresh window).
    TRaaplegenKassaBonnenForm w;
    w.DatumEdit->setDate(kVanaf);
    w.FacturenRadioButton->click();
    EXPECT_EQ(bonnen(w), QStringList({"3", "4", "6"}));
}

// The line grid shows the lines of the current header and is empty for a header without lines; a
// PLU without an article shows no description; weights in "0.000", turnover in "0.00".
TEST_F(RaadplegenBonnen, RegelsVolgenHetBonhoofd) {
    TRaaplegenKassaBonnenForm v;
    v.FormActivate();
    QStringList titels;
    const auto* m = v.BonRegelsDBGrid->gridModel();
    for (int k = 0; k < m->columnCount(); ++k)
        titels << m->headerData(k, Qt::Horizontal).toString();
    EXPECT_EQ(titels, QStringList({"datum", "tijd", "bonnummer", "regelnr", "plunummer", "omschrijving", "aantal",
                                   "gewicht", "omzet", "Soort correctie"}));
    const struct {
        int bonnr;
        QStringList regels;
    } gevallen[] = {
        {1, {}},
        {2,
         {"15-03-2025|08:00:00|2|1|9001|Testworst||0,250|3,10|", "15-03-2025|08:00:00|2|2|9001|Testworst||1,500|12,00|"}},
        {3, {"15-03-2025|09:30:00|3|1|8888|||0,000|4,00|"}},
        {4, {}},
        {5, {"16-03-2025|11:00:00|5|1|9001|Testworst||0,100|1,00|"}},
        {6, {}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.bonnr);
        ASSERT_TRUE(v.KasBnHfdTable.locate("Bonnr", g.bonnr));
        EXPECT_EQ(regels(v), g.regels);
    }
    v.BonHoofdDBNavigator->btnClick(pel::ui::DBNavigator::nbFirst);
    v.BonHoofdDBNavigator->btnClick(pel::ui::DBNavigator::nbNext);
    EXPECT_EQ(regels(v).size(), 2);
}

// Leaving the date edit with a date that does not exist or blank gives "Datum niet juist"; the
// next activation keeps the rows shown, and a good date then filters again.
TEST_F(RaadplegenBonnen, VerkeerdeDatumHoudtDeSelectie) {
    TRaaplegenKassaBonnenForm v;
    v.DatumEdit->setDate(kVanaf);
    v.KortingRadioButton->click();
    EXPECT_EQ(bonnen(v), QStringList({"4", "5"}));
    for (const char* tekst : {"29-02-2023", "30-02-2024", "  -  -    "}) {
        SCOPED_TRACE(tekst);
        pel::test::ScriptedDialogs dozen;
        dozen.expectError("Datum niet juist");
        v.DatumEdit->setEditText(tekst);
        v.DatumEditExit();
        dozen.verify();
        v.FormActivate();
        v.ZoekenBitBtnClick();
        EXPECT_EQ(bonnen(v), QStringList({"4", "5"}));
    }
    v.DatumEdit->setEditText("16-03-    ");
    v.DatumEditExit(); // a blank year is this year
    EXPECT_EQ(v.DatumEdit->editText(), "16-03-2025");
    v.ZoekenBitBtnClick();
    EXPECT_EQ(bonnen(v), QStringList({"5"}));
    v.DatumEditEnter();
    EXPECT_EQ(v.DatumEdit->selectedText(), "16-03-2025");
    EXPECT_TRUE(v.KortingRadioButton->isChecked()) << "entering the edit ticks nothing";
    EXPECT_TRUE(v.AlleRadioButton->isChecked());
}

// On a screen of 800 by 600 the window fits (its smallest size, with room for a window frame) with
// every control whole within it, and "Vanaf" shows its whole date beside the calendar button.
TEST_F(RaadplegenBonnen, PastOpEenSchermVan800BijSchermVan600) {
    TRaaplegenKassaBonnenForm v;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.resize(v.minimumSizeHint().expandedTo(QSize(780, 560)));
    QCoreApplication::processEvents();
    EXPECT_LE(v.minimumSizeHint().width(), 800 - 20) << v.minimumSizeHint().width();
    EXPECT_LE(v.minimumSizeHint().height(), 600 - 40) << v.minimumSizeHint().height();
    EXPECT_EQ(v.size(), QSize(780, 560));
    const QList<QWidget*> controls = v.findChildren<QWidget*>();
    int gezien = 0;
    for (QWidget* w : controls) {
        if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
            continue;
        ++gezien;
        const QRect inVenster(w->mapTo(&v, QPoint(0, 0)), w->size());
        EXPECT_TRUE(v.rect().contains(inVenster)) << w->objectName().toStdString();
        // Not cut off by the box or panel it stands in.
        const QRect inOuder(w->pos(), w->size());
        EXPECT_TRUE(w->parentWidget()->rect().contains(inOuder)) << w->objectName().toStdString();
    }
    EXPECT_GE(gezien, 12);
    const auto knoppen = v.DatumEdit->findChildren<QToolButton*>();
    ASSERT_FALSE(knoppen.isEmpty()) << "the calendar button";
    const int ruimte = knoppen.front()->geometry().left() - 4; // the frame and the text margin
    EXPECT_LE(v.DatumEdit->fontMetrics().horizontalAdvance(v.DatumEdit->editText()), ruimte)
        << v.DatumEdit->editText().toStdString() << " in " << v.DatumEdit->width() << " px";
}
