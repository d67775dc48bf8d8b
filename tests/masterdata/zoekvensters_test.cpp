// The article searches and the search windows of the group screens: narrowing by the beginning of
// the description in any case (letters outside ASCII too), words in any order, and what a selection
// leaves in the caller's table.
#include "masterdatafixture.h"

#include "masterdata/zoekvensters.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/maskedit.h"
#include "support/scripteddialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ArtikelZoeken : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        const QList<QPair<int, QString>> extra = {
            {4001, "Kaas jong"},      {4002, "KARBONADE"},        {4003, "kalfslapje"},
            {4004, "Paté ardenner"},  {4005, "PATÉ DE CAMPAGNE"}, {4006, "O'Neill's worst"},
            {4007, "50% vet"},        {4008, "500 gram zalm"},    {4009, "KIPFILET GEMARINEERD"},
            {4010, "FILET VAN KIP"},  {4011, "kippenpoot"},       {4012, "Kip_filet"},
        };
        for (const auto& [kode, omschrijving] : extra)
            voegToe("art.DB", {{"Kode", kode}, {"Omschrijving", omschrijving}, {"Verkoopprijs", kode / 100.0}});
        auto& art = module->ArtikelTabel;
        art.open();
        ASSERT_TRUE(art.locate("Kode", 1002));
    }

    // The codes of the rows a data set shows, in its order.
    static QList<int> kodes(pel::db::DataSet& lijst) {
        QList<int> uit;
        for (lijst.first(); !lijst.eof(); lijst.next())
            uit << lijst.fieldByName("Kode").asInteger();
        lijst.first();
        return uit;
    }

    int huidigArtikel() const { return module->ArtikelTabel.fieldByName("Kode").asInteger(); }
};

} // namespace

