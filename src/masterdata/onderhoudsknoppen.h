#pragma once
// What the maintenance screens share: the six buttons Nieuw, Wijzigen, Verwijderen, Opslaan and
// Annuleren (left) and Afsluiten (right), with their states for browsing and editing, and the
// navigator of first, previous, next and last record.
#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;
namespace pel::ui {
class DataSource;
class DBNavigator;
} // namespace pel::ui

struct TOnderhoudsKnoppen {
    explicit TOnderhoudsKnoppen(QWidget* form);

    // The row of buttons for the screen's layout.
    QBoxLayout* Rij() const;
    // Each button's click runs its handler.
    void Verbind(QWidget* form, std::function<void()> nieuw, std::function<void()> wijzigen,
                 std::function<void()> verwijderen, std::function<void()> opslaan,
                 std::function<void()> annuleren, std::function<void()> afsluiten) const;
    // Browsing: Nieuw, Wijzigen, Verwijderen, Afsluiten and `ook` enabled, Opslaan and Annuleren not;
    // editing the other way round.
    void ZetBewerken(bool bewerken, std::initializer_list<QWidget*> ook = {}) const;

    QPushButton* Nieuw;
    QPushButton* Wijzigen;
    QPushButton* Verwijderen;
    QPushButton* Opslaan;
    QPushButton* Annuleren;
    QPushButton* Afsluiten;
};

// A navigator with first, previous, next and last on the source.
pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron);
