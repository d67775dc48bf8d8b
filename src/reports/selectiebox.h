#pragma once
// The option boxes that the period windows of the turnover reporting share: the box that holds a
// window's period block (in the report windows with the label "Kassagroep" and the till-group list
// under it), and a box of radio buttons of which the first is ticked.
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class PeriodeSelectie;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

struct TSelectieBox {
    QGroupBox* Box;
    QBoxLayout* Inhoud; // for what a window puts under it
    QLabel* KassagroepLabel = nullptr;
    QComboBox* KassagroepComboBox = nullptr;
};

// The group box `naam` with its caption, holding the period block; with the till-group list
// (MaakKassagroepLijst) when asked.
TSelectieBox MaakSelectieBox(QWidget* ouder, const char* naam, const QString& titel, PeriodeSelectie* periode,
                             bool metKassagroep);

// A radio button with its object name and caption.
QRadioButton* MaakKeuze(QWidget* ouder, const char* naam, const char* tekst);

// The group box `naam` with its caption and one radio button for each (name, caption), side by
// side or one under the other; the first is ticked.
struct TKeuzeBox {
    QGroupBox* Box;
    std::vector<QRadioButton*> Knoppen;
};
TKeuzeBox MaakKeuzeBox(QWidget* ouder, const char* naam, const QString& titel,
                       std::initializer_list<std::pair<const char*, const char*>> keuzes, bool naastElkaar);
