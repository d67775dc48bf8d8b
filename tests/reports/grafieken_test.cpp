// The graphs windows on fixtures of their own: the slots of each period kind at the year edges
// (a week's slot holds its own days), the series, their titles, colours, labels and points as the
// chart helper keeps them, the 24 titles and line 2, the ratios' zero rule, customers and
// transactions from the shop totals, the refusals shown once, bad input, the read of two years
// against every row, and the group window: groups by their own code, PLUs without an article in
// group 99, its disabled measures and the shared till-group table left as found.
#include "omzetvenster.h"

#include "platform/db/session.h"
#include "platform/report/graph.h"
#include "platform/widgets/spinbutton.h"
#include "reports/grafieken.h"
#include "reports/grafiekenperomzetgroep.h"

#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QToolButton>

#include <QSet>

#include <random>

namespace {

using namespace omzetvenster;
using pel::report::ChartSeries;
using pel::report::SeriesKind;

std::vector<double> punten(const ChartSeries& s) {
    std::vector<double> v;
    for (const auto& p : s.points)
        v.push_back(p.value);
    return v;
}

QStringList labels(const ChartSeries& s) {
    QStringList v;
    for (const auto& p : s.points)
        v << p.label;
    return v;
}

// Seven zeros with `waarden` at slots (from 1).
std::vector<double> nullen(int n, std::initializer_list<std::pair<int, double>> waarden) {
    // Slots count from 1 and must lie within n, as the vector is not range-checked: nullen(7, {{1,
    // 10}, {3, 22.5}}) gives 10, 0, 22.5, 0, 0, 0, 0.
    std::vector<double> v(std::size_t(n), 0.0);
    for (const auto& [slot, w] : waarden)
        v[std::size_t(slot - 1)] = w;
    return v;
}

// The fixture makes each window on first use and keeps it for the rest of the test, so the options
// chosen by one kies() stay until the next. Its day tables are emptied at the start and hold just
// the rows that the test itself adds.
class Grafieken : public OmzetVenster {
protected:
    void SetUp() override {
        OmzetVenster::SetUp();
        // The day tables of our own; the articles and groups of the turnover window's fixture.
        for (const char* t : {"KasDgOmz.db", "KasDgDiv.db"}) {
            pel::db::Table tabel;
            tabel.setDatabaseName(map);
            tabel.setTableName(QString::fromLatin1(t));
            tabel.emptyTable();
        }
    }
    void TearDown() override {
        // The windows go before the base clears up; left to the destructor of the fixture they
        // would outlive TearDown and still exist while the base does its work.
        groep_.reset();
        grafiek_.reset();
        OmzetVenster::TearDown();
    }
    void omzet(const char* datum, int plu, double bedrag) {
        voegToe("KasDgOmz.db", {{{"Datum", dag(datum)}, {"ArtNr", plu}, {"Omzet", bedrag}}});
    }
    void winkel(const char* datum, double klanten, double transacties) {
        voegToe("KasDgDiv.db", {{{"Datum", dag(datum)}, {"Klanten", klanten}, {"Transacties", transacties}}});
    }
    // Making the window already builds a chart, so rows added afterwards show only after a rebuild
    // such as the one in kies().
    TGrafiekenForm& grafiek() {
        if (!grafiek_)
            grafiek_ = pel::ui::makeForm<TGrafiekenForm>();
        return *grafiek_;
    }
    // The list of groups is filled when the window is made, so a test that adds groups has to do
    // so before its first call.
    TGrafiekenPerOmzetGroepForm& groep() {
        if (!groep_)
            groep_ = pel::ui::makeForm<TGrafiekenPerOmzetGroepForm>();
        return *groep_;
    }
    // The year and week typed, the options ticked; each rebuilds.
    static void kies(TGrafiekVenster& v, int jaar, int week, QRadioButton* TGrafiekVenster::*termijn,
                     QRadioButton* TGrafiekVenster::*soort,
                     QRadioButton* TGrafiekVenster::*maat = &TGrafiekVenster::OmzetRadioButton) {
        // Setting a text rebuilds straight away, so between these two lines the new year is
        // charted with the old week.
        v.Periode->JaarEdit->setText(QString::number(jaar));
        v.Periode->WeeknrEdit->setText(QString::number(week));
        (v.*termijn)->click();
        (v.*soort)->click();
        (v.*maat)->setChecked(true);
        // The measure is set with setChecked, since click() does nothing on a disabled button and
        // the group window disables all measures but turnover. setChecked sends no clicked signal,
        // so the rebuild is called here.
        v.Opbouwen();
    }
    static const pel::report::Graph& g(const TGrafiekVenster& v) { return *v.OmzetGrafiek; }
    // Whether the widgets come in this order in the window's focus chain from the first.
    static bool inVolgorde(const std::vector<QWidget*>& widgets) {
        // Starts at 1 because the walk begins on the first widget; others may lie in between. The
        // focus chain is a ring, so without the limit of 500 steps a search for a widget that is
        // not in it would never end.
        std::size_t i = 1;
        QWidget* w = widgets.front();
        for (int stap = 0; stap < 500 && i < widgets.size(); ++stap) {
            w = w->nextInFocusChain();
            if (w == widgets[i])
                ++i;
        }
        return i == widgets.size();
    }

