/*
 * Builds the six buttons of a maintenance screen from one table and switches them between browsing
 * and editing. MaakKnop stores each button in its member pointer, and ZetStaat uses those pointers
 * without a null test, so a screen must have made all six before its first ZetStaat. A click runs
 * the virtual handler, so the work itself lies in the derived screen; just closing has a body
 * here.
 */
#include "core/onderhoudsvenster.h"

#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/formbuilder.h"

#include <QBoxLayout>
#include <QPushButton>

#include <vector>

QPushButton* TOnderhoudsVenster::MaakKnop(Knop knop, QWidget* ouder, const char* naam) {
    // The enum value is the index into this table, so the rows must keep the order of Knop:
    // Knop::Opslaan is 3 and picks the fourth row. A new value needs its row at the same place.
    const struct {
        QPushButton* TOnderhoudsVenster::*knop;
        const char* naam;
        const char* tekst;
        void (TOnderhoudsVenster::*handler)();
    } knoppen[] = {
        {&TOnderhoudsVenster::NieuwBitBtn, "NieuwBitBtn", "&Nieuw", &TOnderhoudsVenster::NieuwBitBtnClick},
        {&TOnderhoudsVenster::WijzigenBitBtn, "WijzigenBitBtn", "&Wijzigen",
         &TOnderhoudsVenster::WijzigenBitBtnClick},
        {&TOnderhoudsVenster::VerwijderenBitBtn, "VerwijderenBitBtn", "&Verwijderen",
         &TOnderhoudsVenster::VerwijderenBitBtnClick},
        {&TOnderhoudsVenster::OpslaanBitBtn, "OpslaanBitBtn", "&Opslaan", &TOnderhoudsVenster::OpslaanBitBtnClick},
        {&TOnderhoudsVenster::AnnulerenBitBtn, "AnnulerenBitBtn", "&Annuleren",
         &TOnderhoudsVenster::AnnulerenBitBtnClick},
        {&TOnderhoudsVenster::AfsluitenBitBtn, "AfsluitenBitBtn", "&Afsluiten",
         &TOnderhoudsVenster::AfsluitenBitBtnClick},
    };
    const auto& k = knoppen[static_cast<int>(knop)];
    QPushButton* b = pel::ui::makeButton(ouder, naam ? naam : k.naam, QString::fromLatin1(k.tekst));
    // The handler is copied into the lambda because the table is gone when MaakKnop returns.
    // Calling through the member pointer is still a virtual call and reaches the override of the
    // derived screen.
    connect(b, &QPushButton::clicked, this, [this, handler = k.handler] { (this->*handler)(); });
    this->*k.knop = b;
    return b;
}

QBoxLayout* TOnderhoudsVenster::MaakKnoppen() {
    for (Knop k : {Knop::Nieuw, Knop::Wijzigen, Knop::Verwijderen, Knop::Opslaan, Knop::Annuleren, Knop::Afsluiten})
        MaakKnop(k, this);
    return pel::ui::buttonRow({NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, OpslaanBitBtn, AnnulerenBitBtn},
                              {AfsluitenBitBtn});
}

void TOnderhoudsVenster::AfsluitenBitBtnClick() {
    Close();
}

void TOnderhoudsVenster::ZetStaat(bool bewerken, std::initializer_list<QWidget*> bladeren,
                                  std::initializer_list<QWidget*> bewerkbaar) {
    std::vector<QWidget*> bijBewerken{bewerkbaar};
    bijBewerken.insert(bijBewerken.end(), {OpslaanBitBtn, AnnulerenBitBtn});
    if (DataPanel)
        bijBewerken.insert(bijBewerken.begin(), DataPanel);
    std::vector<QWidget*> bijBladeren{NieuwBitBtn, WijzigenBitBtn, VerwijderenBitBtn, AfsluitenBitBtn};
    bijBladeren.insert(bijBladeren.end(), bladeren);
    const auto& aan = bewerken ? bijBewerken : bijBladeren;
    const auto& uit = bewerken ? bijBladeren : bijBewerken;
    for (QWidget* w : aan)
        w->setEnabled(true);
    // This loop runs last, so a widget passed in both lists ends up disabled.
    for (QWidget* w : uit)
        w->setEnabled(false);
}

pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron) {
    auto* nav = pel::ui::makeNamed<pel::ui::DBNavigator>(ouder, naam);
    nav->setVisibleButtons({pel::ui::DBNavigator::nbFirst, pel::ui::DBNavigator::nbPrior,
                            pel::ui::DBNavigator::nbNext, pel::ui::DBNavigator::nbLast});
    nav->setDataSource(bron);
    return nav;
}
