#pragma once
// The option boxes that the period windows of the turnover reporting share: the till-group row under
// a report window's period block (the label "Kassagroep" and the till-group list), and a box of radio
// buttons of which the first is ticked.
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class PeriodeSelectie;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

struct TKassagroepRij {
    QLabel* KassagroepLabel;
    QComboBox* KassagroepComboBox;
};

// "Kassagroep" and the till-group list (MaakKassagroepLijst) in the period block's box, under the block.
TKassagroepRij MaakKassagroepRij(PeriodeSelectie& periode);

// The group box `naam` with its caption and one radio button for each (name, caption), side by
// side or one under the other; the first is ticked.
struct TKeuzeBox {
    QGroupBox* Box;
    std::vector<QRadioButton*> Knoppen;
};
TKeuzeBox MaakKeuzeBox(QWidget* ouder, const char* naam, const QString& titel,
                       std::initializer_list<std::pair<const char*, const char*>> keuzes, bool naastElkaar);
