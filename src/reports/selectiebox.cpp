#include "reports/selectiebox.h"

#include "core/periodeselectie.h"
#include "reports/omzetten.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectieBox MaakSelectieBox(QWidget* ouder, const char* naam, const QString& titel, PeriodeSelectie* periode,
                             bool metKassagroep) {
    TSelectieBox s;
    s.Box = new QGroupBox(titel, ouder);
    s.Box->setObjectName(QString::fromLatin1(naam));
    s.Inhoud = new QVBoxLayout(s.Box);
    s.Inhoud->addWidget(periode);
    if (metKassagroep) {
        s.KassagroepLabel = new QLabel(QStringLiteral("Kassagroep"), s.Box);
        s.KassagroepLabel->setObjectName(QStringLiteral("KassagroepLabel"));
        s.KassagroepComboBox = MaakKassagroepLijst(s.Box);
        auto* groep = new QHBoxLayout;
        groep->addWidget(s.KassagroepLabel);
        groep->addWidget(s.KassagroepComboBox, 1);
        s.Inhoud->addLayout(groep);
    }
    return s;
}

QRadioButton* MaakKeuze(QWidget* ouder, const char* naam, const char* tekst) {
    auto* r = new QRadioButton(QString::fromLatin1(tekst), ouder);
    r->setObjectName(QString::fromLatin1(naam));
    return r;
}

TKeuzeBox MaakKeuzeBox(QWidget* ouder, const char* naam, const QString& titel,
                       std::initializer_list<std::pair<const char*, const char*>> keuzes, bool naastElkaar) {
    TKeuzeBox k;
    k.Box = new QGroupBox(titel, ouder);
    k.Box->setObjectName(QString::fromLatin1(naam));
    QBoxLayout* rij = naastElkaar ? static_cast<QBoxLayout*>(new QHBoxLayout(k.Box)) : new QVBoxLayout(k.Box);
    for (const auto& [knop, tekst] : keuzes) {
        k.Knoppen.push_back(MaakKeuze(k.Box, knop, tekst));
        rij->addWidget(k.Knoppen.back());
    }
    rij->addStretch();
    if (!k.Knoppen.empty())
        k.Knoppen.front()->setChecked(true);
    return k;
}
