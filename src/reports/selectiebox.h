#pragma once
// The option box that the period windows of the turnover reporting share: a box of radio buttons
// of which the first is ticked.
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QGroupBox;
class QRadioButton;
class QWidget;

// The group box `naam` with its caption and one radio button for each (name, caption), side by
// side or one under the other; the first is ticked.
struct TKeuzeBox {
    QGroupBox* Box;
    std::vector<QRadioButton*> Knoppen;
};
TKeuzeBox MaakKeuzeBox(QWidget* ouder, const char* naam, const QString& titel,
                       std::initializer_list<std::pair<const char*, const char*>> keuzes, bool naastElkaar);
