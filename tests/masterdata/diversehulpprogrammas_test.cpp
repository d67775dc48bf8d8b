// "Diverse hulpprogramma's" on the demo company with articles of our own: the shrinkage PLUs made
// as copies and priced, a copy the engine refuses, a shrinkage PLU held by a second process while
// pricing, and the two turnover windows opened from "&Omzet".
#include "core/schermen.h"
#include "masterdata/diversehulpprogrammas.h"
#include "masterdata/stamgegevens.h"
#include "masterdatafixture.h"
#include "import/importschermen.h"
#include "platform/db/errors.h"
#include "reports/rapportschermen.h"
#include "support/printers.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using pel::test::ScriptedDialogs;

namespace {

const QString kAangemaakt = "Dervingsnummers zijn aangemaakt";
const QString kAangepast = "Dervingsnummers zijn aangepast";

class Hulpprogrammas : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        const auto artikel = [](int kode, const QString& omschrijving, const QString& eenheid) {
            return QList<QPair<QString, QVariant>>{{"Kode", kode},
                                                   {"Omschrijving", omschrijving},
                                                   {"Artikelgroepkode", "101"},
                                                   {"ArtikelgroepKassa", 1},
                                                   {"Eenheid", eenheid},
                                                   {"BTW", "L"},
                                                   {"Verkoopprijs", 12.5},
                                                   {"EenheidPrijs", 1.25},
                                                   {"Kostprijs", 7.0},
                                                   {"Gistverlies", 2.5},
                                                   {"Etiket", "Bevat melk"},
                                                   {"ExportKassa", true},
                                                   {"BarCode", QString::number(8700 + kode)},
                                                   {"EenheidSoort", "Kg"}};
        };
        vervang("art.DB", {artikel(3, "Brie", "gewicht"), artikel(7, "Kipfilet", "Stuks"),
                           artikel(2003, "Brie derving", "stuks"), artikel(4000, "Gewoon artikel", "stuks")});
    }

    std::unique_ptr<TDiverseHulpprogrammasForm> venster() const {
        return pel::ui::makeForm<TDiverseHulpprogrammasForm>();
    }

    // Every field of a row by name, as text.
    QMap<QString, QString> rij(int kode) const {
        auto t = tabel("art.DB");
        EXPECT_TRUE(t->findKey({kode})) << kode;
        QMap<QString, QString> uit;
        for (const pel::db::Field* f : t->fields())
            uit.insert(f->fieldName(), f->asString());
        return uit;
    }
};

