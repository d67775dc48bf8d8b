// The two day reports on days of the tests' own: the day report's rows with and without their
// article, its totals and the day's figures, the average only with customers; the store-total
// report's figures, "Kontant" and the per-customer figures (their design texts without customers).
#include "import/dagrapporten.h"

#include "bonnentestbedrijf.h"
#include "core/bedrijven.h"
#include "platform/report/reportoutput.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

using pel::test::BonnenBedrijf;

namespace {

const QDate kDag(2025, 12, 13);

void rij(pel::db::Table& t, const QVariantHash& waarden) {
    t.append();
    for (auto it = waarden.begin(); it != waarden.end(); ++it)
        t.fieldByName(it.key()).setValue(it.value());
    t.post();
}

class DagRapporten : public ::testing::Test {
protected:
    BonnenBedrijf b;
    pel::report::ScopedCapturingOutput uitvoer;

    void SetUp() override {
        HuidigBedrijfNaam = "Slagerij Test";
        pel::db::Table& omz = b.v->KasDgOmzTable;
        rij(omz, {{"Datum", kDag}, {"ArtNr", 12}, {"ArtGrpNr", 1}, {"Omzet", 1234.5}, {"Gewicht", 2.25},
                  {"Stuks", 3}, {"OmzetKlanten", 4}});
        rij(omz, {{"Datum", kDag}, {"ArtNr", 7}, {"ArtGrpNr", 1}, {"Omzet", 2.0}, {"Gewicht", 0}, {"Stuks", 2},
                  {"OmzetKlanten", 1}});
        rij(omz, {{"Datum", kDag.addDays(-1)}, {"ArtNr", 5}, {"Omzet", 99}});
        auto art = b.box.table(b.box.path("1/art.DB"));
        art->open();
        rij(*art, {{"Kode", 7}, {"Omschrijving", "Rundergehakt"}});
        rij(*art, {{"Kode", 5}, {"Omschrijving", "Niet vandaag"}});
    }
    void TearDown() override { HuidigBedrijfNaam.clear(); }

