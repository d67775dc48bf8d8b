// The till maintenance on the demo company: till 1 "Toonbank vlees" (Digi), till 2 "Toonbank kaas"
// (Berkel), till 3 "Weegschaal" (Mettler), till 4 (Tec), till 5 (Dina), till 6 (Bizerba), till 7
// (Weda) and till 8 (CAS), and what every export and import needs of a till: a number and a make.
#include "masterdatafixture.h"

#include "masterdata/kassaonderhoud.h"
#include "platform/db/errors.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/errorhook.h"
#include "support/scripteddialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class Kassas : public pel::test::StamgegevensTest {
protected:
    void SetUp() override {
        StamgegevensTest::SetUp();
        scherm = pel::ui::makeForm<TOnderhoudKassaForm>().release(); // frees itself when it closes
        scherm->FormActivate();
    }
    void TearDown() override {
        delete scherm.data();
        StamgegevensTest::TearDown();
    }

    // The captions of the selected make buttons ("" for none).
    QString gekozen() const {
        QStringList aan;
        for (QRadioButton* b : scherm->MerkRadioButtons)
            if (b->isChecked())
                aan << b->text();
        return aan.join(u',');
    }

    QVariant opgeslagen(int nummer, const QString& veld) const {
        auto t = tabel("Kassa.db");
        return t->locate("KassaNummer", nummer) ? t->fieldByName(veld).value() : QVariant();
    }

    void typ(pel::ui::DBEdit* edit, const QString& tekst) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, tekst);
    }

    QPointer<TOnderhoudKassaForm> scherm;
};

} // namespace

TEST_F(Kassas, SchermIsOpgebouwdZoalsHetHoort) {
    EXPECT_EQ(scherm->windowTitle(), "Onderhoud kassas");
    EXPECT_FALSE(scherm->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(scherm->windowFlags() & Qt::WindowCloseButtonHint);
    QStringList knoppen;
    for (QRadioButton* b : scherm->MerkRadioButtons)
        knoppen << b->text();
    EXPECT_EQ(knoppen, (QStringList{"Digi", "Berkel", "Tec", "Bizerba", "Weda", "Mettler", "Dina", "Macchi", "CAS"}));
    EXPECT_FALSE(scherm->DataPanel->isEnabled());
    EXPECT_TRUE(scherm->NieuwBitBtn->isEnabled() && scherm->AfsluitenBitBtn->isEnabled());
    EXPECT_FALSE(scherm->OpslaanBitBtn->isEnabled() || scherm->AnnulerenBitBtn->isEnabled());
    EXPECT_EQ(scherm->ToetsenbordDBEdit->toolTip(), "JA of Nee ; 'leeg' dan via Inifile");
    EXPECT_EQ(gekozen(), "Digi") << "till 1";
}

// Every make letter both ways: saved from its button, and shown from the stored letter.
TEST_F(Kassas, MerkknoppenEnLettersBeideKanten) {
    pel::test::ScriptedDialogs dialogs;
    int nummer = 10;
    for (const TKassaMerkKeuze& keuze : KassaMerkKeuzes()) {
        SCOPED_TRACE(keuze.tekst.toStdString());
        scherm->NieuwBitBtnClick();
        typ(scherm->KassaNummerDBEdit, QString::number(nummer));
        typ(scherm->KassaLocatieDBEdit, keuze.tekst);
        scherm->findChild<QRadioButton*>(keuze.knop)->click();
        scherm->OpslaanBitBtnClick();
        ASSERT_FALSE(scherm->Bewerken());
        EXPECT_EQ(opgeslagen(nummer, "Type").toString(), keuze.letter);
        ++nummer;
    }
    auto t = tabel("Kassa.db");
    ASSERT_TRUE(t->locate("KassaNummer", 10));
    const QList<QPair<QVariant, QString>> getoond = {
        {"N", "Dina"}, {"I", "Macchi"}, {"Z", "Bizerba"}, {"C", "CAS"}, {"", ""}, {QVariant(), ""}, {"X", ""}, {"d", ""}};
    for (const auto& [letter, knop] : getoond) {
        t->edit();
        t->fieldByName("Type").setValue(letter);
        t->post();
        scherm->KassaTabel.refresh();
        ASSERT_TRUE(scherm->KassaTabel.locate("KassaNummer", 10));
        EXPECT_EQ(gekozen(), knop) << letter.toString().toStdString();
    }
    // A till without a make is not saved until one is chosen.
    scherm->WijzigenBitBtnClick();
    dialogs.expectInformation("U moet een merk kiezen!");
    scherm->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(scherm->Bewerken());
    scherm->MerkRadioButtons[6]->click();
    scherm->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen(10, "Type").toString(), "N");
}

