/*
 * Fills the group box once from KassaGroepenTable, each entry carrying its Kode as item data, and
 * adds up the turnover of the day rows whose PLU belongs to the chosen group. A choice in the box
 * runs Opbouwen of the base window; TelOp reads the chosen Kode and the article table afresh on
 * each call, so no sum rests on an earlier choice. groepenGeopend_ links FormCreate, FormClose and
 * the destructor, so that the shared table is closed once and only by the window that opened it.
 */
#include "reports/grafiekenperomzetgroep.h"

#include "core/hoofddatamodule.h"
#include "platform/report/graph.h"

#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

TGrafiekenPerOmzetGroepForm* GrafiekenPerOmzetGroepForm = nullptr;

TGrafiekenPerOmzetGroepForm::TGrafiekenPerOmzetGroepForm(QWidget* parent)
    : TGrafiekVenster("GrafiekenPerOmzetGroepForm", QStringLiteral("Grafieken per omzetgroep"), parent) {
    GroepBox = new QGroupBox(QStringLiteral("Groep"), this);
    GroepBox->setObjectName(QStringLiteral("GroepBox"));
    GroepLabel = new QLabel(QStringLiteral("Groep"), GroepBox);
    GroepLabel->setObjectName(QStringLiteral("GroepLabel"));
    GroepComboBox = new QComboBox(GroepBox);
    GroepComboBox->setObjectName(QStringLiteral("GroepComboBox"));
    GroepComboBox->setEditable(false); // only a listed group can be chosen
    GroepComboBox->setFixedWidth(289);
    GroepComboBox->setMaxVisibleItems(25);
    auto* groep = new QHBoxLayout(GroepBox);
    groep->setContentsMargins(6, 2, 6, 2);
    groep->addWidget(GroepLabel);
    groep->addWidget(GroepComboBox);
    KleurGrafiekBox(GroepBox);

    // The till groups hold no customers or transactions of their own.
    for (QRadioButton* r : {KlantenAantalRadioButton, TransactiesRadioButton, GemBestRadioButton,
                            TransBedrRadioButton, TransKlantRadioButton})
        r->setEnabled(false);

    Indelen(GroepBox);
    TabVolgorde({OmzetChart, GroepComboBox});
    connect(GroepComboBox, &QComboBox::currentIndexChanged, this, [this] { GroepComboBoxChange(); });
    ArtTable.setObjectName(QStringLiteral("ArtTable"));
    ensureCreated();
}

TGrafiekenPerOmzetGroepForm::~TGrafiekenPerOmzetGroepForm() {
    if (groepenGeopend_ && HoofdDataModule) // freed without a close
        HoofdDataModule->KassaGroepenTable.close();
    // A newer window may have taken the pointer; then it stays as it is.
    if (GrafiekenPerOmzetGroepForm == this)
        GrafiekenPerOmzetGroepForm = nullptr;
}

void TGrafiekenPerOmzetGroepForm::FormCreate() {
    for (pel::db::Table* t : {&KasDgOmzTable, &ArtTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasDgOmzTable.setTableName(QStringLiteral("KasDgOmz.db"));
    ArtTable.setTableName(QStringLiteral("art.DB"));

    pel::db::Table& groepen = HoofdDataModule->KassaGroepenTable;
    if (!groepen.active()) {
        groepen.open();
        groepenGeopend_ = true;
    }
    {
        const QSignalBlocker stil(GroepComboBox); // filling the list is no choice of the user
        GroepComboBox->clear();
        pel::db::Field& kode = groepen.fieldByName(QStringLiteral("Kode"));
        pel::db::Field& omschrijving = groepen.fieldByName(QStringLiteral("Omschrijving"));
        // The Kode travels with the entry, so TelOp needs neither the table nor the description to
        // know the group.
        for (groepen.first(); !groepen.eof(); groepen.next())
            GroepComboBox->addItem(omschrijving.asString(), int(kode.asInteger()));
        groepen.first();
        // An empty list gives -1, which TelOp turns into GroepKode 0. The blocker is still in
        // force, so this starts no rebuild.
        GroepComboBox->setCurrentIndex(GroepComboBox->count() > 0 ? 0 : -1);
    }
}

void TGrafiekenPerOmzetGroepForm::FormClose(pel::ui::CloseAction& action) {
    if (groepenGeopend_) {
        HoofdDataModule->KassaGroepenTable.close();
        groepenGeopend_ = false;
    }
    if (ArtTable.active())
        ArtTable.close();
    TGrafiekVenster::FormClose(action);
}

void TGrafiekenPerOmzetGroepForm::TelOp(TTermijn termijn) {
    GroepKode = GroepComboBox->currentIndex() >= 0 ? GroepComboBox->currentData().toInt() : 0;

    // Every PLU's till group, read once for the rebuild.
    QHash<qint64, int> groepVan;
    ArtTable.open();
    {
        pel::db::Field& kode = ArtTable.fieldByName(QStringLiteral("Kode"));
        pel::db::Field& groep = ArtTable.fieldByName(QStringLiteral("ArtikelgroepKassa"));
        // Rows without a Kode are left out; of two rows with the same Kode the later one counts.
        for (ArtTable.first(); !ArtTable.eof(); ArtTable.next())
            if (!kode.isNull())
                groepVan.insert(kode.asInteger(), int(groep.asInteger()));
    }
    ArtTable.close();

    constexpr int kZonderArtikel = 99;
    pel::db::Field* artNr = nullptr;
    pel::db::Field* omzet = nullptr;
    LoopDagTabel(KasDgOmzTable, termijn, [&](const TGrafiekPlek& plek) {
        // The fields are looked up by name once, at the first row of the walk, and then reused; a
        // period without rows never gets here.
        if (!artNr) {
            artNr = &KasDgOmzTable.fieldByName(QStringLiteral("ArtNr"));
            omzet = &KasDgOmzTable.fieldByName(QStringLiteral("Omzet"));
        }
        // With group 3 chosen, a row of a PLU whose article has ArtikelgroepKassa 3 adds its Omzet
        // to its slot. A PLU missing from the map reads as 99 and is added only when group 99 is
        // chosen.
        if (groepVan.value(artNr->asInteger(), kZonderArtikel) == GroepKode)
            GrafiekTotalen.Slot(TGrafiekSom::Omzet, termijn, plek.Gekozen, plek.Slot) += omzet->asFloat();
    });
}

// With the entry "Brood" chosen the title ends in " van Brood".
QString TGrafiekenPerOmzetGroepForm::Titel(TGrafiekMaat maat, TTermijn termijn) const {
    return GrafiekTitel(maat, termijn) + QStringLiteral(" van ") + GroepComboBox->currentText();
}