TEST_F(Hulpprogrammas, MenuEnDervingsnummersAanmaken) {
    // The register makes it without owner, whoever opens it.
    ZetStamgegevensSchermen(TSchermen::Programma());
    QWidget opener;
    auto gemaakt = TSchermen::Programma().Maker("DiverseHulpprogrammasForm")(&opener);
    EXPECT_EQ(gemaakt->parent(), nullptr);
    gemaakt.reset();
    auto v = venster();
    EXPECT_EQ(v->windowTitle(), "Diverse hulpprogramma's");
    QStringList menus;
    for (QAction* a : v->MainMenu1->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Algemeen", "A&rtikelbeheer", "&Omzet"}));
    EXPECT_TRUE(v->AlgemeenMI->actions().isEmpty());
    EXPECT_EQ(v->ArtikelbeheerMI->actions().size(), 2);
    EXPECT_EQ(v->DervingsnummersAanmakenMI->text(), "&Dervingsnummers aanmaken");
    EXPECT_EQ(v->PrijzenInDervingsnummersMI->text(), "&Prijzen in dervingsnummers plaatsen");
    EXPECT_EQ(v->OmzetSplitsenMI->text(), "&Omzet splitsen");
    EXPECT_EQ(v->OmzetBerekenenUitBonnenMI->text(), "Omzet berekenen uit bonnen");

    const auto bron = rij(7);
    {
        ScriptedDialogs dialogen;
        dialogen.expectMessage(kAangemaakt);
        v->DervingsnummersAanmakenMI->trigger();
    }
    // 2003 was there: only 2007 is added, a copy of 7 but for its number and prices.
    EXPECT_EQ(kolom("art.DB", "Kode"), (QStringList{"3", "7", "2003", "2007", "4000"}));
    auto kopie = rij(2007);
    EXPECT_EQ(kopie.take("Kode"), "2007");
    EXPECT_EQ(kopie.take("Verkoopprijs"), "0");
    EXPECT_EQ(kopie.take("EenheidPrijs"), "0");
    auto verwacht = bron;
    for (const char* veld : {"Kode", "Verkoopprijs", "EenheidPrijs"})
        verwacht.remove(veld);
    EXPECT_EQ(kopie, verwacht);
    EXPECT_EQ(kopie.value("Etiket"), "Bevat melk");
    EXPECT_EQ(rij(2003).value("Omschrijving"), "Brie derving") << "an existing one is left alone";

    // A second run adds nothing.
    {
        ScriptedDialogs dialogen;
        dialogen.expectMessage(kAangemaakt);
        v->DervingsnummersAanmakenMI->trigger();
    }
    EXPECT_EQ(kolom("art.DB", "Kode"), (QStringList{"3", "7", "2003", "2007", "4000"}));
    EXPECT_FALSE(module->ArtikelTabel.active());
    EXPECT_FALSE(v->ArtTabel.active());
    // No PLU-change log.
    EXPECT_TRUE(kolom("ArtKassa.DB", "Kode").isEmpty());
}

TEST_F(Hulpprogrammas, EenGeweigerdeKopieWordtGenoemd) {
    vervang("art.DB", {{{"Kode", 5}, {"Omschrijving", "Ham"}},
                       {{"Kode", 6}, {"Omschrijving", "Worst"}},
                       {{"Kode", 8}, {"Omschrijving", "Spek"}}});
    auto v = venster();
    // Another user adds 2006 between the look-up and the post: the engine refuses the copy.
    v->ArtTabel.beforePost = [this](pel::db::DataSet& d) {
        if (d.fieldByName("Kode").asInteger() == 2006)
            voegToe("art.DB", {{"Kode", 2006}, {"Omschrijving", "Van een ander"}});
    };
    {
        ScriptedDialogs dialogen;
        dialogen.expectMessage(kAangemaakt + "\n1 dervingsnummer(s) konden niet worden aangemaakt: 2006");
        v->DervingsnummersAanmakenMI->trigger();
    }
    EXPECT_EQ(kolom("art.DB", "Kode"), (QStringList{"5", "6", "8", "2005", "2006", "2008"}));
    EXPECT_EQ(rij(2006).value("Omschrijving"), "Van een ander");
}

TEST_F(Hulpprogrammas, PrijzenInDervingsnummers) {
    auto v = venster();
    {
        ScriptedDialogs dialogen;
        dialogen.expectMessage(kAangemaakt).expectMessage(kAangepast);
        v->DervingsnummersAanmakenMI->trigger();
        v->PrijzenInDervingsnummersMI->trigger();
    }
    struct Verwacht {
        int kode;
        const char *prijs, *kassagroep, *subgroep;
    };
    for (const Verwacht& g : {Verwacht{3, "12,5", "1", "101"}, Verwacht{7, "12,5", "1", "101"},
                              Verwacht{2003, "0,1", "40", "40"}, // "stuks"
                              Verwacht{2007, "1", "40", "40"},   // "Stuks" is not "stuks"
                              Verwacht{2004, nullptr, nullptr, nullptr}, Verwacht{4000, "12,5", "1", "101"}}) {
        SCOPED_TRACE(g.kode);
        if (!g.prijs) {
            EXPECT_FALSE(tabel("art.DB")->findKey({g.kode}));
            continue;
        }
        const auto r = rij(g.kode);
        EXPECT_EQ(r.value("Verkoopprijs"), g.prijs);
        EXPECT_EQ(r.value("ArtikelgroepKassa"), g.kassagroep);
        EXPECT_EQ(r.value("Artikelgroepkode"), g.subgroep);
    }
    EXPECT_TRUE(kolom("ArtKassa.DB", "Kode").isEmpty());
}

// The holder of the second process: locks shrinkage PLU 2007 as user JAN until told to let go.
TEST(HulpprogrammasHulp, HoudtDervingsnummerVast) {
    if (!pel::test::Houder::Kant::gevraagd())
        GTEST_SKIP() << "only run as the second process";
    pel::test::Houder::Kant houder;
    pel::db::Table artikelen;
    houder.open(artikelen, "art.DB");
    ASSERT_TRUE(artikelen.findKey({2007}));
    artikelen.edit();
    ASSERT_TRUE(houder.meldVast());
    EXPECT_TRUE(houder.wachtOpLos());
    artikelen.cancel();
}

TEST_F(Hulpprogrammas, EenVastgehoudenDervingsnummerStoptHetPrijzen) {
    voegToe("art.DB", {{"Kode", 2007}, {"Omschrijving", "Kip derving"}, {"Eenheid", "stuks"}});
    voegToe("art.DB", {{"Kode", 2009}, {"Omschrijving", "Na de vaste"}, {"Eenheid", "stuks"}});
    pel::test::Houder houder(sandbox.path("houder"));
    ASSERT_TRUE(houder.start("HulpprogrammasHulp.HoudtDervingsnummerVast", bedrijf(), paden.basis));
    ASSERT_TRUE(houder.wachtTotVastOfGestopt());
    ASSERT_TRUE(houder.vast()) << "the holder did not take the lock";
    auto v = venster();
    try {
        v->PrijzenInDervingsnummersClick();
        ADD_FAILURE() << "expected the lock's error";
    } catch (const pel::db::EngineError& e) {
        EXPECT_TRUE(e.message().startsWith("Het record is in gebruik bij een andere gebruiker.")) << e.message().toStdString();
    }
    ASSERT_TRUE(houder.laatLos());
    ASSERT_TRUE(houder.wachtTotGestopt());
    // Priced up to the held one; the rest stays as it was.
    EXPECT_EQ(rij(2003).value("Verkoopprijs"), "0,1");
    EXPECT_EQ(rij(2007).value("Verkoopprijs"), "");
    EXPECT_EQ(rij(2009).value("Verkoopprijs"), "");
    EXPECT_FALSE(module->ArtikelTabel.active());
}

TEST_F(Hulpprogrammas, OmzetVenstersOpenenModaal) {
    ZetRapportSchermen(TSchermen::Programma());
    ZetImportSchermen(TSchermen::Programma());
    auto v = venster();
    toon(*v);
    struct Geval {
        QAction* item;
        const char* scherm;
    };
    for (const Geval& g : {Geval{v->OmzetSplitsenMI, "OmzetCorrectieForm"},
                           Geval{v->OmzetBerekenenUitBonnenMI, "OmzetBerekenenUitBonnenForm"}}) {
        SCOPED_TRACE(g.scherm);
        bool getoond = false;
        {
            ScriptedDialogs dialogen;
            dialogen.expectModalShown(g.scherm, [&](QDialog& d) {
                getoond = d.isVisible() && d.parent() == nullptr;
                return 2;
            });
            g.item->trigger();
        }
        EXPECT_TRUE(getoond);
        // Nothing modal is left over: the utilities window takes the focus again.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        v->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
    }
}

} // namespace
