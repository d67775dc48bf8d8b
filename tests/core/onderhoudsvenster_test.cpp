// The six buttons of a maintenance screen: their names and captions in one row, each click to the
// screen's own handler, the two states of browsing and editing, and the buttons on panels of their
// own or a screen that names its fields instead of a data panel.
#include "core/onderhoudsvenster.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProefScherm : public TOnderhoudsVenster {
public:
    ProefScherm() {
        DataPanel = new QWidget(this);
        Ook = new QLineEdit(this);
        rij = MaakKnoppen();
        auto* l = new QVBoxLayout(this);
        l->addWidget(DataPanel);
        l->addLayout(rij);
    }
    // The buttons on two panels of their own, as on a screen with a grid above its data: the
    // browsing ones beside the grid, Opslaan and Annuleren on the data panel with its field.
    struct TweePanelen {};
    explicit ProefScherm(TweePanelen) {
        GridPanel = new QWidget(this);
        DataPanel = new QWidget(this);
        for (Knop k : {Knop::Nieuw, Knop::Wijzigen, Knop::Verwijderen, Knop::Afsluiten})
            MaakKnop(k, GridPanel);
        Ook = new QLineEdit(DataPanel);
        MaakKnop(Knop::Opslaan, DataPanel, "BewaarBitBtn");
        MaakKnop(Knop::Annuleren, DataPanel);
        auto* l = new QVBoxLayout(this);
        l->addWidget(GridPanel);
        l->addWidget(DataPanel);
    }
    void NieuwBitBtnClick() override { log << "Nieuw"; }
    void WijzigenBitBtnClick() override { log << "Wijzigen"; }
    void VerwijderenBitBtnClick() override { log << "Verwijderen"; }
    void OpslaanBitBtnClick() override { log << "Opslaan"; }
    void AnnulerenBitBtnClick() override { log << "Annuleren"; }
    void AfsluitenBitBtnClick() override {
        log << "Afsluiten";
        TOnderhoudsVenster::AfsluitenBitBtnClick();
    }
    void FormClose(pel::ui::CloseAction& action) override {
        log << "gesloten";
        action = pel::ui::CloseAction::caHide;
    }
    using TOnderhoudsVenster::ZetStaat;

    QWidget* GridPanel = nullptr;
    QWidget* Ook;
    QBoxLayout* rij = nullptr;
    QStringList log;
};

} // namespace

TEST(OnderhoudsVenster, OneRowOfSixButtonsWithTheirHandlersAndStates) {
    ProefScherm s;
    const QList<QPushButton*> knoppen = {s.NieuwBitBtn,   s.WijzigenBitBtn,  s.VerwijderenBitBtn,
                                         s.OpslaanBitBtn, s.AnnulerenBitBtn, s.AfsluitenBitBtn};
    QStringList namen, teksten, rij;
    for (QPushButton* k : knoppen) {
        ASSERT_TRUE(k);
        namen << k->objectName();
        teksten << k->text();
        EXPECT_FALSE(k->autoDefault());
        QTest::mouseClick(k, Qt::LeftButton); // enabled: nothing has set a state yet
    }
    EXPECT_EQ(namen, (QStringList{"NieuwBitBtn", "WijzigenBitBtn", "VerwijderenBitBtn", "OpslaanBitBtn",
                                  "AnnulerenBitBtn", "AfsluitenBitBtn"}));
    EXPECT_EQ(teksten, (QStringList{"&Nieuw", "&Wijzigen", "&Verwijderen", "&Opslaan", "&Annuleren", "&Afsluiten"}));
    EXPECT_EQ(s.log,
              (QStringList{"Nieuw", "Wijzigen", "Verwijderen", "Opslaan", "Annuleren", "Afsluiten", "gesloten"}))
        << "Afsluiten closes the screen unless the screen says otherwise";
    // The row: the five on the left, a stretch, Afsluiten on the right.
    for (int i = 0; i < s.rij->count(); ++i)
        rij << (s.rij->itemAt(i)->widget() ? s.rij->itemAt(i)->widget()->objectName() : QString("-"));
    EXPECT_EQ(rij, (QStringList{"NieuwBitBtn", "WijzigenBitBtn", "VerwijderenBitBtn", "OpslaanBitBtn",
                                "AnnulerenBitBtn", "-", "AfsluitenBitBtn"}));

    for (bool bewerken : {true, false}) {
        SCOPED_TRACE(bewerken ? "editing" : "browsing");
        s.ZetStaat(bewerken, {s.Ook});
        EXPECT_EQ(s.DataPanel->isEnabled(), bewerken);
        EXPECT_EQ(s.Ook->isEnabled(), !bewerken);
        for (QPushButton* k : knoppen) {
            const bool bijBewerken = k == s.OpslaanBitBtn || k == s.AnnulerenBitBtn;
            EXPECT_EQ(k->isEnabled(), bewerken == bijBewerken) << k->objectName().toStdString();
        }
    }
}

TEST(OnderhoudsVenster, ButtonsOnPanelsOfTheirOwnAndFieldsInsteadOfAPanel) {
    ProefScherm s(ProefScherm::TweePanelen{});
    EXPECT_EQ(s.OpslaanBitBtn->objectName(), "BewaarBitBtn");
    EXPECT_EQ(s.OpslaanBitBtn->parentWidget(), s.DataPanel);
    EXPECT_EQ(s.NieuwBitBtn->parentWidget(), s.GridPanel);
    QTest::mouseClick(s.OpslaanBitBtn, Qt::LeftButton);
    EXPECT_EQ(s.log, QStringList{"Opslaan"});
    for (bool bewerken : {true, false}) {
        s.ZetStaat(bewerken, {s.GridPanel});
        EXPECT_EQ(s.GridPanel->isEnabled(), !bewerken);
        EXPECT_EQ(s.Ook->isEnabled(), bewerken);
        EXPECT_EQ(s.OpslaanBitBtn->isEnabled(), bewerken);
    }

    s.DataPanel = nullptr;
    auto* veld = new QLineEdit(&s);
    s.ZetStaat(false, {}, {veld});
    EXPECT_FALSE(veld->isEnabled());
    EXPECT_FALSE(s.OpslaanBitBtn->isEnabled());
    s.ZetStaat(true, {}, {veld});
    EXPECT_TRUE(veld->isEnabled());
    EXPECT_FALSE(s.NieuwBitBtn->isEnabled());
}