    std::unique_ptr<TGrafiekenForm> grafiek_;
    std::unique_ptr<TGrafiekenPerOmzetGroepForm> groep_;
};

TEST_F(Grafieken, OpensWithItsOptionsTheChartLookAndFromTheMenu) {
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    EXPECT_EQ(v.windowTitle(), "Grafieken");
    EXPECT_EQ(v.Periode->GekozenJaar, 2024);
    EXPECT_EQ(v.Periode->GekozenWeek, 11);
    EXPECT_EQ(v.Periode->JaarLabel->text(), "Jaar");
    EXPECT_EQ(v.Periode->WeekLabel->text(), "Week");
    // The choice of a period kind lies with the window's own Termijn buttons, so the period
    // selector comes without one of its own.
    EXPECT_EQ(v.Periode->WeekRadioButton, nullptr);
    EXPECT_EQ(v.PeriodeGroupBox->title(), "Periode");
    EXPECT_EQ(v.TermijnGroupBox->title(), "Termijn");
    EXPECT_EQ(v.SelectieGroupBox->title(), "Selectie");
    EXPECT_EQ(v.SoortGroupBox->title(), "Soort grafiek");
    EXPECT_EQ(v.PeriodeGroupBox->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    // Qt hands a parent's palette on to its children: without a colour of its own the button would
    // be teal like the title of its box.
    EXPECT_EQ(v.DagRadioButton->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(v.font().pixelSize(), 13);
    EXPECT_TRUE(v.DagRadioButton->isChecked() && v.OmzetRadioButton->isChecked() && v.StaafRadioButton->isChecked());
    QStringList teksten;
    for (QRadioButton* r : {v.DagRadioButton, v.WeekRadioButton, v.VierWeekRadioButton, v.MaandRadioButton,
                            v.OmzetRadioButton, v.KlantenAantalRadioButton, v.TransactiesRadioButton,
                            v.GemBestRadioButton, v.TransBedrRadioButton, v.TransKlantRadioButton,
                            v.StaafRadioButton, v.LijnRadioButton, v.TaartRadioButton})
        teksten << r->text();
    EXPECT_EQ(teksten, QStringList({"Dag", "Week", "4-week", "Maand", "Omzet", "Klanten", "Transacties",
                                    "Gem. best. p. kl.", "Trans. bedrag", "Trans. p. klant", "Staaf", "Lijn",
                                    "Taart"}));
    EXPECT_EQ(v.KassaGroepBitBtn->text(), "Per kassagroep");
    // Right-to-left on a button places its icon after the text.
    EXPECT_EQ(v.KassaGroepBitBtn->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(v.size(), QSize(780, 561));
    // The window is not shown here, so its layout has to be worked out by hand before the chart's
    // width and height mean anything.
    v.layout()->activate();
    EXPECT_EQ(v.OmzetChart->width(), 769);
    EXPECT_GE(v.OmzetChart->height(), 380);

    // Made by FormCreate's year and week already: this year's bars against last year's.
    ASSERT_EQ(g(v).series().size(), 2u);
    EXPECT_EQ(g(v).titleLines(), QStringList({"Omzet per dag", "2023 - 2024"}));
    const pel::report::ChartLook& look = g(v).look();
    EXPECT_FALSE(look.frameVisible);
    EXPECT_FALSE(look.backWallVisible);
    EXPECT_EQ(look.topMargin, 2);
    EXPECT_EQ(look.titleFont->family(), "Arial");
    EXPECT_TRUE(look.titleFont->bold());
    EXPECT_EQ(look.titleFont->pixelSize(), 13);
    EXPECT_EQ(look.titleColour, QColor(Qt::red));
    EXPECT_EQ(look.legendAlignment, Qt::AlignTop);
    EXPECT_EQ(look.legendFont->pixelSize(), 13);
    EXPECT_EQ(look.legendMaxRows, 13);
    EXPECT_EQ(look.legendShadow, 1);
    EXPECT_EQ(v.OmzetGrafiek->chart(), v.OmzetChart->chart());

    // Tab order: the period, the options, the button, the chart.
    EXPECT_TRUE(inVolgorde({v.Periode->JaarEdit, v.Periode->WeeknrEdit, v.DagRadioButton, v.MaandRadioButton,
                            v.OmzetRadioButton, v.TransKlantRadioButton, v.StaafRadioButton, v.TaartRadioButton,
                            v.KassaGroepBitBtn, v.OmzetChart}));

    ZetRapportSchermen(TSchermen::Programma());
    EXPECT_TRUE(bool(TSchermen::Programma().Maker("GrafiekenForm")));
    // The global pointer follows the window: making it through the registered maker sets the
    // pointer and destroying it clears it, so that no caller is left with the address of a window
    // that is gone.
    auto gemaakt = TSchermen::Programma().Maker("GrafiekenPerOmzetGroepForm")(nullptr);
    EXPECT_EQ(GrafiekenPerOmzetGroepForm, gemaakt.get());
    gemaakt.reset();
    EXPECT_EQ(GrafiekenPerOmzetGroepForm, nullptr);
    dialogs.verify();
}

TEST_F(Grafieken, ADayChartPutsEachDayOfTheWeekInItsWeekdayOfItsWeeksYear) {
    // Week 1 of 2020 runs from Monday 30-12-2019 to 05-01-2020 and week 1 of 2019 from 31-12-2018
    // to 06-01-2019, so each begins in the calendar year before its own. Wednesday 1 January has
    // two articles, 20 + 2.5 = 22.5 in slot 3.
    omzet("30-12-2019", 1001, 10);
    omzet("01-01-2020", 1001, 20);
    omzet("01-01-2020", 1002, 2.5);
    omzet("03-01-2020", 1002, 30);
    omzet("02-01-2019", 1001, 40);
    omzet("06-01-2020", 1001, 99); // week 2
    omzet("31-12-2018", 1001, 5);  // Monday of 2019's week 1
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    kies(v, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton);
    ASSERT_EQ(g(v).series().size(), 2u);
    // The year before comes first and the chosen year second. Both references point into the
    // present build; after a rebuild the series are fetched from the graph again.
    const ChartSeries& vorig = g(v).series(0);
    const ChartSeries& dit = g(v).series(1);
    EXPECT_EQ(vorig.kind, SeriesKind::Bar);
    EXPECT_EQ(vorig.title, "2019");
    EXPECT_EQ(vorig.colour, QColor(0, 0, 128));
    EXPECT_EQ(dit.title, "2020");
    EXPECT_EQ(dit.colour, QColor(255, 0, 0));
    EXPECT_FALSE(vorig.marksVisible);
    EXPECT_FALSE(dit.marksVisible);
    EXPECT_EQ(labels(dit), QStringList({"ma", "di", "wo", "do", "vr", "za", "zo"}));
    EXPECT_EQ(punten(dit), nullen(7, {{1, 10}, {3, 22.5}, {5, 30}}));
    EXPECT_EQ(punten(vorig), nullen(7, {{1, 5}, {3, 40}}));
    for (const auto& p : dit.points)
        EXPECT_EQ(p.colour, QColor(255, 0, 0));
    for (const auto& p : vorig.points)
        EXPECT_EQ(p.colour, QColor(0, 0, 128));
    EXPECT_EQ(g(v).titleLines(), QStringList({"Omzet per dag", "2019 - 2020"}));

    // The same with lines; on the chart the two series are there too.
    v.LijnRadioButton->click();
    ASSERT_EQ(g(v).series().size(), 2u);
    EXPECT_EQ(g(v).series(1).kind, SeriesKind::Line);
    EXPECT_EQ(punten(g(v).series(1)), nullen(7, {{1, 10}, {3, 22.5}, {5, 30}}));
    EXPECT_EQ(v.OmzetGrafiek->chart()->series().size(), 2);

    // 2019 chosen: 30-12-2019 is no day of its week 1.
    kies(v, 2019, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton);
    // The chosen year is now the second series, and its points equal those that 2019 had as the
    // year before. The 10 of 30-12-2019 is missing, because that Monday belongs to 2020.
    EXPECT_EQ(punten(g(v).series(1)), nullen(7, {{1, 5}, {3, 40}}));
    EXPECT_EQ(g(v).titleLines().at(1), "2018 - 2019");
    dialogs.verify();
}

TEST_F(Grafieken, WeekFourWeekAndMonthSlotsAndThePie) {
    // The amounts are powers of two, so a sum shows which rows are in it. In 4-week slot 13, 60 =
    // 32 + 4 + 8 + 16: weeks 49 to 52 and week 53 too, which gets no fourteenth slot.
    omzet("30-12-2019", 1001, 1);  // week 1 of 2020, month 12 of 2019
    omzet("01-01-2020", 1001, 2);  // week 1 of 2020
    omzet("07-12-2020", 1001, 4);  // week 50
    omzet("28-12-2020", 1001, 8);  // week 53 of 2020
    omzet("03-01-2021", 1001, 16); // week 53 of 2020 too
    omzet("30-11-2020", 1001, 32); // week 49
    omzet("23-11-2020", 1001, 64); // week 48: 4-week slot 12
    omzet("01-01-2019", 1001, 128); // week 1 of 2019
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    struct Geval {
        const char* naam;
        QRadioButton* TGrafiekVenster::*termijn;
        QRadioButton* TGrafiekVenster::*soort;
        std::size_t reeksen;
        // Week lists have 53 slots for both years, though 2019 has only 52 weeks, so the two
        // series line up. For months the calendar date counts: 30-12-2019 falls in month 12 of the
        // year before, and 03-01-2021 in neither year, which leaves 4 + 8 = 12 for December 2020.
        std::vector<double> vorig, dit;
    } gevallen[] = {
        {"Week", &TGrafiekVenster::WeekRadioButton, &TGrafiekVenster::StaafRadioButton, 2,
         nullen(53, {{1, 128}}), nullen(53, {{1, 3}, {48, 64}, {49, 32}, {50, 4}, {53, 24}})},
        {"4-week", &TGrafiekVenster::VierWeekRadioButton, &TGrafiekVenster::LijnRadioButton, 2,
         nullen(13, {{1, 128}}), nullen(13, {{1, 3}, {12, 64}, {13, 60}})},
        {"Maand", &TGrafiekVenster::MaandRadioButton, &TGrafiekVenster::StaafRadioButton, 2,
         nullen(12, {{1, 128}, {12, 1}}), nullen(12, {{1, 2}, {11, 96}, {12, 12}})},
    };
    for (const Geval& c : gevallen) {
        SCOPED_TRACE(c.naam);
        kies(v, 2020, 1, c.termijn, c.soort);
        ASSERT_EQ(g(v).series().size(), c.reeksen);
        EXPECT_EQ(punten(g(v).series(0)), c.vorig);
        EXPECT_EQ(punten(g(v).series(1)), c.dit);
        // Apart from the day chart, slots are labelled with their numbers, so the last label
        // equals the number of slots.
        EXPECT_EQ(g(v).series(1).points.back().label, QString::number(c.dit.size()));
    }

    // A Week pie: one series of the chosen year, no points; line 2 the chosen year alone.
    kies(v, 2020, 1, &TGrafiekVenster::WeekRadioButton, &TGrafiekVenster::TaartRadioButton);
    ASSERT_EQ(g(v).series().size(), 1u);
    EXPECT_EQ(g(v).series(0).kind, SeriesKind::Pie);
    EXPECT_EQ(g(v).series(0).title, "2020");
    EXPECT_EQ(g(v).series(0).colour, QColor(255, 0, 0));
    EXPECT_TRUE(g(v).series(0).points.empty());
    EXPECT_EQ(g(v).titleLines(), QStringList({"Omzet per week", "2020"}));

    // A month pie: twelve points in the slots' colours; a 4-week pie thirteen.
    kies(v, 2020, 1, &TGrafiekVenster::MaandRadioButton, &TGrafiekVenster::TaartRadioButton);
    const ChartSeries& taart = g(v).series(0);
    ASSERT_EQ(taart.points.size(), 12u);
    EXPECT_EQ(punten(taart), nullen(12, {{1, 2}, {11, 96}, {12, 12}}));
    // The colour goes by slot, not by value or rank: an empty month still uses up its colour, and
    // slot 13 of the 4-week pie takes the thirteenth.
    const QColor kleuren[] = {{0, 0, 128},   {0, 0, 255},   {0, 255, 255}, {255, 0, 0},   {128, 0, 0},
                              {128, 0, 128}, {128, 128, 128}, {0, 128, 0}, {255, 255, 0}, {0, 255, 0},
                              {255, 0, 255}, {128, 128, 0}, {0, 128, 128}};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(taart.points[std::size_t(i)].colour, kleuren[i]) << i + 1;
    // A pie shows its marks, where the bars of a day chart do not.
    EXPECT_TRUE(taart.marksVisible);
    kies(v, 2020, 1, &TGrafiekVenster::VierWeekRadioButton, &TGrafiekVenster::TaartRadioButton);
    ASSERT_EQ(g(v).series(0).points.size(), 13u);
    EXPECT_EQ(g(v).series(0).points[12].colour, kleuren[12]);
    kies(v, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::TaartRadioButton);
    EXPECT_EQ(labels(g(v).series(0)), QStringList({"ma", "di", "wo", "do", "vr", "za", "zo"}));
    dialogs.verify();
}

TEST_F(Grafieken, CustomersTransactionsAndTheRatiosWithTheirZeroRule) {
    // Week 1 of 2020: Monday turnover and shop totals; Tuesday turnover without customers;
    // Wednesday customers without transactions or turnover.
    omzet("30-12-2019", 1001, 60);
    omzet("31-12-2019", 1001, 10);
    winkel("30-12-2019", 4, 5);
    winkel("01-01-2020", 3, 0);
    winkel("02-01-2019", 2, 8); // the year before, Wednesday
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    // Worked out for Monday: 60 / 4 customers = 15, 60 / 5 transactions = 12 and 5 / 4 = 1.25.
    // Where the divisor is zero the point is 0: Tuesday has a turnover of 10 but no customers,
    // Wednesday 3 customers but no transactions. The year before has 8 / 2 = 4 transactions per
    // customer on its Wednesday.
    struct Geval {
        QRadioButton* TGrafiekVenster::*maat;
        const char* titel;
        std::vector<double> dit, vorig;
    } gevallen[] = {
        {&TGrafiekVenster::OmzetRadioButton, "Omzet per dag", nullen(7, {{1, 60}, {2, 10}}), nullen(7, {})},
        {&TGrafiekVenster::KlantenAantalRadioButton, "Klantenaantal per dag", nullen(7, {{1, 4}, {3, 3}}),
         nullen(7, {{3, 2}})},
        {&TGrafiekVenster::TransactiesRadioButton, "Transacties per dag van", nullen(7, {{1, 5}}), nullen(7, {{3, 8}})},
        {&TGrafiekVenster::GemBestRadioButton, "Gemiddelde besteding per klant per dag", nullen(7, {{1, 15}}),
         nullen(7, {})},
        {&TGrafiekVenster::TransBedrRadioButton, "Gemiddeld transactiebedrag per dag", nullen(7, {{1, 12}}),
         nullen(7, {})},
        {&TGrafiekVenster::TransKlantRadioButton, "Aantal transacties per klant per dag", nullen(7, {{1, 1.25}}),
         nullen(7, {{3, 4}})},
    };
    for (const Geval& c : gevallen) {
        SCOPED_TRACE(c.titel);
        kies(v, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton, c.maat);
        EXPECT_EQ(g(v).titleLines().at(0), c.titel);
        EXPECT_EQ(punten(g(v).series(1)), c.dit);
        EXPECT_EQ(punten(g(v).series(0)), c.vorig);
    }

    // A year without rows: points of 0 in every slot.
    kies(v, 1999, 1, &TGrafiekVenster::WeekRadioButton, &TGrafiekVenster::StaafRadioButton,
         &TGrafiekVenster::TransKlantRadioButton);
    // Here each ratio is 0 / 0: the zero rule gives full series of zeros, not empty ones.
    EXPECT_EQ(punten(g(v).series(0)), nullen(53, {}));
    EXPECT_EQ(punten(g(v).series(1)), nullen(53, {}));
    dialogs.verify();
}

TEST_F(Grafieken, TheTitlesOfEveryMeasureAndPeriodKindInBothWindows) {
    tabel("ArtGpnK.db", [](pel::db::Table& t) {
        t.append();
        t.fieldByName("Kode").setValue(7);
        t.fieldByName("Omschrijving").setValue("KAAS");
        t.post();
    });
    // Rows follow the order of maten and columns that of termijnen below; the three arrays must be
    // changed together.
    const char* verwacht[6][4] = {
        {"Omzet per dag", "Omzet per week", "Omzet per 4-week", "Omzet per maand"},
        {"Klantenaantal per dag", "Klantenaantal per week", "Klantenaantal per 4-week", "Klantenaantal per maand"},
        {"Transacties per dag van", "Transacties per week", "Transacties per 4-week", "Transacties per maand"},
        {"Gemiddelde besteding per klant per dag", "Gemiddelde besteding per klant per week",
         "Gemiddelde besteding per klant per 4-week", "Gemiddelde besteding per klant per maand"},
        {"Gemiddeld transactiebedrag per dag", "Gemiddeld transactiebedrag per week",
         "Gemiddeld transactiebedrag per 4-week", "Gemiddeld transactiebedrag per maand"},
        {"Aantal transacties per klant per dag", "Aantal transacties per klant per week",
         "Aantal transacties per klant per 4-week", "Aantal transacties per klant per maand"},
    };
    ScriptedDialogs dialogs;
    QRadioButton* TGrafiekVenster::*maten[] = {
        &TGrafiekVenster::OmzetRadioButton,   &TGrafiekVenster::KlantenAantalRadioButton,
        &TGrafiekVenster::TransactiesRadioButton, &TGrafiekVenster::GemBestRadioButton,
        &TGrafiekVenster::TransBedrRadioButton, &TGrafiekVenster::TransKlantRadioButton};
    QRadioButton* TGrafiekVenster::*termijnen[] = {&TGrafiekVenster::DagRadioButton, &TGrafiekVenster::WeekRadioButton,
                                                   &TGrafiekVenster::VierWeekRadioButton,
                                                   &TGrafiekVenster::MaandRadioButton};
    auto& v = grafiek();
    auto& w = groep();
    w.GroepComboBox->setCurrentIndex(w.GroepComboBox->findText("KAAS"));
    for (int m = 0; m < 6; ++m)
        for (int t = 0; t < 4; ++t) {
            // No row of this test lies in 2012 or 2013: the titles depend on the choices alone.
            kies(v, 2013, 1, termijnen[t], &TGrafiekVenster::StaafRadioButton, maten[m]);
            EXPECT_EQ(g(v).titleLines(), QStringList({verwacht[m][t], "2012 - 2013"}));
            kies(w, 2013, 1, termijnen[t], &TGrafiekVenster::TaartRadioButton, maten[m]);
            // The group window puts " van " and the group's name behind the title. "Transacties
            // per dag van" already ends in that word, so it is taken off first; otherwise "van van
            // KAAS" would be expected.
            const QString zonderVan = QString::fromLatin1(verwacht[m][t]).remove(QRegularExpression(" van$"));
            EXPECT_EQ(g(w).titleLines(), QStringList({zonderVan + " van KAAS", "2013"}));
        }
    dialogs.verify();
}

TEST_F(Grafieken, ARefusedRebuildShowsItsMessageOnceAndLeavesTheChart) {
    omzet("30-12-2019", 1001, 10);
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    kies(v, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton);
    const auto voor = punten(g(v).series(1));
    const auto activeer = [&v] {
        // As the platform does when the message box closes and the window is active again.
        QEvent weg(QEvent::WindowDeactivate), terug(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&v, &weg);
        QCoreApplication::sendEvent(&v, &terug);
    };

    // The expectation comes first, because the box is shown within setText, before that call
    // returns.
    dialogs.expectMessage(PeriodeSelectie::kJaarInvullen);
    v.Periode->JaarEdit->setText("");
    dialogs.verify();
    activeer();
    activeer();
    dialogs.verify(); // no second message
    EXPECT_EQ(punten(g(v).series(1)), voor);
    // A refused year is not stored: the last good one stays in force along with its chart.
    EXPECT_EQ(v.Periode->GekozenJaar, 2020);
    // Typing a year passes through shorter numbers, so 2 counts as a year and is charted against
    // year 1. A good value also ends the refusal, and later activations rebuild again.
    v.Periode->JaarEdit->setText("2");
    EXPECT_EQ(g(v).titleLines().at(1), "1 - 2");
    v.Periode->JaarEdit->setText("2020");
    EXPECT_EQ(punten(g(v).series(1)), voor);
    activeer(); // an ordinary activation rebuilds
    EXPECT_EQ(punten(g(v).series(1)), voor);

    // The week spun to 54: the message once, the chart as it was, 54 still shown.
    v.Periode->WeeknrEdit->setText("53");
    // A copy, since later builds replace the graph's own series.
    const auto week53 = g(v).series();
    dialogs.expectMessage(PeriodeSelectie::kWeekNietJuist);
    v.Periode->WeekSpinButton->upButton()->click();
    activeer();
    dialogs.verify();
    EXPECT_EQ(v.Periode->WeeknrEdit->text(), "54");
    // The week is treated differently from the year: 54 is refused for the chart but is kept as
    // the chosen week. The step down below starts from it and gives 53, although the box itself is
    // empty by then.
    EXPECT_EQ(v.Periode->GekozenWeek, 54);
    EXPECT_EQ(punten(g(v).series(1)), punten(week53.at(1)));
    dialogs.expectMessage(PeriodeSelectie::kWeekInvullen);
    v.Periode->WeeknrEdit->setText("");
    dialogs.verify();
    v.Periode->WeekSpinButtonDownClick(); // from the stored 54
    EXPECT_EQ(v.Periode->WeeknrEdit->text(), "53");

    // Opening the group window makes its closing rebuild, also after a refusal.
    dialogs.expectMessage(PeriodeSelectie::kJaarInvullen);
    v.Periode->JaarEdit->setText("");
    ZetRapportSchermen(TSchermen::Programma());
    dialogs.expectModal("GrafiekenPerOmzetGroepForm", [](QDialog&) { return 0; });
    v.KassaGroepBitBtnClick();
    // After a refusal an activation stays silent, as shown above. Having opened the group window,
    // the first activation rebuilds all the same and therefore repeats the message for the empty
    // year; the second one is silent again.
    dialogs.expectMessage(PeriodeSelectie::kJaarInvullen);
    activeer();
    activeer();
    dialogs.verify();
}

TEST_F(Grafieken, APastedTextThatIsNoNumberOrTooLargeGoesToTheErrorHandlerOnce) {
    omzet("30-12-2019", 1001, 10);
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    kies(v, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton);
    const auto titel = g(v).titleLines();
    // The second text consists of digits only but exceeds 2147483647, the largest 32-bit integer,
    // and gets the same error as a text with a letter in it.
    for (const char* tekst : {"20x0", "99999999999"}) {
        SCOPED_TRACE(tekst);
        dialogs.expectError(QStringLiteral("'%1' is geen geldig geheel getal").arg(tekst));
        v.Periode->JaarEdit->setText(QString::fromLatin1(tekst));
        // Called directly, twice: the refused text is still in the box, but an activation must not
        // read it again and raise a second error.
        v.FormActivate(); // after the error box: refused without a second box
        v.FormActivate();
        dialogs.verify();
        EXPECT_EQ(v.Periode->GekozenJaar, 2020);
        EXPECT_EQ(g(v).titleLines(), titel);
        // A good year ends the refusal, so that the next text starts from the same state.
        v.Periode->JaarEdit->setText("2020");
    }
}

// The test needs no expected figures: it reads the same rows in two ways, every row and only two
// years, and asks for equal points.
TEST_F(Grafieken, ReadingTwoYearsGivesThePointsOfReadingEveryRow) {
    // Five years of days at random, more at the year edges, in both day tables.
    std::mt19937 kans(36);
    std::uniform_int_distribution<int> dagVan(0, 5 * 365), bedrag(1, 500), plu(1001, 1006);
    QSet<QDate> dagen;
    // The days go into a set, as one may be drawn twice and each day must be handled once. The
    // range ends on 31-12-2021, 1825 days after 01-01-2017.
    for (int i = 0; i < 400; ++i)
        dagen.insert(QDate(2017, 1, 1).addDays(dagVan(kans)));
    // Six days on either side of each 1 January: there the year of a week and the calendar year
    // can differ.
    for (int j = 2017; j <= 2021; ++j)
        for (int d = -6; d <= 6; ++d)
            dagen.insert(QDate(j, 1, 1).addDays(d));
    tabel("KasDgOmz.db", [&](pel::db::Table& t) {
        pel::db::Transaction groep(t.session(), {t.filePath()});
        for (const QDate& d : dagen) {
            const int tweede = plu(kans);
            for (int p : {1001, tweede}) {
                if (p == 1001 && tweede == 1001)
                    continue;
                t.append();
                t.fieldByName("Datum").setValue(d);
                t.fieldByName("ArtNr").setValue(p);
                // Amounts are whole quarters, which a double holds exactly. Sums are therefore the
                // same in whatever order the rows are read, and the points can be compared for
                // equality without a tolerance.
                t.fieldByName("Omzet").setValue(bedrag(kans) / 4.0);
                t.post();
            }
        }
        groep.commit();
    });
    tabel("KasDgDiv.db", [&](pel::db::Table& t) {
        pel::db::Transaction groep(t.session(), {t.filePath()});
        for (const QDate& d : dagen) {
            t.append();
            t.fieldByName("Datum").setValue(d);
            t.fieldByName("Klanten").setValue(bedrag(kans));
            t.fieldByName("Transacties").setValue(bedrag(kans));
            t.post();
        }
        groep.commit();
    });
    ScriptedDialogs dialogs;
    auto& v = grafiek();
    auto& w = groep(); // the first group, "Vlees"
    QRadioButton* TGrafiekVenster::*termijnen[] = {&TGrafiekVenster::DagRadioButton, &TGrafiekVenster::WeekRadioButton,
                                                   &TGrafiekVenster::VierWeekRadioButton,
                                                   &TGrafiekVenster::MaandRadioButton};
    // Both windows are cast to their common base, because a braced list needs elements of one
    // type. The years include the ends of the data: 2017 has hardly anything before it and 2022
    // has rows only in the year it is compared with.
    for (TGrafiekVenster* venster : {static_cast<TGrafiekVenster*>(&v), static_cast<TGrafiekVenster*>(&w)})
        for (auto termijn : termijnen)
            for (const auto& [jaar, week] : {std::pair{2018, 1}, std::pair{2019, 52}, std::pair{2021, 53},
                                             std::pair{2020, 1}, std::pair{2017, 1}, std::pair{2022, 1}})
                for (auto maat : {&TGrafiekVenster::OmzetRadioButton, &TGrafiekVenster::TransKlantRadioButton}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(venster->windowTitle()).arg(jaar).arg(week).toStdString());
                    venster->Leeswijze = TGrafiekVenster::TLeeswijze::AlleRijen;
                    kies(*venster, jaar, week, termijn, &TGrafiekVenster::StaafRadioButton, maat);
                    // Copied, because the second build replaces the series that the graph holds.
                    const auto alles = g(*venster).series();
                    venster->Leeswijze = TGrafiekVenster::TLeeswijze::TweeJaren;
                    venster->Opbouwen();
                    ASSERT_EQ(g(*venster).series().size(), alles.size());
                    for (std::size_t s = 0; s < alles.size(); ++s)
                        EXPECT_EQ(punten(g(*venster).series(int(s))), punten(alles[s]));
                    // Guards against comparing nothing with nothing: two charts of zeros are equal
                    // as well. Only turnover in the first window is tested, for the years that
                    // have rows; a single group or 2022 may rightly add up to 0.
                    double som = 0;
                    for (const auto& s : alles)
                        for (double p : punten(s))
                            som += p;
                    if (venster == &v && maat == &TGrafiekVenster::OmzetRadioButton && jaar < 2022) {
                        EXPECT_GT(som, 0) << "the fixture has rows there";
                    }
                }
    dialogs.verify();
}

TEST_F(Grafieken, TheGroupWindowChartsEachGroupByItsOwnCode) {
    tabel("ArtGpnK.db", [](pel::db::Table& t) {
        // KAAS and Kaas differ only in case and have codes 5 and 6. A window that looked up its
        // group by name without regard to case would mix their turnover.
        for (const auto& [kode, naam] : {std::pair{5, "KAAS"}, std::pair{6, "Kaas"}, std::pair{99, "Zonder"}}) {
            t.append();
            t.fieldByName("Kode").setValue(kode);
            t.fieldByName("Omschrijving").setValue(QString::fromLatin1(naam));
            t.post();
        }
    });
    wijzigArtikel(1003, {{"ArtikelgroepKassa", 5}});
    wijzigArtikel(1004, {{"ArtikelgroepKassa", 6}});
    omzet("30-12-2019", 1003, 10); // KAAS, Monday of 2020's week 1
    omzet("31-12-2019", 1004, 20); // Kaas
    omzet("01-01-2020", 9999, 40); // no article: group 99
    omzet("02-01-2020", 1001, 80); // Vlees
    ScriptedDialogs dialogs;
    // Closed beforehand, so that the window has to open the table itself and, at the end, close it
    // again.
    HoofdDataModule->KassaGroepenTable.close();
    auto& w = groep();
    EXPECT_EQ(w.windowTitle(), "Grafieken per omzetgroep");
    EXPECT_EQ(w.GroepBox->title(), "Groep");
    EXPECT_EQ(w.GroepLabel->text(), "Groep");
    EXPECT_FALSE(w.GroepComboBox->isEditable());
    EXPECT_EQ(w.GroepComboBox->minimumWidth(), 289);
    EXPECT_EQ(w.GroepComboBox->maximumWidth(), 289);
    EXPECT_EQ(w.GroepComboBox->maxVisibleItems(), 25);
    QStringList lijst;
    for (int i = 0; i < w.GroepComboBox->count(); ++i)
        lijst << w.GroepComboBox->itemText(i);
    EXPECT_EQ(lijst, QStringList({"Vlees", "Diversen", "KAAS", "Kaas", "Zonder"}));
    EXPECT_EQ(w.GroepComboBox->currentIndex(), 0);
    // The shop totals in KasDgDiv.db are kept per day and not per group, so customers and
    // transactions cannot be split over groups; that leaves turnover.
    for (QRadioButton* r : {w.KlantenAantalRadioButton, w.TransactiesRadioButton, w.GemBestRadioButton,
                            w.TransBedrRadioButton, w.TransKlantRadioButton})
        EXPECT_FALSE(r->isEnabled()) << r->text().toStdString();
    EXPECT_TRUE(w.OmzetRadioButton->isEnabled());
    EXPECT_TRUE(inVolgorde({w.Periode->JaarEdit, w.DagRadioButton, w.OmzetRadioButton, w.StaafRadioButton,
                            w.OmzetChart, w.GroepComboBox}));
    EXPECT_TRUE(HoofdDataModule->KassaGroepenTable.active());

    kies(w, 2020, 1, &TGrafiekVenster::DagRadioButton, &TGrafiekVenster::StaafRadioButton);
    const std::pair<const char*, std::vector<double>> gevallen[] = {
        {"Vlees", nullen(7, {{4, 80}})},
        {"Diversen", nullen(7, {})},
        {"KAAS", nullen(7, {{1, 10}})},
        {"Kaas", nullen(7, {{2, 20}})},
        {"Zonder", nullen(7, {{3, 40}})},
    };
    for (const auto& [naam, verwacht] : gevallen) {
        SCOPED_TRACE(naam);
        // findText matches case by default, which keeps KAAS and Kaas apart. A change of index
        // rebuilds the chart without a further call; Vlees is already current from the start, and
        // its chart was made by kies().
        w.GroepComboBox->setCurrentIndex(w.GroepComboBox->findText(QString::fromLatin1(naam)));
        EXPECT_EQ(punten(g(w).series(1)), verwacht);
        EXPECT_EQ(g(w).titleLines().at(0), "Omzet per dag van " + QString::fromLatin1(naam));
    }
    EXPECT_EQ(w.GroepKode, 99);

    // A measure without data in this window (only by code) draws no series of zeros.
    w.KlantenAantalRadioButton->setChecked(true);
    w.Opbouwen();
    EXPECT_TRUE(g(w).series().empty());
    EXPECT_EQ(g(w).titleLines().at(0), "Klantenaantal per dag van Zonder");

    // The table it opened goes again; one that was open stays open.
    w.Close();
    // release() and not reset(): closing has already destroyed the window, and a second delete
    // would be an error. The empty pointer also makes the next groep() build a new window.
    groep_.release(); // it freed itself
    EXPECT_FALSE(HoofdDataModule->KassaGroepenTable.active());
    // Now the table is open before the window is made, so the window has not opened it and must
    // leave it open on closing.
    HoofdDataModule->KassaGroepenTable.open();
    auto& x = groep();
    EXPECT_EQ(x.GroepComboBox->count(), 5);
    x.Close();
    groep_.release();
    EXPECT_TRUE(HoofdDataModule->KassaGroepenTable.active());
    dialogs.verify();
}

} // namespace
