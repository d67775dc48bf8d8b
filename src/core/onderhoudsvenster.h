#pragma once
// What the maintenance screens share (the companies, the code tables, the tills, the promotion
// prices): the six buttons Nieuw, Wijzigen, Verwijderen, Opslaan, Annuleren and Afsluiten, each
// click to its handler, and the two states of the screen: browsing (the buttons that start and end
// usable, the data and Opslaan and Annuleren not) and editing the other way round; and the
// navigator of first, previous, next and last record.
#include "platform/widgets/form.h"

#include <QString>

#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;
namespace pel::ui {
class DataSource;
class DBNavigator;
} // namespace pel::ui

class TOnderhoudsVenster : public pel::ui::Form {
    Q_OBJECT
public:
    enum class Knop { Nieuw, Wijzigen, Verwijderen, Opslaan, Annuleren, Afsluiten };

    virtual void NieuwBitBtnClick() = 0;
    virtual void WijzigenBitBtnClick() = 0;
    virtual void VerwijderenBitBtnClick() = 0;
    virtual void OpslaanBitBtnClick() = 0;
    virtual void AnnulerenBitBtnClick() = 0;
    // Closes the screen.
    virtual void AfsluitenBitBtnClick();

    QWidget* DataPanel = nullptr; // the data being edited; a screen without one names its fields
    QPushButton* NieuwBitBtn = nullptr;
    QPushButton* WijzigenBitBtn = nullptr;
    QPushButton* VerwijderenBitBtn = nullptr;
    QPushButton* OpslaanBitBtn = nullptr;
    QPushButton* AnnulerenBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

protected:
    using pel::ui::Form::Form;
    // One of the six buttons, made on `ouder` where the screen's tab order has it and its click
    // connected to its handler; `naam` where the screen's button has a name of its own.
    QPushButton* MaakKnop(Knop knop, QWidget* ouder, const char* naam = nullptr);
    // The six buttons on the screen, in this order, and the row of them for the screen's layout.
    QBoxLayout* MaakKnoppen();
    // Browsing or editing: the data panel, `bewerkbaar`, Opslaan and Annuleren usable while
    // editing; Nieuw, Wijzigen, Verwijderen, Afsluiten and `bladeren` while browsing. What becomes
    // usable is switched on first, so that a focused button switched off on its own hands the focus
    // to a control in use (a panel switched off drops it); each screen then puts the focus where
    // its work starts.
    void ZetStaat(bool bewerken, std::initializer_list<QWidget*> bladeren = {},
                  std::initializer_list<QWidget*> bewerkbaar = {});
};

// A navigator with first, previous, next and last on the source.
pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron);