TEST_F(ArtikelZoeken, ZoekenPluVernauwtOpHetBeginInElkeHoofdletter) {
    auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
    EXPECT_EQ(zoek->windowTitle(), "Zoeken plu");
    EXPECT_EQ(zoek->SelecterenBitBtn->text(), "  &Selecteren");
    EXPECT_TRUE(zoek->SelecterenBitBtn->isDefault());
    EXPECT_EQ(zoek->ZoekEdit->maxLength(), 30);
    EXPECT_EQ(zoek->Lijst.recordCount(), 20) << "empty at first: every article";
    struct Geval {
        const char* getypt;
        QList<int> gevonden;
    } gevallen[] = {
        {"ka", {4001, 4003, 4002}},       // typed in lower case, shown upper; description order
        {"KA", {4001, 4003, 4002}},
        {"paté", {4005, 4004}},           // É and é alike
        {"PATÉ D", {4005}},
        {"o'n", {4006}},                  // a quote is an ordinary character
        {"50%", {4007}},                  // and so is %
        {"kip_", {4012}},                 // and _
        {"x", {}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.getypt);
        const QString tekst = QString::fromUtf8(g.getypt);
        zoek->ZoekEdit->clear();
        if (tekst.toLatin1() == QByteArray(g.getypt)) {
            QTest::keyClicks(zoek->ZoekEdit, tekst);
            EXPECT_EQ(zoek->ZoekEdit->text(), tekst.toUpper());
        } else {
            zoek->ZoekEdit->setText(tekst); // the test's keyboard types ASCII only
        }
        EXPECT_EQ(kodes(zoek->Lijst), g.gevonden);
    }
    zoek->ZoekEdit->clear();
    EXPECT_EQ(zoek->Lijst.recordCount(), 20) << "cleared: every article again";
    EXPECT_EQ(zoek->LijstDBGrid->gridModel()->columnCount(), 2);
    EXPECT_EQ(zoek->LijstDBGrid->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Plu");
}

TEST_F(ArtikelZoeken, ZoekenPluSelecteertMetKnopEnterDubbelklikOfTerugInHetZoekveld) {
    using Actie = std::function<void(TZoekenArtikelForm&)>;
    const QList<QPair<const char*, Actie>> acties = {
        {"knop", [](TZoekenArtikelForm& z) { z.SelecterenBitBtn->click(); }},
        {"Enter", [](TZoekenArtikelForm& z) { QTest::keyClick(z.ZoekEdit, Qt::Key_Return); }},
        {"dubbelklik", [](TZoekenArtikelForm& z) { emit z.LijstDBGrid->dblClick(); }},
        {"terug in het zoekveld",
         [](TZoekenArtikelForm& z) {
             z.LijstDBGrid->setFocus(Qt::MouseFocusReason);
             z.ZoekEdit->setFocus(Qt::MouseFocusReason);
         }},
    };
    for (const auto& [naam, actie] : acties) {
        SCOPED_TRACE(naam);
        ASSERT_TRUE(module->ArtikelTabel.locate("Kode", 1002));
        auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
        toon(*zoek);
        EXPECT_TRUE(zoek->ZoekEdit->hasFocus());
        EXPECT_TRUE(zoek->isVisible()) << "the first focus selects nothing";
        QTest::keyClicks(zoek->ZoekEdit, "ka");
        QTest::keyClick(zoek->ZoekEdit, Qt::Key_Down); // the next row
        QTest::keyClick(zoek->ZoekEdit, Qt::Key_Down);
        QTest::keyClick(zoek->ZoekEdit, Qt::Key_Up); // back one
        EXPECT_EQ(zoek->Lijst.fieldByName("Kode").asInteger(), 4003);
        actie(*zoek);
        EXPECT_FALSE(zoek->isVisible());
        EXPECT_TRUE(zoek->Geselecteerd);
        EXPECT_EQ(zoek->GeselecteerdeKode, "4003");
        EXPECT_EQ(huidigArtikel(), 4003);
    }
}

TEST_F(ArtikelZoeken, ZoekenPluZonderRijOfMetAfsluitenLaatHetArtikelStaan) {
    auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
    QTest::keyClicks(zoek->ZoekEdit, "zzz");
    pel::test::ScriptedDialogs dialogs; // no box
    zoek->SelecterenBitBtnClick();
    EXPECT_FALSE(zoek->Geselecteerd);
    EXPECT_EQ(huidigArtikel(), 1002);

    auto tweede = pel::ui::makeForm<TZoekenArtikelForm>();
    QTest::keyClicks(tweede->ZoekEdit, "ka");
    tweede->AfsluitenBitBtnClick();
    EXPECT_FALSE(tweede->Geselecteerd);
    EXPECT_TRUE(tweede->GeselecteerdeKode.isEmpty());
    EXPECT_EQ(huidigArtikel(), 1002);
}

TEST(ZoekWoorden, SplitstVanLinksBijEnkeleSpaties) {
    struct Geval {
        QString tekst;
        QStringList woorden;
        bool teVeel;
    } gevallen[] = {
        {"kip filet", {"kip", "filet", "", "", ""}, false},
        {"kip  filet", {"kip", "", "filet", "", ""}, false},
        {"a b c d e", {"a", "b", "c", "d", "e"}, false},
        {"a b c d e f", {"a", "b", "c", "d", ""}, true},
        {"", {"", "", "", "", ""}, false},
        {" kip", {"", "kip", "", "", ""}, false},
    };
    for (const Geval& g : gevallen) {
        bool teVeel = false;
        EXPECT_EQ(ZoekWoorden(g.tekst, &teVeel), g.woorden) << g.tekst.toStdString();
        EXPECT_EQ(teVeel, g.teVeel) << g.tekst.toStdString();
    }
}

TEST_F(ArtikelZoeken, ZoekenPluOpTekstVindtElkWoordInElkeVolgorde) {
    auto zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>();
    EXPECT_EQ(zoek->windowTitle(), "Zoeken plu op tekst");
    EXPECT_EQ(zoek->ZoekEdit->toolTip(), "Geef max. 5 zoekarg. in gescheiden door een spatie");
    EXPECT_TRUE(zoek->StartZoekenBitBtn->isDefault());
    EXPECT_FALSE(zoek->ZoekQuery.active()) << "empty until the first search";
    toon(*zoek);
    EXPECT_TRUE(zoek->ZoekEdit->hasFocus());
    struct Geval {
        const char* tekst;
        QList<int> gevonden;
    } gevallen[] = {
        {"kip filet", {4009, 4010, 4012}},   // in any order, at any place; ordered by Kode
        {"FILET kip", {4009, 4010, 4012}},
        {"kip  filet", {4009, 4010, 4012}},  // an empty word matches everything
        {"paté", {4004, 4005}},
        {"o'neill", {4006}},
        {"kip%filet", {4009, 4012}},         // % and _ are wildcards of the pattern
        {"k_p", {4009, 4010, 4011, 4012}},
        {"kip gemarineerd filet", {4009}},
        {"vis", {}},
    };
    pel::test::ScriptedDialogs dialogs;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.tekst);
        zoek->ZoekEdit->setText(QString::fromUtf8(g.tekst));
        QTest::keyClick(zoek->ZoekEdit, Qt::Key_Return); // Enter starts the search
        EXPECT_EQ(kodes(zoek->ZoekQuery), g.gevonden);
    }
    dialogs.expectMessage("Max. 5 zoekarg. gescheiden door spaties ingeven!");
    zoek->ZoekEdit->setText("kip filet e i zalm vis");
    zoek->StartZoekenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(kodes(zoek->ZoekQuery), (QList<int>{4009, 4010, 4012})) << "the first four words only";
    ASSERT_TRUE(zoek->ZoekQuery.locate("Kode", 4009));
    EXPECT_EQ(zoek->ZoekQuery.fieldByName("VerkoopPrijs").displayText(), "40,09");
}

