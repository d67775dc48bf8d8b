#include "reports/selectiebox.h"

#include "platform/widgets/formbuilder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TKeuzeBox MaakKeuzeBox(QWidget* ouder, const char* naam, const QString& titel,
                       std::initializer_list<std::pair<const char*, const char*>> keuzes, bool naastElkaar) {
    TKeuzeBox k;
    k.Box = new QGroupBox(titel, ouder);
    k.Box->setObjectName(QString::fromLatin1(naam));
    QBoxLayout* rij = naastElkaar ? static_cast<QBoxLayout*>(new QHBoxLayout(k.Box)) : new QVBoxLayout(k.Box);
    for (const auto& [knop, tekst] : keuzes) {
        k.Knoppen.push_back(pel::ui::makeNamed<QRadioButton>(k.Box, knop, QString::fromLatin1(tekst)));
        rij->addWidget(k.Knoppen.back());
    }
    rij->addStretch();
    if (!k.Knoppen.empty())
        k.Knoppen.front()->setChecked(true);
    return k;
}
