/*
 * Builds the shared buttons of the maintenance screens and switches their widgets between browsing
 * and editing. The derived screen sets DataPanel and fills the button pointers, through
 * MaakKnoppen or by itself, before it calls ZetStaat, which uses them without a null test.
 */
#include "masterdata/onderhoudsknoppen.h"

#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/formbuilder.h"

#include <QBoxLayout>
#include <QPushButton>

QBoxLayout* TOnderhoudsVenster::MaakKnoppen() {
    const struct {
        // A reference to the member pointer, so that the assignment in the loop fills the form's
        // own field.
        QPushButton*& knop;
        const char* naam;
        const char* tekst;
        // Called through a member pointer, a virtual handler still resolves to the override of the
        // derived screen.
        void (TOnderhoudsVenster::*handler)();
    } knoppen[] = {
        {NieuwBitBtn, "NieuwBitBtn", "&Nieuw", &TOnderhoudsVenster::NieuwBitBtnClick},
        {WijzigenBitBtn, "WijzigenBitBtn", "&Wijzigen", &TOnderhoudsVenster::WijzigenBitBtnClick},
        {VerwijderenBitBtn, "VerwijderenBitBtn", "&Verwijderen", &TOnderhoudsVenster::VerwijderenBitBtnClick},
        {OpslaanBitBtn, "OpslaanBitBtn", "&Opslaan", &TOnderhoudsVenster::OpslaanBitBtnClick},
        {AnnulerenBitBtn, "AnnulerenBitBtn", "&Annuleren", &TOnderhoudsVenster::AnnulerenBitBtnClick},
        {AfsluitenBitBtn, "AfsluitenBitBtn", "&Afsluiten", &TOnderhoudsVenster::AfsluitenBitBtnClick},
    };
    for (const auto& k : knoppen) {
        k.knop = pel::ui::makeButton(this, k.naam, QString::fromLatin1(k.tekst));
        // The handler is copied into the lambda, because the table is a local that is gone by the
        // time of a click.
        connect(k.knop, &QPushButton::clicked, this, [this, handler = k.handler] { (this->*handler)(); });
    }
    // Must follow the loop: until then the pointers passed here are still null.
    return pel::ui::buttonRow({NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, OpslaanBitBtn, AnnulerenBitBtn},
                              {AfsluitenBitBtn});
}

void TOnderhoudsVenster::AfsluitenBitBtnClick() {
    Close();
}

// The widgets in `ook` follow the buttons that start and end work: bewerken = true switches them
// off, false switches them on.
void TOnderhoudsVenster::ZetStaat(bool bewerken, std::initializer_list<QWidget*> ook) {
    DataPanel->setEnabled(bewerken);
    for (QWidget* w : {static_cast<QWidget*>(NieuwBitBtn), static_cast<QWidget*>(WijzigenBitBtn),
                       static_cast<QWidget*>(VerwijderenBitBtn), static_cast<QWidget*>(AfsluitenBitBtn)})
        w->setEnabled(!bewerken);
    for (QWidget* w : ook)
        w->setEnabled(!bewerken);
    OpslaanBitBtn->setEnabled(bewerken);
    AnnulerenBitBtn->setEnabled(bewerken);
}

// Shows just the four buttons that move through the records, so that adding and deleting stay with
// the screen's own handlers.
pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron) {
    auto* nav = pel::ui::makeNamed<pel::ui::DBNavigator>(ouder, naam);
    nav->setVisibleButtons({pel::ui::DBNavigator::nbFirst, pel::ui::DBNavigator::nbPrior,
                            pel::ui::DBNavigator::nbNext, pel::ui::DBNavigator::nbLast});
    nav->setDataSource(bron);
    return nav;
}