TEST_F(ArtikelZoeken, ZoekenPluOpTekstSelecteertOfLaatHetArtikelStaan) {
    auto zoek = pel::ui::makeForm<TZoekenArtikelOpTekstForm>();
    toon(*zoek);
    zoek->ZoekEdit->setText("filet van");
    zoek->StartZoekenBitBtnClick();
    zoek->ZoekDBGrid->setFocus();
    QTest::keyClick(zoek->ZoekDBGrid, Qt::Key_Return); // Enter in the grid selects
    EXPECT_TRUE(zoek->Geselecteerd);
    EXPECT_EQ(zoek->GeselecteerdeKode, "4010");
    EXPECT_EQ(huidigArtikel(), 4010);
    EXPECT_FALSE(zoek->ZoekQuery.active());

    auto leeg = pel::ui::makeForm<TZoekenArtikelOpTekstForm>();
    leeg->ZoekEdit->setText("bestaatniet");
    leeg->StartZoekenBitBtnClick();
    leeg->SelecterenBitBtnClick();
    EXPECT_FALSE(leeg->Geselecteerd);
    EXPECT_EQ(huidigArtikel(), 4010) << "an empty list leaves the article where it was";
}

TEST_F(ArtikelZoeken, GroepZoekvensterZegtDatErNietsGeselecteerdIs) {
    auto& groepen = module->ProduktieGroepenTabel;
    groepen.open();
    ASSERT_TRUE(groepen.locate("Kode", "30"));
    auto zoek = pel::ui::makeForm<TZoekenProduktieGroepenForm>(nullptr, groepen);
    EXPECT_EQ(zoek->windowTitle(), "Een produktiegroep zoeken");
    QTest::keyClicks(zoek->ZoekEdit, "vlees");
    EXPECT_EQ(kodes(zoek->Lijst), (QList<int>{10, 20}));
    QTest::keyClick(zoek->ZoekEdit, Qt::Key_Down);
    zoek->SelecterenBitBtnClick();
    EXPECT_EQ(groepen.fieldByName("Kode").asString(), "20");
    EXPECT_EQ(zoek->GeselecteerdeKode, "20");

    auto niets = pel::ui::makeForm<TZoekenProduktieGroepenForm>(nullptr, groepen);
    QTest::keyClicks(niets->ZoekEdit, "brood");
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectInformation("Er is geen produktiegroep geselecteerd.");
    niets->SelecterenBitBtnClick();
    dialogs.verify();
    EXPECT_EQ(groepen.fieldByName("Kode").asString(), "20");
}

// With many articles the grid follows the list's cursor as it does with a few: after the
// navigator's ">|" it shows the last article selected, and "|<" brings it back to the first.
TEST_F(ArtikelZoeken, ZoekenPluMetVeelArtikelenVolgtDeNavigator) {
    {
        auto art = tabel("art.DB");
        std::vector<QVariant> waarden;
        for (int kode = 100000; kode < 150000; ++kode)
            waarden.insert(waarden.end(), {kode, QStringLiteral("ZZ artikel %1").arg(kode)});
        art->session().startTransaction();
        art->appendRows("Kode;Omschrijving", waarden);
        art->session().commit();
    }
    auto zoek = pel::ui::makeForm<TZoekenArtikelForm>();
    toon(*zoek);
    QCoreApplication::processEvents();
    auto* model = zoek->LijstDBGrid->gridModel();
    ASSERT_EQ(model->rowCount(), 50020);
    const auto toont = [&](int rij) {
        const QRect vak = zoek->LijstDBGrid->visualRect(model->index(rij, 0));
        return vak.isValid() && zoek->LijstDBGrid->viewport()->rect().contains(vak.center());
    };
    const auto klik = [&](pel::ui::DBNavigator::Button knop) {
        QTest::mouseClick(zoek->LijstDBNavigator->button(knop), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    klik(pel::ui::DBNavigator::nbLast);
    EXPECT_EQ(zoek->Lijst.fieldByName("Kode").asInteger(), 149999);
    EXPECT_EQ(zoek->LijstDBGrid->currentIndex().row(), 50019);
    EXPECT_TRUE(toont(50019));
    EXPECT_FALSE(toont(0));
    EXPECT_EQ(model->cellText(50019, 0), "149999");
    klik(pel::ui::DBNavigator::nbPrior);
    EXPECT_EQ(zoek->LijstDBGrid->currentIndex().row(), 50018);
    EXPECT_EQ(model->cellText(50018, 0), "149998");
    klik(pel::ui::DBNavigator::nbFirst);
    EXPECT_EQ(zoek->LijstDBGrid->currentIndex().row(), 0);
    EXPECT_TRUE(toont(0));
    EXPECT_EQ(model->cellText(0, 0), QString::number(zoek->Lijst.fieldByName("Kode").asInteger()));
}