    QStringList dagrapport(const TWinkelTotalen& totalen) {
        QObject eigenaar;
        auto* r = new TOmzetvanKassasQuickReport(&eigenaar, b.box.session.get(), b.box.path("1"), kDag, totalen);
        r->KasDgOmzTable.setFilter("Datum = " + pel::text::dateToStr(kDag));
        r->KasDgOmzTable.setFiltered(true);
        r->KasDgOmzTable.open();
        r->ArtTable.open();
        uitvoer->previews.clear();
        r->QuickRep.preview();
        EXPECT_EQ(uitvoer->previews.size(), 1u);
        return uitvoer->previews.empty() ? QStringList() : uitvoer->previews[0].pages.textLines();
    }
};

TEST_F(DagRapporten, TheDayReportListsTheDaysRowsWithTheirTotals) {
    const TWinkelTotalen totalen{.Klanten = 5, .Transacties = 6, .ZegelBedrag = 1.5, .ZegelAantal = 3,
                                 .KortingBedrag = 0.75, .KortingAantal = 1};
    EXPECT_EQ(dagrapport(totalen),
              QStringList({
                  "Overzicht dagomzet van de kassa(s)",
                  "Slagerij Test Datum: 13-12-2025",
                  "Kode Omschrijving Stuks Omzet Kg Transacties",
                  "7 Rundergehakt 2 2,00 0,000 1",
                  "12 3 1234,50 2,250 4",
                  "Totaal 5 1.236,50 2,250 5",
                  "Klanten : 5 Zegels A: 3 Korting A: 1",
                  "Transacties  : 6 B: 1,50 B: 0,75",
                  "Gem. besteding  : 247,30",
              }));
    // Without customers (no KasDgDiv row for the day) the average keeps its design text.
    const QStringList zonder = dagrapport(TWinkelTotalen{});
    EXPECT_EQ(zonder.mid(6), QStringList({"Klanten : 0 Zegels A: 0 Korting A: 0", "Transacties  : 0 B: 0,00 B: 0,00",
                                          "Gem. besteding  : 0.00"}));
}

// The figures of the day's totals stand clear of the labels beside them, also with wide figures:
// the printed text of every item ends at least a millimetre before the next item's text on its line.
TEST_F(DagRapporten, TheDayReportsFiguresDoNotRunIntoTheLabelsBesideThem) {
    dagrapport(TWinkelTotalen{.Klanten = 12345, .Transacties = 123456, .ZegelBedrag = 99999.99,
                              .ZegelAantal = 9999999, .KortingBedrag = 99999.99, .KortingAantal = 9999999});
    ASSERT_EQ(uitvoer->previews.size(), 1u);
    QImage mm(1, 1, QImage::Format_RGB32); // ten dots a millimetre
    mm.setDotsPerMeterX(10000);
    mm.setDotsPerMeterY(10000);
    struct Tekst {
        QString naam;
        double links, rechts;
        QRectF vak;
    };
    QList<Tekst> teksten;
    for (const auto& item : uitvoer->previews[0].pages.pages.at(0).items) {
        if (item.kind != pel::report::ItemKind::Text || item.text.trimmed().isEmpty())
            continue;
        const double breed = QFontMetricsF(item.font(), &mm).horizontalAdvance(item.text) / 10;
        const QRectF& v = item.rect;
        const double links = item.alignment & Qt::AlignRight     ? v.right() - breed
                             : item.alignment & Qt::AlignHCenter ? v.center().x() - breed / 2
                                                                 : v.left();
        teksten << Tekst{item.name(), links, links + breed, v};
    }
    for (const Tekst& a : teksten)
        for (const Tekst& b : teksten) {
            if (&a != &b && a.links <= b.links && a.vak.top() < b.vak.bottom() && b.vak.top() < a.vak.bottom()) {
                EXPECT_GE(b.links - a.rechts, 1.0) << a.naam.toStdString() << " runs into " << b.naam.toStdString();
            }
        }
}

TEST_F(DagRapporten, TheStoreTotalReport) {
    struct Geval {
        TWinkelTotalen totalen;
        QStringList figuren;  // the lines from "Omzet" on
    } gevallen[] = {
        {{.Klanten = 8, .Transacties = 11, .Omzet = 1000.5, .Stuks = 13, .Gewicht = 4.4, .ZegelBedrag = 2.5,
          .ZegelAantal = 5, .KortingBedrag = 1.25, .KortingAantal = 2},
         {"Omzet 1.000,50", "Klanten 8", "Stuks 13", "Kg 4,400", "Zegelbedrag 2,50", "Aantal zegels 5",
          "Korting bedrag 1,25", "Aantal korting 2", "Kontant 1.001,75", "Transacties 11", "Gemiddeld per klant",
          "Omzet 125,06", "Stuks 1,6", "Kg 0,550"}},
        {{.Omzet = 3, .Stuks = 1},
         {"Omzet 3,00", "Klanten 0", "Stuks 1", "Kg 0,000", "Zegelbedrag 0,00", "Aantal zegels 0",
          "Korting bedrag 0,00", "Aantal korting 0", "Kontant 3,00", "Transacties 0", "Gemiddeld per klant",
          "Omzet 0.00", "Stuks 0.0", "Kg 0.000"}},
    };
    for (const Geval& g : gevallen) {
        QObject eigenaar;
        auto* r = new TWinkelOmzetQuickReport(&eigenaar, kDag, g.totalen);
        r->QuickRep.setPrintDateTime(QDateTime(QDate(2025, 12, 14), QTime(8, 0)));
        uitvoer->previews.clear();
        r->QuickRep.preview();
        ASSERT_EQ(uitvoer->previews.size(), 1u);
        const QStringList tekst = uitvoer->previews[0].pages.textLines();
        EXPECT_EQ(tekst.mid(0, 4), QStringList({"Winkeltotaal", "Datum : 13-12-2025 Datum : 14-12-2025",
                                                "Slagerij Test Bladnr. 1", "Totalen"}));
        EXPECT_EQ(tekst.mid(4), g.figuren);
    }
}

} // namespace
