/*
 * Lets the user pick a printer and a paper bin for each form kind and stores every choice at once
 * in the registry, so there is no cancelling. Each row has a printer list and an editable bin
 * list, tied by a row number that counts from 1. Choosing a printer refills its bins through
 * GetPrinterBakken; the printer itself is written when its list loses the focus, the bin at each
 * change of its text, and both again on closing. Code that fills the bin lists blocks their
 * signals, as a change would otherwise be stored as the user's choice.
 */
#include "core/printersselect.h"

#include "core/printerkeuze.h"
#include "platform/report/printercatalogue.h"
#include "platform/system/registry.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TPrintersSelectForm::TPrintersSelectForm(QWidget* parent)
    : pel::ui::Form(parent), register_(std::make_unique<pel::sys::RegistryStore>(PrinterSleutel())) {
    setObjectName(QStringLiteral("PrintersSelectForm"));
    setWindowTitle(QStringLiteral("Printers selecteren"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* rooster = new QGridLayout;
    rooster->addWidget(new QLabel(QStringLiteral("Printer"), this), 0, 1);
    rooster->addWidget(new QLabel(QStringLiteral("Papierinvoer"), this), 0, 2);
    const auto& soorten = PrinterSoorten();
    for (int i = 0; i < soorten.size(); ++i) {
        // Grid row 0 holds the headings, so row 1 is the first kind, found at index 0 of Printers,
        // Bakken and BakNummers.
        const int soort = i + 1;
        auto* label = new QLabel(soorten[i].Label, this);
        auto* printer = new QComboBox(this);
        printer->setObjectName(soorten[i].Stam);
        printer->setMinimumWidth(260);
        printer->installEventFilter(this);
        auto* bak = new QComboBox(this);
        bak->setObjectName(soorten[i].Stam + QStringLiteral("Bak"));
        bak->setEditable(true);
        // Typed text must not become an entry, because the positions in this list have to stay in
        // step with BakNummers.
        bak->setInsertPolicy(QComboBox::NoInsert);
        bak->setMinimumWidth(180);
        label->setBuddy(printer);
        rooster->addWidget(label, soort, 0);
        rooster->addWidget(printer, soort, 1);
        rooster->addWidget(bak, soort, 2);
        Labels << label;
        Printers << printer;
        Bakken << bak;
        // The activated signal comes only from the user, so setting the index in FormCreate does
        // not trigger PrinterSelect.
        connect(printer, &QComboBox::activated, this, [this, soort] { PrinterSelect(soort); });
        // A chosen entry and every typed change, as the bin's own change event.
        connect(bak, &QComboBox::currentTextChanged, this, [this, soort] { FactuurPrinterBakChange(soort); });
    }
    BakNummers.resize(std::size_t(soorten.size()));

    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, [this] { AfsluitenBitBtnClick(); });
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(AfsluitenBitBtn);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(rooster);
    hoofd->addLayout(knoppen);

    adjustSize();
    pel::ui::centreOnScreen(*this);
    ensureCreated();
}

TPrintersSelectForm::~TPrintersSelectForm() = default;

// Relies on the combo boxes and the sized BakNummers of the constructor.
void TPrintersSelectForm::FormCreate() {
    const QStringList namen = pel::report::printerCatalogue().printerNames();
    const auto& soorten = PrinterSoorten();
    for (int i = 0; i < soorten.size(); ++i) {
        const QSignalBlocker stil(Printers[i]);
        Printers[i]->clear();
        Printers[i]->addItem(StandaardPrinter);
        Printers[i]->addItems(namen);
    }
    for (int i = 0; i < soorten.size(); ++i) {
        const QString& stam = soorten[i].Stam;
        QString naam = register_->readString(stam);
        if (naam.isEmpty()) {
            naam = StandaardPrinter;
            // Opening the window already writes this value, so a kind without a printer gets the
            // default one by name.
            register_->writeString(stam, naam);
        }
        {
            const QSignalBlocker stil(Printers[i]);
            const int index = Printers[i]->findText(naam, Qt::MatchFixedString);
            Printers[i]->setCurrentIndex(index);
            // A printer that is no longer listed stays in view, so the user sees what is stored.
            Printers[i]->setPlaceholderText(index < 0 ? naam : QString());
        }
        // The order matters: GetPrinterBakken selects the first bin, and toonBakNaam then replaces
        // it with the stored one.
        GetPrinterBakken(i + 1);
        toonBakNaam(i + 1, register_->readString(stam + QStringLiteral("BakNaam")));
    }
}

void TPrintersSelectForm::FormClose(pel::ui::CloseAction& action) {
    action = pel::ui::CloseAction::caFree;
}

QString TPrintersSelectForm::printerTekst(int soort) const {
    const QComboBox* printer = Printers[soort - 1];
    // Without a selection the name of the vanished printer sits in the placeholder, where
    // FormCreate put it.
    return printer->currentIndex() >= 0 ? printer->currentText() : printer->placeholderText();
}

void TPrintersSelectForm::toonBakNaam(int soort, const QString& naam) {
    QComboBox* bak = Bakken[soort - 1];
    const QSignalBlocker stil(bak);
    // The stored name selects its entry, so that closing again keeps the stored number.
    bak->setCurrentIndex(bak->findText(naam, Qt::MatchFixedString));
    // Comes after the index, since changing the index also replaces the edit text. A name that
    // matches no entry is thus still shown.
    bak->setEditText(naam);
}

void TPrintersSelectForm::PrinterSelect(int soort) {
    // The warning does not undo the choice: the bins are loaded and the printer is stored like any
    // other. The 19 is the length of the text compared with.
    if (printerTekst(soort).left(19) == QLatin1String("Rendering Subsystem"))
        pel::ui::dialogs().warning(QStringLiteral(
            "De door u geselecteerde printer wordt door Ruvo herkend als een ongeldige printer. "
            "Als u probeert af te drukken op deze printer, zal uw systeem instabiel worden. "
            "Selecteer een andere printer voordat u verdergaat."));
    GetPrinterBakken(soort);
}

void TPrintersSelectForm::OpslaanPrinter(int soort) {
    // Only a listed printer is written: leaving a drop-down that still shows a printer which has
    // gone keeps what is stored.
    const QComboBox* printer = Printers[soort - 1];
    if (printer->currentIndex() >= 0)
        register_->writeString(PrinterSoorten()[soort - 1].Stam, printer->currentText());
}

void TPrintersSelectForm::GetPrinterBakken(int soort) {
    const QString tekst = printerTekst(soort);
    // "Standaard printer" prints on the default printer, so its slots are that printer's.
    const QString printer = tekst == StandaardPrinter ? QString() : tekst;
    const auto lijst = pel::report::printerCatalogue().paperBins(printer);
    QComboBox* bak = Bakken[soort - 1];
    std::vector<int>& nummers = BakNummers[std::size_t(soort - 1)];
    // Without this, clearing and filling would call FactuurPrinterBakChange, and FormCreate would
    // lose the stored bin name before reading it.
    const QSignalBlocker stil(bak);
    bak->clear();
    nummers.clear();
    for (std::size_t i = 0; i < lijst.size(); ++i) {
        bak->addItem(lijst[i].name.isEmpty() ? lijst[i].keyword : lijst[i].name);
        // Holds the bin number of each entry, counted from 1: three slots give 1, 2 and 3.
        nummers.push_back(int(i) + 1);
    }
    bak->setCurrentIndex(nummers.empty() ? -1 : 0);
}

// Works out the bin number from the text shown and stores both. It runs at every keystroke, so a
// half-typed name is stored with number 0 until it matches an entry.
void TPrintersSelectForm::FactuurPrinterBakChange(int soort) {
    const QComboBox* bak = Bakken[soort - 1];
    const QString tekst = bak->currentText();
    const QString woord = tekst.toUpper().trimmed();
    int nummer = 0;
    if (woord.startsWith(QLatin1String("BAK="))) {
        bool ok = false;
        // Sets a number directly, without looking at the printer's list: "bak= 3" becomes "BAK= 3"
        // and gives 3. Text that is no number gives 0.
        nummer = woord.mid(4).trimmed().toInt(&ok);
        if (!ok)
            nummer = 0;
    } else {
        // The entry that shows: the selected one, else the one whose name was typed; a name that
        // is no entry leaves the bin as it is.
        int index = bak->currentIndex();
        // Typing leaves the old index in place, so it counts only if its entry still equals the
        // text. With "Lade 1" selected and "Lade 2" typed, the search finds index 1 and so number
        // 2. Testing the selected entry first also keeps the right one when two bins share a name.
        if (index < 0 || bak->itemText(index) != tekst)
            index = bak->findText(tekst, Qt::MatchFixedString);
        const auto& nummers = BakNummers[std::size_t(soort - 1)];
        if (index >= 0 && std::size_t(index) < nummers.size())
            nummer = nummers[std::size_t(index)];
    }
    const QString& stam = PrinterSoorten()[soort - 1].Stam;
    register_->writeInteger(stam + QStringLiteral("Bak"), nummer);
    register_->writeString(stam + QStringLiteral("BakNaam"), tekst);
}

// Gives the row number from 1 as the other methods expect it, or 0 for an unknown stem; 0 must not
// be passed on to them.
int TPrintersSelectForm::ZoekPrinternummer(const QString& stam) const {
    const auto& soorten = PrinterSoorten();
    for (int i = 0; i < soorten.size(); ++i)
        if (soorten[i].Stam.compare(stam, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void TPrintersSelectForm::AfsluitenBitBtnClick() {
    // The printers too: a choice made with the keyboard and closed with Alt+A never left its
    // drop-down.
    for (int soort = 1; soort <= int(PrinterSoorten().size()); ++soort) {
        OpslaanPrinter(soort);
        // Also stores the first bin that GetPrinterBakken selected silently after a change of
        // printer, which no change event has written.
        FactuurPrinterBakChange(soort);
    }
    Close();
}

bool TPrintersSelectForm::eventFilter(QObject* watched, QEvent* event) {
    // Another watched object gives index -1 and so row 0, which is skipped. The event is still
    // passed on, so the list handles its loss of focus as usual.
    if (event->type() == QEvent::FocusOut)
        if (const int soort = int(Printers.indexOf(qobject_cast<QComboBox*>(watched))) + 1; soort > 0)
            OpslaanPrinter(soort);
    return pel::ui::Form::eventFilter(watched, event);
}
