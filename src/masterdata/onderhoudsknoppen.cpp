#include "masterdata/onderhoudsknoppen.h"

#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/formbuilder.h"

#include <QBoxLayout>
#include <QPushButton>

TOnderhoudsKnoppen::TOnderhoudsKnoppen(QWidget* form)
    : Nieuw(pel::ui::makeButton(form, "NieuwBitBtn", QStringLiteral("&Nieuw"))),
      Wijzigen(pel::ui::makeButton(form, "WijzigenBitBtn", QStringLiteral("&Wijzigen"))),
      Verwijderen(pel::ui::makeButton(form, "VerwijderenBitBtn", QStringLiteral("&Verwijderen"))),
      Opslaan(pel::ui::makeButton(form, "OpslaanBitBtn", QStringLiteral("&Opslaan"))),
      Annuleren(pel::ui::makeButton(form, "AnnulerenBitBtn", QStringLiteral("&Annuleren"))),
      Afsluiten(pel::ui::makeButton(form, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"))) {}

QBoxLayout* TOnderhoudsKnoppen::Rij() const {
    return pel::ui::buttonRow({Nieuw, Wijzigen, Verwijderen, Opslaan, Annuleren}, {Afsluiten});
}

void TOnderhoudsKnoppen::Verbind(QWidget* form, std::function<void()> nieuw, std::function<void()> wijzigen,
                                 std::function<void()> verwijderen, std::function<void()> opslaan,
                                 std::function<void()> annuleren, std::function<void()> afsluiten) const {
    const std::pair<QPushButton*, std::function<void()>> paren[] = {
        {Nieuw, std::move(nieuw)},     {Wijzigen, std::move(wijzigen)},   {Verwijderen, std::move(verwijderen)},
        {Opslaan, std::move(opslaan)}, {Annuleren, std::move(annuleren)}, {Afsluiten, std::move(afsluiten)}};
    for (const auto& [knop, handler] : paren)
        QObject::connect(knop, &QPushButton::clicked, form, handler);
}

void TOnderhoudsKnoppen::ZetBewerken(bool bewerken, std::initializer_list<QWidget*> ook) const {
    for (QWidget* w : {static_cast<QWidget*>(Nieuw), static_cast<QWidget*>(Wijzigen),
                       static_cast<QWidget*>(Verwijderen), static_cast<QWidget*>(Afsluiten)})
        w->setEnabled(!bewerken);
    for (QWidget* w : ook)
        w->setEnabled(!bewerken);
    Opslaan->setEnabled(bewerken);
    Annuleren->setEnabled(bewerken);
}

pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron) {
    auto* nav = pel::ui::makeNamed<pel::ui::DBNavigator>(ouder, naam);
    nav->setVisibleButtons({pel::ui::DBNavigator::nbFirst, pel::ui::DBNavigator::nbPrior,
                            pel::ui::DBNavigator::nbNext, pel::ui::DBNavigator::nbLast});
    nav->setDataSource(bron);
    return nav;
}
