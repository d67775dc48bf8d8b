#pragma once
// What the maintenance screens with a data panel share (the code tables and the tills): the six
// buttons Nieuw, Wijzigen, Verwijderen, Opslaan and Annuleren (left) and Afsluiten (right), each
// click to its handler, and the two states of the screen: browsing (the buttons that start and end
// usable, the data panel and Opslaan and Annuleren not) and editing the other way round; and the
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
    virtual void NieuwBitBtnClick() = 0;
    virtual void WijzigenBitBtnClick() = 0;
    virtual void VerwijderenBitBtnClick() = 0;
    virtual void OpslaanBitBtnClick() = 0;
    virtual void AnnulerenBitBtnClick() = 0;
    // Closes the screen.
    virtual void AfsluitenBitBtnClick();

    QWidget* DataPanel = nullptr;
    QPushButton* NieuwBitBtn = nullptr;
    QPushButton* WijzigenBitBtn = nullptr;
    QPushButton* VerwijderenBitBtn = nullptr;
    QPushButton* OpslaanBitBtn = nullptr;
    QPushButton* AnnulerenBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

protected:
    using pel::ui::Form::Form;
    // The six buttons, made where the screen's tab order has them, each click connected to its
    // handler; the row of them for the screen's layout.
    QBoxLayout* MaakKnoppen();
    // Browsing or editing: the data panel, the six buttons and `ook` (usable while browsing).
    void ZetStaat(bool bewerken, std::initializer_list<QWidget*> ook = {});
};

// A navigator with first, previous, next and last on the source.
pel::ui::DBNavigator* MaakBladerNavigator(QWidget* ouder, const char* naam, pel::ui::DataSource* bron);