TEST_F(Kassas, NieuweKassaZonderNummerWordtGeweigerdEnRealtimebufferInHoofdletters) {
    pel::test::ScriptedDialogs dialogs;
    scherm->NieuwBitBtnClick();
    EXPECT_TRUE(scherm->KassaLocatieDBEdit->hasFocus() || !scherm->isVisible());
    typ(scherm->KassaLocatieDBEdit, "Weegschaal vis");
    typ(scherm->ToetsenbordDBEdit, "jaxx");
    EXPECT_EQ(scherm->ToetsenbordDBEdit->text(), "JAX") << "upper case, at most 3 characters";
    typ(scherm->ToetsenbordDBEdit, "ja");
    dialogs.expectInformation("U moet een kassanummer invullen!");
    scherm->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(scherm->Bewerken());
    EXPECT_TRUE(scherm->KassaNummerDBEdit->hasFocus() || !scherm->isVisible());
    typ(scherm->KassaNummerDBEdit, "11");
    EXPECT_EQ(gekozen(), "Digi") << "a new till takes the make shown";
    scherm->HandShakeCheckBox->click();
    scherm->OpslaanBitBtnClick();
    EXPECT_FALSE(scherm->Bewerken());
    EXPECT_EQ(opgeslagen(11, "Toetsenbord").toString(), "JA");
    EXPECT_EQ(opgeslagen(11, "Type").toString(), "D");
    EXPECT_EQ(opgeslagen(11, "HandShake").toBool(), true);
    EXPECT_FALSE(opgeslagen(11, "Update").isValid() && opgeslagen(11, "Update").toBool());

    // The box shows what is stored: an untouched box on a new till is stored as off.
    scherm->NieuwBitBtnClick();
    typ(scherm->KassaNummerDBEdit, "12");
    scherm->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen(12, "HandShake").toBool(), true) << "it showed ticked, as the till before";
    scherm->NieuwBitBtnClick();
    typ(scherm->KassaNummerDBEdit, "13");
    scherm->HandShakeCheckBox->click();
    scherm->OpslaanBitBtnClick();
    EXPECT_FALSE(scherm->HandShakeCheckBox->isChecked());
    EXPECT_EQ(opgeslagen(13, "HandShake").toBool(), false);
    EXPECT_FALSE(opgeslagen(13, "HandShake").isNull());
}

TEST_F(Kassas, WijzigenLaatNummerEnLocatieStaan) {
    toon(*scherm);
    scherm->WijzigenBitBtnClick();
    EXPECT_TRUE(scherm->AfdelingDBEdit->hasFocus());
    EXPECT_TRUE(scherm->KassaNummerDBEdit->isReadOnly());
    EXPECT_TRUE(scherm->KassaLocatieDBEdit->isReadOnly());
    EXPECT_FALSE(scherm->AfsluitenBitBtn->isEnabled());
    typ(scherm->KassaNummerDBEdit, "9");
    typ(scherm->KassaLocatieDBEdit, "Elders");
    typ(scherm->AfdelingDBEdit, "12");
    typ(scherm->AfdelingDBEdit, "123");
    EXPECT_EQ(scherm->AfdelingDBEdit->text(), "12") << "at most 2 digits";
    scherm->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen(1, "KassaLocatie").toString(), "Toonbank vlees");
    EXPECT_EQ(opgeslagen(1, "Afdeling").toInt(), 12);
    EXPECT_FALSE(opgeslagen(9, "KassaNummer").isValid());

    scherm->NieuwBitBtnClick();
    EXPECT_FALSE(scherm->KassaNummerDBEdit->isReadOnly()) << "a new till sets both";
    EXPECT_FALSE(scherm->KassaLocatieDBEdit->isReadOnly());
    scherm->AnnulerenBitBtnClick();
}

