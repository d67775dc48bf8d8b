// The promotion-price overview: one line per promotion in key order with the article's description
// and normal price (the mask "0.00" writes the Dutch decimal comma), "X" or "-" per weekday, the company's
// name and the column titles on top.
#include "core/bedrijven.h"
#include "core/tabeldefinities.h"
#include "masterdata/overzichtactieprijzen.h"
#include "platform/db/tabletools.h"
#include "platform/report/reportoutput.h"
#include "support/printers.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

void vul(const QString& map, const QString& naam, const QList<QVariantHash>& rijen) {
    pel::db::createTable(pel::db::resolveTablePath(map, naam), *ZoekTabelDefinitie(naam));
    pel::db::Table t;
    t.setDatabaseName(map);
    t.setTableName(naam);
    t.open();
    for (const QVariantHash& rij : rijen) {
        t.append();
        for (auto it = rij.begin(); it != rij.end(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
    }
}

QVariantHash actie(int kode, int nr, double prijs, const QString& dagen) {
    QVariantHash rij{{"ArtikelKode", kode},
                     {"VolgNr", nr},
                     {"Prijs", prijs},
                     {"Van", QDate(2024, 3, 16)},
                     {"TotEnMet", QDate(2024, 3, 30)},
                     {"KantelPrijs1", 9.5},
                     {"KantelAantal1", 500},
                     {"KantelPrijs2", 0},
                     {"KantelAantal2", 0}};
    for (int d = 1; d <= 7; ++d)
        rij.insert(QStringLiteral("Dag%1").arg(d), dagen.mid(d - 1, 1));
    return rij;
}

TEST(OverzichtActieprijzen, RegelsInSleutelvolgordeMetDagen) {
    pel::test::Sandbox s;
    const QString map = s.dataDir();
    vul(map, "art.DB", {{{"Kode", 1001}, {"Omschrijving", "Rundergehakt"}, {"Verkoopprijs", 12.95}}});
    // Saturday only; a second number of the same article; an article that is not there.
    vul(map, "artprsac.db",
        {actie(4242, 1, 1.0, "JJJJJJJ"), actie(1001, 2, 8.5, "JNNNNNN"), actie(1001, 1, 9.95, "NNNNNJN")});
    HuidigBedrijfNaam = "Slagerij Test";

    pel::report::ScopedCapturingOutput uitvoer;
    TOntwerpOverzichtActieprijzenForm overzicht(nullptr, map);
    overzicht.QuickRep.setPrintDateTime(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    overzicht.OpenTabellen();
    overzicht.Toon();
    overzicht.SluitTabellen();

    ASSERT_EQ(uitvoer->previews.size(), 1u);
    const pel::report::PageSet& pagina = uitvoer->previews[0].pages;
    EXPECT_EQ(pagina.setup.orientation, QPageLayout::Landscape);
    EXPECT_EQ(pagina.setup.size, QPageSize::A4);
    EXPECT_EQ(pagina.textLines(),
              (QStringList{
                  "15-03-2024 Overzicht actieprijzen",
                  "Slagerij Test",
                  "Kode Omschrijving Actieprs. Normale prs. Kantelprs1 Kantelaant.1 Kantelprs2 Kantelaant.2 "
                  "van t/m ma. di. wo. do. vr. za. zo.",
                  "1001 Rundergehakt 9,95 12,95 9,50 500 0,00 0 16-03-2024 30-03-2024 - - - - - X -",
                  "1001 Rundergehakt 8,50 12,95 9,50 500 0,00 0 16-03-2024 30-03-2024 X - - - - - -",
                  "4242 1,00 9,50 500 0,00 0 16-03-2024 30-03-2024 X X X X X X X",
                  "Pagina 1",
              }));
    // Printing from the preview takes the printer of the "Diversen" forms.
    EXPECT_TRUE(overzicht.QuickRep.printerSetup);
}

} // namespace