TEST_F(Kassas, NavigatorVernieuwtMerkEnHandshake) {
    auto t = tabel("Kassa.db");
    ASSERT_TRUE(t->locate("KassaNummer", 2));
    t->edit();
    t->fieldByName("HandShake").setAsBoolean(true);
    t->post();
    scherm->KassaTabel.refresh();
    scherm->KassaTabel.first();
    auto* nav = scherm->KassaDBNavigator;
    const QList<QPair<pel::ui::DBNavigator::Button, QPair<QString, bool>>> stappen = {
        {pel::ui::DBNavigator::nbNext, {"Berkel", true}},
        {pel::ui::DBNavigator::nbPrior, {"Digi", false}},
        {pel::ui::DBNavigator::nbLast, {"CAS", false}},
        {pel::ui::DBNavigator::nbFirst, {"Digi", false}},
    };
    for (const auto& [knop, verwacht] : stappen) {
        nav->btnClick(knop);
        EXPECT_EQ(gekozen(), verwacht.first);
        EXPECT_EQ(scherm->HandShakeCheckBox->isChecked(), verwacht.second);
    }
    // Annuleren shows the till again as stored.
    scherm->WijzigenBitBtnClick();
    scherm->MerkRadioButtons[2]->click();
    scherm->HandShakeCheckBox->click();
    scherm->AnnulerenBitBtnClick();
    EXPECT_EQ(gekozen(), "Digi");
    EXPECT_FALSE(scherm->HandShakeCheckBox->isChecked());
    EXPECT_EQ(opgeslagen(1, "HandShake").toBool(), false);
}

TEST_F(Kassas, FoutieveWaardenEnBestaandNummer) {
    toon(*scherm);
    pel::test::ScriptedDialogs dialogs;
    scherm->WijzigenBitBtnClick();
    typ(scherm->SchaalNrDBEdit, "ab");
    dialogs.expectError("Ongeldige waarde voor dit veld.");
    scherm->OpslaanBitBtnClick();
    dialogs.verify();
    EXPECT_TRUE(scherm->SchaalNrDBEdit->hasFocus()) << "the focus back on the field";
    EXPECT_TRUE(scherm->Bewerken());
    typ(scherm->SchaalNrDBEdit, "3");
    scherm->OpslaanBitBtnClick();
    EXPECT_EQ(opgeslagen(1, "SchaalNr").toInt(), 3);

    // A number the list holds: the program's error handler, and the till stays in edit.
    scherm->NieuwBitBtnClick();
    typ(scherm->KassaNummerDBEdit, "2");
    dialogs.expectError("Er bestaat al een record met deze sleutel.");
    QTest::mouseClick(scherm->OpslaanBitBtn, Qt::LeftButton);
    dialogs.verify();
    EXPECT_TRUE(scherm->Bewerken());
    EXPECT_EQ(scherm->KassaTabel.state(), pel::db::DataSetState::Insert);
    scherm->AnnulerenBitBtnClick();
    EXPECT_EQ(kolom("Kassa.db", "KassaNummer"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(Kassas, VerwijderenVraagtBevestigingEnLegeLijstDoetNiets) {
    pel::test::ScriptedDialogs dialogs;
    dialogs.expectQuestion("\nWeet u zeker dat u deze kassa wilt verwijderen ?", false, pel::ui::BoxIcon::Question);
    scherm->VerwijderenBitBtnClick();
    EXPECT_EQ(kolom("Kassa.db", "KassaNummer"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    for (int i = 0; i < 8; ++i) {
        dialogs.expectQuestion("\nWeet u zeker dat u deze kassa wilt verwijderen ?", true);
        scherm->VerwijderenBitBtnClick();
    }
    dialogs.verify();
    EXPECT_TRUE(kolom("Kassa.db", "KassaNummer").isEmpty());
    scherm->VerwijderenBitBtnClick(); // no box, no error
    EXPECT_EQ(gekozen(), "");
    scherm->AfsluitenBitBtnClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scherm);
}
