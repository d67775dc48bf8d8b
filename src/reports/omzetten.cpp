/*
 * Adds up the till's day tables over a chosen period and shows or prints the result, one pass for
 * each ticked kind of overview. Afdrukken fixes the period, rebuilds the work tables and starts
 * the passes; VoerPassUit loads the articles where a pass wants them, runs its Vul and then its
 * Rapport. Vul walks a day table and feeds TWerkTabelTeller, which sums per key and writes the
 * sums as rows, and in most passes TBtwSplitsing for the VAT. Passes and reports share
 * OverzichtTotalen and the loaded articles, so a report has to run inside its own pass. Money is
 * summed in whole ten-thousandths, weight in floating point.
 */
#include "reports/omzetten.h"

#include "core/bedrijven.h"
#include "core/hoofddatamodule.h"
#include "core/login.h"
#include "core/tabeldefinities.h"
#include "core/werktabelslot.h"
#include "platform/db/session.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "reports/bedienderapporten.h"
#include "reports/groeprapporten.h"
#include "reports/omzetrapporten.h"
#include "reports/selectiebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TOmzettenForm* OmzettenForm = nullptr;

// The turnover includes the VAT, so the share is percentage / (percentage + 100): 121.00 at 21
// percent holds 21.00, returned as 2100 cents.
qint64 TBtwSplitsing::BtwInCenten(double omzet, double percentage) {
    const double btw = omzet * percentage / (percentage + 100.0);
    // Halves away from zero on the decimal value, as the text format "0.00" rounds; the binary
    // value decides only where it is clearly off a half.
    const double centen = btw * 100.0;
    // The distance from the whole cent, without its sign, so that refunds with a negative turnover
    // take the same route.
    const double rest = std::fabs(centen - std::trunc(centen));
    // Near a half the binary product can fall on the wrong side. A turnover of 5.025 at 25 percent
    // gives 1.005, whose product with 100 is 100.49999999999999; llround would make that 100, the
    // decimal route below makes it 101.
    if (std::fabs(rest - 0.5) > 1e-6)
        return std::llround(centen);
    const pel::text::Decimal d = pel::text::Decimal::fromDouble(btw).rounded(2);
    // The units are brought to a scale of two decimals: 15 at scale 1 (1.5) becomes 150 cents. At
    // a larger scale the digits dropped are zeros, since the value has already been rounded to two
    // decimals.
    return d.scale() >= 2 ? d.units() / qint64(std::pow(10, d.scale() - 2)) : d.units() * qint64(std::pow(10, 2 - d.scale()));
}

// Rounds the VAT per call, so the totals are sums of rounded row amounts and can differ by cents
// from the VAT on the summed turnover. A code that is empty or longer than one letter becomes the
// null character and, like an unknown letter, counts nowhere.
void TBtwSplitsing::Tel(const QString& btwKode, double omzet) {
    // The codes are single letters: the letter alone is compared.
    const QChar kode = btwKode.size() == 1 ? btwKode.front() : QChar();
    if (kode == u'L' || kode == u'H') {
        const bool laag = kode == u'L';
        // Times 100 turns cents into the ten-thousandths that SomEenheden works in. With 1.21 at
        // 21 percent the VAT is 21 cents, or 2100 units.
        const qint64 btw = BtwInCenten(omzet, laag ? laag_ : hoog_) * 100;
        // The basis is what remains of the turnover instead of a second rounded calculation, so
        // VAT and basis together give the turnover exactly: 12100 - 2100 = 10000 units, or 1.00.
        const qint64 basis = SomEenheden(omzet) - btw;
        (laag ? btwLaag_ : btwHoog_) += btw;
        (laag ? basisLaag_ : basisHoog_) += basis;
    } else if (kode == u'N') {
        basisNul_ += SomEenheden(omzet);
    }
}

// Overwrites the five VAT fields and does not add to them, so one splitter has to see the whole
// period before this call. The conversion from whole units happens here, after the last addition.
void TBtwSplitsing::ZetIn(TOverzichtTotalen& t) const {
    t.TotaalBtwLaag = UitSomEenheden(btwLaag_);
    t.TotaalBasisLaag = UitSomEenheden(basisLaag_);
    t.TotaalBtwHoog = UitSomEenheden(btwHoog_);
    t.TotaalBasisHoog = UitSomEenheden(basisHoog_);
    t.TotaalBasisNul = UitSomEenheden(basisNul_);
}

// The values of a Tel call are matched to the columns by position alone: the first value goes to
// the first entry of `kolommen`. With `perRij` nothing is gathered in memory and each Tel goes
// straight to the table, which then has to be open.
TWerkTabelTeller::TWerkTabelTeller(pel::db::Table& werkTabel, QStringList sleutelVelden, QList<Kolom> kolommen,
                                   bool perRij)
    : werk_(werkTabel), sleutelVelden_(std::move(sleutelVelden)), kolommen_(std::move(kolommen)), perRij_(perRij) {
    for (const Kolom& k : kolommen_)
        soorten_.push_back(k.Soort);
}

// Finds the row in memory by its number and adds to it. In gathering mode the Tel calls come
// before Schrijf, because Schrijf puts its rows in the table once and drops the number index.
void TWerkTabelTeller::Tel(qint64 sleutel, std::initializer_list<double> waarden) {
    if (perRij_) {
        telInTabel({sleutel}, waarden);
        return;
    }
    // Day after day the keys come in the same order: the row after the last one is tried first.
    std::size_t plek = volgende_;
    // The guess counts only if the key really matches. Rows made from text keys keep `getal` 0 and
    // would be mistaken for key 0, so the shortcut is off as soon as there are such rows. With
    // keys 5, 7, 9 repeated per day, the next 5 is looked up again and 7 and 9 are found by the
    // guess.
    if (plek >= rijen_.size() || rijen_[plek].getal != sleutel || !perTekst_.isEmpty()) {
        int& nummer = perGetal_[sleutel];
        // The index holds the position plus one, so the 0 that a new key gets by default means "no
        // row yet".
        if (nummer == 0) {
            nummer = nieuweRij({sleutel}, waarden.size());
            rijen_.back().getal = sleutel;
        }
        plek = std::size_t(nummer - 1);
    }
    volgende_ = plek + 1;
    telOp(rijen_[plek], waarden);
}

// A key of one part that is not a text goes to the number version and shares its rows and its
// sorting. Other keys are told apart by their text, and their rows keep the order in which they
// first appeared.
void TWerkTabelTeller::Tel(const QVariantList& sleutel, std::initializer_list<double> waarden) {
    if (sleutel.size() == 1 && sleutel.front().typeId() != QMetaType::QString) {
        Tel(sleutel.front().toLongLong(), waarden);
        return;
    }
    if (perRij_) {
        telInTabel(sleutel, waarden);
        return;
    }
    // The separator after each part keeps compound keys distinct: "1","23" and "12","3" would
    // otherwise both read "123".
    QString tekst;
    for (const QVariant& v : sleutel)
        tekst += v.toString() + QChar(31);
    int& plek = perTekst_[tekst];
    if (plek == 0)
        plek = nieuweRij(sleutel, waarden.size());
    telOp(rijen_[size_t(plek - 1)], waarden);
}

// Makes a row of zeros and returns its position plus one, the form in which both indexes keep it.
// The number of values in a key's first Tel sets the size of the row, and Schrijf reads one slot
// per column, so a call has to pass as many values as there are columns.
int TWerkTabelTeller::nieuweRij(const QVariantList& sleutel, size_t kolommen) {
    rijen_.push_back(Rij{sleutel, 0, std::vector<qint64>(kolommen), std::vector<double>(kolommen)});
    return int(rijen_.size());
}

// A row has both an integer and a floating slot for each column; the column's kind decides which
// one is used. Vast rounds the value to whole units before adding, so the order of the rows does
// not change that sum. Laatste keeps the value of the last row counted.
void TWerkTabelTeller::telOp(Rij& r, std::initializer_list<double> waarden) {
    size_t i = 0;
    for (const double w : waarden) {
        switch (soorten_[i]) {
        case Som::Vast:
            r.vast[i] += SomEenheden(w);
            break;
        case Som::Drijvend:
            r.drijvend[i] += w;
            break;
        case Som::Laatste:
            r.drijvend[i] = w;
            break;
        }
        ++i;
    }
}

// The row-by-row way: looks the key up in the work table itself and edits the row found, or
// appends one. It follows the same three kinds as telOp, so both ways have to change together.
void TWerkTabelTeller::telInTabel(const QVariantList& sleutel, std::initializer_list<double> lijst) {
    const std::vector<double> waarden(lijst);
    QVariantList alsTekst;
    for (const QVariant& v : sleutel)
        alsTekst << v.toString();
    const bool gevonden = werk_.locate(sleutelVelden_.join(u';'), alsTekst);
    if (gevonden) {
        werk_.edit();
    } else {
        werk_.append();
        // A new row gets the key in its own type; the text form serves just for the search.
        for (qsizetype i = 0; i < sleutelVelden_.size(); ++i)
            werk_.fieldByName(sleutelVelden_[i]).setValue(sleutel[i]);
    }
    for (size_t i = 0; i < waarden.size(); ++i) {
        pel::db::Field& f = werk_.fieldByName(kolommen_[qsizetype(i)].Veld);
        switch (kolommen_[qsizetype(i)].Soort) {
        case Som::Vast:
            // For a new row the old value is taken as zero without reading the field. For an
            // existing one the stored amount is turned back into whole units first, so that the
            // addition stays exact.
            f.setValue(UitSomEenheden((gevonden ? SomEenheden(f.asFloat()) : 0) + SomEenheden(waarden[i])));
            break;
        case Som::Drijvend:
            f.setValue((gevonden ? f.asFloat() : 0.0) + waarden[i]);
            break;
        case Som::Laatste:
            f.setValue(waarden[i]);
            break;
        }
    }
    werk_.post();
}

// Writes the gathered rows in one go. It does nothing in row-by-row mode, where the table is
// already filled, nor without rows, nor on a second call, which would otherwise add the rows
// twice.
void TWerkTabelTeller::Schrijf() {
    if (perRij_ || rijen_.empty() || geschreven_)
        return;
    if (!perGetal_.isEmpty()) {
        // Keys of one whole number go in in key order, the order in which a walk reads them back.
        std::sort(rijen_.begin(), rijen_.end(), [](const Rij& a, const Rij& b) { return a.getal < b.getal; });
        // The sort moves the rows, so the positions in the index no longer hold and it is emptied.
        perGetal_.clear();
        geordend_ = true;
    }
    QStringList velden = sleutelVelden_;
    for (const Kolom& k : kolommen_)
        velden << k.Veld;
    // One flat list, row after row, in the order of `velden`: first the key parts, then the
    // columns. Two rows with one key field and five columns give twelve values.
    std::vector<QVariant> waarden;
    waarden.reserve(rijen_.size() * size_t(velden.size()));
    for (const Rij& r : rijen_) {
        for (qsizetype i = 0; i < sleutelVelden_.size(); ++i)
            waarden.push_back(r.sleutel[i]);
        for (qsizetype i = 0; i < kolommen_.size(); ++i)
            waarden.emplace_back(kolommen_[i].Soort == Som::Vast ? UitSomEenheden(r.vast[size_t(i)]) : r.drijvend[size_t(i)]);
    }
    pel::db::Transaction groep(werk_.session(), {werk_.filePath()});
    werk_.appendRows(velden.join(u';'), waarden);
    groep.commit();
    // Set after the commit, so that when writing throws, Totaal does not offer sums that are not
    // in the table.
    geschreven_ = true;
}

// Gives the sum of a column, counted from 0, without reading the table back. It answers just for
// sorted rows that have been written, since a floating sum depends on the order of adding and has
// to follow that of a walk over the table. Without rows it gives no value either, and the caller
// then has to walk the table.
std::optional<double> TWerkTabelTeller::Totaal(qsizetype kolom) const {
    if (perRij_ || !geordend_ || !geschreven_ || kolom >= kolommen_.size())
        return std::nullopt;
    const size_t k = size_t(kolom);
    if (kolommen_[kolom].Soort == Som::Vast) {
        qint64 som = 0;
        for (const Rij& r : rijen_)
            som += r.vast[k];
        return UitSomEenheden(som);
    }
    double som = 0;
    for (const Rij& r : rijen_)
        som += r.drijvend[k];
    return som;
}

namespace {

// In the order of the `werk` list in FormCreate, which pairs names and tables by position.
const char* const kWerkTabellen[] = {"TempKO.db", "TempKOH.db", "TempKSub.db", "TempKBed.db", "TempKAfr.db"};

} // namespace

// Makes the period block first, because the till-group controls are placed inside its box. The
// window gets no layout here: a derived window adds its own boxes, calls MaakOpties, sets the
// layout and ends with Plaats.
TOmzetVenster::TOmzetVenster(const char* naam, const QString& titel, QWidget* parent)
    : pel::ui::Form(parent) {
    setObjectName(QString::fromLatin1(naam));
    setWindowTitle(titel);
    KeyPreview = true;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    Periode = PeriodeSelectie::InGroupBox(*this, "SelectieGroupBox", QStringLiteral("Selectie"));
    SelectieGroupBox = Periode->Box;
    // "Kassagroep" and the till-group list under the period block.
    KassagroepLabel =
        pel::ui::makeNamed<QLabel>(SelectieGroupBox, "KassagroepLabel", QStringLiteral("Kassagroep"));
    KassagroepComboBox = MaakKassagroepLijst(SelectieGroupBox);
    auto* groep = new QHBoxLayout;
    groep->addWidget(KassagroepLabel);
    groep->addWidget(KassagroepComboBox, 1);
    Periode->BoxInhoud->addLayout(groep);
}

// Returns the layout of the box so that a derived window can put more under the three buttons, as
// TOmzettenForm does with its CSV box.
QBoxLayout* TOmzetVenster::MaakOpties() {
    OptiesGroupBox = pel::ui::makeNamed<QGroupBox>(this, "OptiesGroupBox", QStringLiteral("Opties"));
    BeeldschermBitBtn =
        pel::ui::makeButton(OptiesGroupBox, "BeeldschermBitBtn", QStringLiteral("Beeld&scherm"));
    PrinterBitBtn = pel::ui::makeButton(OptiesGroupBox, "PrinterBitBtn", QStringLiteral("Printer"));
    AfsluitenBitBtn = pel::ui::makeButton(OptiesGroupBox, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* opties = new QVBoxLayout(OptiesGroupBox);
    for (QPushButton* k : {BeeldschermBitBtn, PrinterBitBtn, AfsluitenBitBtn})
        opties->addWidget(k);
    connect(BeeldschermBitBtn, &QPushButton::clicked, this, &TOmzetVenster::BeeldschermBitBtnClick);
    connect(PrinterBitBtn, &QPushButton::clicked, this, &TOmzetVenster::PrinterBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TOmzetVenster::AfsluitenBitBtnClick);
    return opties;
}

// Needs the window's layout to be set already, since it is used without a check.
void TOmzetVenster::Plaats() {
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // its fixed size first, so that it is centred as it will show
    pel::ui::centreOnScreen(*this);
}

void TOmzetVenster::FormActivate() {
    Periode->FormActivate();
}

void TOmzetVenster::FormKeyDown(QKeyEvent* event) {
    Periode->FormKeyDown(event);
}

void TOmzetVenster::FormCloseQuery(bool& canClose) {
    // A run to the printer leaves "&Afsluiten" enabled; the close waits for the run's end.
    if (!run_.MagSluiten())
        canClose = false;
}

void TOmzetVenster::AfsluitenBitBtnClick() {
    Close();
}

void TOmzetVenster::BeeldschermBitBtnClick() {
    run(true, {BeeldschermBitBtn, PrinterBitBtn, AfsluitenBitBtn});
}

void TOmzetVenster::PrinterBitBtnClick() {
    run(false, {BeeldschermBitBtn, PrinterBitBtn});
}

// The check comes before NaarScherm is set, so a click during a run cannot change where the
// reports of that run go.
void TOmzetVenster::run(bool naarScherm, const QList<QPushButton*>& knoppen) {
    if (run_.Loopt())
        return;
    NaarScherm = naarScherm;
    run_.Voer(knoppen, [this] { Afdrukken(); });
}

TOmzettenForm::TOmzettenForm(QWidget* parent)
    : TOmzetVenster("OmzettenForm", QStringLiteral("Omzet overzichten"), parent) {
    AlleenPluLabel = new QLabel(QStringLiteral("(Alleen voor overzicht per plu)"), SelectieGroupBox);
    AlleenPluLabel->setObjectName(QStringLiteral("AlleenPluLabel"));
    AlleenPluLabel->setStyleSheet(QStringLiteral("color: blue"));
    Periode->BoxInhoud->addWidget(AlleenPluLabel);

    PerGroupBox = new QGroupBox(QStringLiteral("Per"), this);
    PerGroupBox->setObjectName(QStringLiteral("PerGroupBox"));
    PluCheckBox = pel::ui::makeNamed<QCheckBox>(PerGroupBox, "PluCheckBox", QStringLiteral("Plu"));
    GroepCheckBox = pel::ui::makeNamed<QCheckBox>(PerGroupBox, "GroepCheckBox", QStringLiteral("Groep"));
    SubgroepCheckBox =
        pel::ui::makeNamed<QCheckBox>(PerGroupBox, "SubgroepCheckBox", QStringLiteral("Subgroep"));
    BediendeCheckBox =
        pel::ui::makeNamed<QCheckBox>(PerGroupBox, "BediendeCheckBox", QStringLiteral("Bediende"));
    UurCheckBox = pel::ui::makeNamed<QCheckBox>(PerGroupBox, "UurCheckBox", QStringLiteral("Uur"));
    BetaalwijzeCheckBox =
        pel::ui::makeNamed<QCheckBox>(PerGroupBox, "BetaalwijzeCheckBox", QStringLiteral("Bet.wijze"));
    TotaalCheckBox = pel::ui::makeNamed<QCheckBox>(PerGroupBox, "TotaalCheckBox", QStringLiteral("Totaal"));
    auto* per = new QVBoxLayout(PerGroupBox);
    for (QCheckBox* c : {PluCheckBox, GroepCheckBox, SubgroepCheckBox, BediendeCheckBox, UurCheckBox,
                         BetaalwijzeCheckBox, TotaalCheckBox})
        per->addWidget(c);

    QBoxLayout* opties = MaakOpties();
    CSVCheckBox = pel::ui::makeNamed<QCheckBox>(OptiesGroupBox, "CSVCheckBox", QStringLiteral("CSV"));
    CSVCheckBox->hide();
    opties->addWidget(CSVCheckBox);
    opties->addStretch();

    auto* hoofd = new QHBoxLayout(this);
    hoofd->addWidget(SelectieGroupBox, 1);
    hoofd->addWidget(PerGroupBox);
    hoofd->addWidget(OptiesGroupBox);
    Plaats();
    ensureCreated();
}

TOmzettenForm::~TOmzettenForm() {
    // Cleared only if it still points to this window, so that the pointer to another window is
    // kept.
    if (OmzettenForm == this)
        OmzettenForm = nullptr;
}

// Ties the tables to the company's session and database and fills the till-group list. It uses
// CSVCheckBox and KassagroepComboBox, so both must exist before it runs.
void TOmzettenForm::FormCreate() {
    pel::text::installDutchLocale();
    const pel::sys::IniFile ini(KassaIniPad());
    HuidigBedrijfNaam = ini.readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM")).trimmed();
    const QString csv = ini.readString(QStringLiteral("OMZETTEN"), QStringLiteral("OMZETCSV"), QStringLiteral("NEE"));
    // The CSV choice is visible only for exactly "JA" in capitals; a missing setting reads as
    // "NEE" and leaves it hidden.
    CSVCheckBox->setVisible(csv.trimmed() == u"JA");

    // FormClose goes through the same tables, so a table added to the window belongs in both
    // lists.
    for (pel::db::Table* t : {&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable, &KasDgAfrTable, &ArtTable,
                              &ArtikelGroepenTable, &ArtikelgroepkassaTabel, &TempPluTable, &TempGrpTable,
                              &TempSubGrpTable, &TempBedTable, &TempAfrTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasDgOmzTable.setTableName(QStringLiteral("KasDgOmz.db"));
    // A walk over the day rows reads the five of their seven fields that the passes take.
    KasDgOmzTable.setFieldsToRead(QStringLiteral("ArtNr;Omzet;Gewicht;Stuks;OmzetKlanten"));
    KasDgDivTable.setTableName(QStringLiteral("KasDgDiv.db"));
    KasDgBedTable.setTableName(QStringLiteral("KasDgBed.db"));
    KasDgUurTable.setTableName(QStringLiteral("KasDgUur.db"));
    KasDgAfrTable.setTableName(QStringLiteral("KasDgAfr.db"));
    ArtTable.setTableName(QStringLiteral("Art.db"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    ArtikelGroepenTable.setTableName(QStringLiteral("Artgpn.db"));
    ArtikelgroepkassaTabel.setTableName(QStringLiteral("ArtGpnK.db"));
    ArtikelgroepkassaTabel.setIndexFieldNames(QStringLiteral("Kode"));
    pel::db::Table* werk[] = {&TempPluTable, &TempGrpTable, &TempSubGrpTable, &TempBedTable, &TempAfrTable};
    for (int i = 0; i < 5; ++i)
        werk[i]->setTableName(QString::fromLatin1(kWerkTabellen[i]));

    VulKassagroepLijst(*KassagroepComboBox, ArtikelgroepkassaTabel);
}

void TOmzettenForm::FormClose(pel::ui::CloseAction& action) {
    for (pel::db::Table* t : {&KasDgOmzTable, &KasDgDivTable, &KasDgBedTable, &KasDgUurTable, &KasDgAfrTable, &ArtTable,
                              &ArtikelGroepenTable, &ArtikelgroepkassaTabel, &TempPluTable, &TempGrpTable,
                              &TempSubGrpTable, &TempBedTable, &TempAfrTable})
        if (t->active())
            t->close();
    action = pel::ui::CloseAction::caFree;
}

// Runs a report job with the hourglass on and the given buttons disabled, and restores both
// afterwards, also when the job throws. A call during a run returns at once and its job is not
// kept for later.
void TRapportRun::Voer(const QList<QPushButton*>& knoppen, const std::function<void()>& run) {
    if (loopt_)
        return;
    Zandloper.emplace();
    for (QPushButton* k : knoppen)
        k->setEnabled(false);
    loopt_ = true;
    const auto naRun = [this, knoppen] {
        for (QPushButton* k : knoppen)
            k->setEnabled(true);
        Zandloper.reset();
        // Cleared before Close below, because the window's close query asks MagSluiten, which
        // refuses for as long as a run is marked as going.
        loopt_ = false;
        if (sluitNaRun_) {
            // The wish is taken back first, so that one request leads to one Close. Closing is the
            // last step here, with no member used after it.
            sluitNaRun_ = false;
            venster_.Close();
        }
    };
    try {
        run();
    } catch (...) {
        try {
            // An error while restoring is dropped, so that the `throw` below passes on the error
            // of the run itself.
            naRun();
        } catch (...) {
        }
        throw;
    }
    naRun();
}

// Does more than answer: a refusal during a run is remembered, and Voer closes the window once the
// run has ended.
bool TRapportRun::MagSluiten() {
    if (loopt_)
        sluitNaRun_ = true;
    return !loopt_;
}

// The list is editable but takes up no typed text, so its text can be one that is not among the
// groups. KassagroepVanTekst then gives 0, the same as for "Alle".
QComboBox* MaakKassagroepLijst(QWidget* ouder) {
    auto* lijst = new QComboBox(ouder);
    lijst->setObjectName(QStringLiteral("KassagroepComboBox"));
    lijst->setEditable(true);
    lijst->setInsertPolicy(QComboBox::NoInsert);
    lijst->setMaxVisibleItems(16);
    return lijst;
}

// "Alle" goes in first, so index 0 selects it even when the table has no groups. The guard closes
// the table also when reading a row throws.
void VulKassagroepLijst(QComboBox& lijst, pel::db::Table& groepen) {
    lijst.clear();
    lijst.addItem(QStringLiteral("Alle"));
    groepen.open();
    const auto sluiten = qScopeGuard([&groepen] { groepen.close(); });
    for (groepen.first(); !groepen.eof(); groepen.next())
        lijst.addItem(groepen.fieldByName(QStringLiteral("Omschrijving")).asString());
    lijst.setCurrentIndex(0);
}

// Compares the whole description exactly and takes the first match, so of two groups with the same
// description the first in the table's order is chosen. The result 0 stands both for "Alle" and
// for a text that was not found.
int KassagroepVanTekst(pel::db::Table& groepen, const QString& tekst) {
    if (tekst == u"Alle")
        return 0;
    groepen.open();
    const auto sluiten = qScopeGuard([&groepen] { groepen.close(); });
    for (groepen.first(); !groepen.eof(); groepen.next())
        if (groepen.fieldByName(QStringLiteral("Omschrijving")).asString() == tekst)
            return int(groepen.fieldByName(QStringLiteral("Kode")).asInteger());
    return 0;
}

// Stops without touching a table if the period is not accepted or the slot cannot be had. The slot
// is a local that lives to the end of the method, so it covers the rebuilding of the work tables
// as well as the passes and their reports.
void TOmzettenForm::Afdrukken() {
    if (!Periode->ControleerPeriode())
        return;
    TWerkTabelSlot slot;
    if (!slot.Neem())
        return;
    GekozenKassagroep = KassagroepVanTekst(ArtikelgroepkassaTabel, KassagroepComboBox->currentText());
    // The passes read this copy, so the period stays the same for the whole run whatever happens
    // to the window's fields. It has to be set before the first pass, as LoopDagTabel uses it.
    RunPeriode = Periode->Periode();
    DestroyTables();
    // The tables are made once for the whole run. That is enough because no two passes fill the
    // same work table.
    PrepareTables();

    const std::pair<QCheckBox*, void (TOmzettenForm::*)()> soorten[] = {
        {PluCheckBox, &TOmzettenForm::AfdrukkenPerPlu},
        {GroepCheckBox, &TOmzettenForm::AfdrukkenPerGroep},
        {SubgroepCheckBox, &TOmzettenForm::AfdrukkenPerSubGroep},
        {BediendeCheckBox, &TOmzettenForm::AfdrukkenPerBediende},
        {UurCheckBox, &TOmzettenForm::AfdrukkenPerUur},
        {BetaalwijzeCheckBox, &TOmzettenForm::AfdrukkenPerBetaalwijze},
        {TotaalCheckBox, &TOmzettenForm::AfdrukkenTotaal},
    };
    for (const auto& [vinkje, pass] : soorten)
        if (vinkje->isChecked()) {
            // VoerPassUit takes the hourglass away before a report, so the next pass puts it up
            // again. A pass that ends without a report leaves it up, hence the test.
            if (!zandloper_)
                zandloper_.emplace();
            (this->*pass)();
        }
}

void TOmzettenForm::werkTabellen(const std::function<void(pel::db::Table&)>& doe) {
    for (pel::db::Table* t : {&TempPluTable, &TempGrpTable, &TempSubGrpTable, &TempBedTable, &TempAfrTable})
        doe(*t);
}

void TOmzettenForm::DestroyTables() {
    try {
        werkTabellen([](pel::db::Table& t) {
            if (t.active())
                t.close();
            t.deleteTable();
        });
    } catch (const pel::db::EngineError&) {
        // The first table that is not there (or cannot go) ends the deleting, as it always did;
        // PrepareTables replaces what is left.
    }
}

void TOmzettenForm::PrepareTables() {
    werkTabellen([](pel::db::Table& t) {
        // The definition is found by the table's name, so a work table needs its name set in
        // FormCreate and an entry under that name in the table definitions.
        t.fieldDefsForCreate() = *ZoekTabelDefinitie(t.tableName());
        t.createTable();
    });
}

void TOmzettenForm::LoopDagTabel(pel::db::Table& dag, const std::function<void()>& rij) {
    LoopDagenVanPeriode(dag, RunPeriode, Werkwijze == TWerkwijze::PerPeriode, rij);
}

// An article that is not there, or one without a code, counts as "L". The result can refer into
// the article itself, so it is valid no longer than that article.
const QString& BtwKlasse(const TPassArtikel& a) {
    static const QString laag = QStringLiteral("L");
    return a.Bestaat && !a.BTW.isEmpty() ? a.BTW : laag;
}

// Keeps references to the fields, which saves a search by name for each row. The passes therefore
// make it at the first row of their walk, when the table is open.
TDagCijferVelden::TDagCijferVelden(pel::db::Table& dag)
    : Omzet(dag.fieldByName(QStringLiteral("Omzet"))), Gewicht(dag.fieldByName(QStringLiteral("Gewicht"))),
      Stuks(dag.fieldByName(QStringLiteral("Stuks"))), OmzetKlanten(dag.fieldByName(QStringLiteral("OmzetKlanten"))) {}

TDagOmzetVelden::TDagOmzetVelden(pel::db::Table& dag)
    : TDagCijferVelden(dag), ArtNr(dag.fieldByName(QStringLiteral("ArtNr"))) {}

// Gives a shared empty article for a PLU that was not loaded, so callers test Bestaat and need no
// null check. A reference to a loaded article is valid until VoerPassUit clears the articles at
// the end of the pass.
const TPassArtikel& TOmzettenForm::PassArtikel(int plu) const {
    static const TPassArtikel geen;
    const TPassArtikel* a = artikelen_.Vind(plu);
    return a ? *a : geen;
}

// Runs the steps of a pass in a fixed order: clear the VAT totals, load the articles, fill, add
// the shop totals, report. Vul returns false when no report should follow, as with the CSV file,
// and then the shop totals are skipped too.
void TOmzettenForm::VoerPassUit(const TPass& pass) {
    if (pass.BtwTotalen) {
        OverzichtTotalen.TotaalBtwLaag = OverzichtTotalen.TotaalBasisLaag = 0;
        OverzichtTotalen.TotaalBtwHoog = OverzichtTotalen.TotaalBasisHoog = 0;
        OverzichtTotalen.TotaalBasisNul = 0;
    }
    // The articles stay at hand for the pass's report, which prints their descriptions.
    const auto vergeten = qScopeGuard([this] { artikelen_.clear(); });
    if (pass.Artikelen) {
        ArtTable.open();
        artikelen_ = LeesArtikelen(ArtTable);
    }
    bool rapport = false;
    {
        // This guard sits in an inner block so that the article table is closed before the report
        // starts, also when Vul throws. The articles in memory stay until the whole method ends.
        const auto sluiten = qScopeGuard([this] {
            if (ArtTable.active())
                ArtTable.close();
        });
        rapport = pass.Vul();
    }
    if (!rapport)
        return;
    WinkelTotalenUitDagen();
    // Goes before the report, so that the hourglass is not up while a preview is open.
    zandloper_.reset();
    if (pass.Rapport)
        pass.Rapport();
}

// Adds the six shop figures of the day rows in whole units. The names in `velden`, the slots of
// `som` and the assignments at the end share one order, so a change to one needs the same change
// in the others. A period without rows sets the six totals to 0.
void TOmzettenForm::WinkelTotalenUitDagen() {
    TOverzichtTotalen& t = OverzichtTotalen;
    qint64 som[6] = {};
    pel::db::Table& dag = KasDgDivTable;
    const char* velden[] = {"Klanten", "Transacties", "ZegelBedrag", "ZegelAantal", "KortingBedrag", "KortingAantal"};
    QList<pel::db::Field*> f;
    LoopDagTabel(dag, [&] {
        if (f.isEmpty())
            for (const char* v : velden)
                f << &dag.fieldByName(QString::fromLatin1(v));
        for (int i = 0; i < 6; ++i)
            som[i] += SomEenheden(f[i]->asFloat());
    });
    t.TotaalKlanten = UitSomEenheden(som[0]);
    t.TotaalTransacties = UitSomEenheden(som[1]);
    t.TotaalZegelBedrag = UitSomEenheden(som[2]);
    t.TotaalZegelAantal = UitSomEenheden(som[3]);
    t.TotaalKortingBedrag = UitSomEenheden(som[4]);
    t.TotaalKortingAantal = UitSomEenheden(som[5]);
}

void TOmzettenForm::ToonRapport(pel::report::Report& rapport) {
    if (NaarScherm) {
        rapport.previewMaximised = true;
        rapport.preview(true, this);
    } else {
        rapport.print(pel::report::PrintOptions{});
    }
}

// Takes the VAT out of the turnover and works out the cost price of what was sold. With a high
// rate of 21, a turnover of 121.00 and 4 pieces at a cost price of 10.00, the net is 100.00 and
// the cost 40.00. A unit other than "stuks" or "gewicht" costs 0, and a code other than "H" or "L"
// leaves the turnover whole.
TNettoEnKost NettoEnKost(const TPassArtikel& a, double omzet, double gewicht, double stuks) {
    const double kostprijs = a.KostprijsGetal;
    const double kost = a.Eenheid == u"stuks" ? kostprijs * stuks : a.Eenheid == u"gewicht" ? kostprijs * gewicht : 0.0;
    const double netto = a.BTW == u"H"   ? omzet * 100.0 / (HuidigBtwHoog + 100.0)
                         : a.BTW == u"L" ? omzet * 100.0 / (HuidigBtwLaag + 100.0)
                                         : omzet;
    return {netto, kost};
}

namespace {

// Makes the pass's report for the window, opens its tables, shows or prints it and closes them.
template <class TRapport>
void toonMetTabellen(TOmzettenForm& venster) {
    TRapport rapport(venster);
    rapport.OpenTabellen();
    // Declared after the report, so the tables are closed before the report is destroyed, also
    // when showing it throws.
    const auto sluiten = qScopeGuard([&rapport] { rapport.SluitTabellen(); });
    venster.ToonRapport(rapport.QuickRep);
}

} // namespace

// Sums the day rows per PLU into TempPluTable and splits the VAT on the way. The work table is
// closed when Vul ends; the report then opens its own table on the result.
void TOmzettenForm::AfdrukkenPerPlu() {
    TPass pass;
    pass.BtwTotalen = true;
    pass.Vul = [this] {
        TBtwSplitsing btw(HuidigBtwLaag, HuidigBtwHoog);
        TempPluTable.open();
        const auto sluiten = qScopeGuard([this] { TempPluTable.close(); });
        using S = TWerkTabelTeller::Som;
        TWerkTabelTeller werk(TempPluTable, {QStringLiteral("ArtNr")},
                              {{QStringLiteral("Omzet"), S::Vast},
                               {QStringLiteral("Gewicht"), S::Drijvend},
                               {QStringLiteral("Stuks"), S::Vast},
                               {QStringLiteral("Transacties"), S::Vast},
                               {QStringLiteral("Inkoop"), S::Laatste}},
                              Werkwijze == TWerkwijze::PerRij);
        std::optional<TDagOmzetVelden> v;
        LoopDagTabel(KasDgOmzTable, [&] {
            // The fields are looked up at the first row, and not at all for a period without rows.
            if (!v)
                v.emplace(KasDgOmzTable);
            const int plu = int(v->ArtNr.asInteger());
            const TPassArtikel& a = PassArtikel(plu);
            BtwKode = BtwKlasse(a);
            const double omzet = v->Omzet.asFloat();
            btw.Tel(BtwKode, omzet);
            // In the order of the columns above: the OmzetKlanten of the day row goes to
            // "Transacties" and the article's cost price to "Inkoop". That price is the same for
            // each row of a PLU, so the column keeps the last one and does not add.
            werk.Tel(plu, {omzet, v->Gewicht.asFloat(), v->Stuks.asFloat(), v->OmzetKlanten.asFloat(),
                             a.KostprijsGetal});
        });
        // Has to come before the CSV file and the totals, which read the work table or the sums as
        // written.
        werk.Schrijf();
        btw.ZetIn(OverzichtTotalen);
        if (CSVCheckBox->isChecked()) {
            schrijfPluCsv();
            return false;
        }
        // The totals as a walk over the work table adds them, from the sums just written when
        // they are at hand.
        const std::optional<double> omzetTotaal = werk.Totaal(0), gewichtTotaal = werk.Totaal(1);
        if (omzetTotaal && gewichtTotaal) {
            OverzichtTotalen.TotaalOmzet = *omzetTotaal;
            OverzichtTotalen.TotaalGewicht = *gewichtTotaal;
            return true;
        }
        // Reached in row-by-row mode and when the period has no rows, which gives totals of 0. The
        // weight is added as it stands, because WerkTabelTotaal would round each row to four
        // decimals.
        double totaalGewicht = 0;
        for (TempPluTable.first(); !TempPluTable.eof(); TempPluTable.next())
            totaalGewicht += TempPluTable.fieldByName(QStringLiteral("Gewicht")).asFloat();
        OverzichtTotalen.TotaalOmzet = WerkTabelTotaal(TempPluTable, QStringLiteral("Omzet"));
        OverzichtTotalen.TotaalGewicht = totaalGewicht;
        return true;
    };
    pass.Rapport = [this] { toonMetTabellen<TOmzetKassaPluQuickReport>(*this); };
    VoerPassUit(pass);
}

QString TOmzettenForm::PluCsvNaam() {
    return QStringLiteral("c:\\Csv\\PluOmzet-") + pel::text::formatDate(QStringLiteral("yyyymmdd"), pel::ui::today()) +
           QStringLiteral(".csv");
}

// Works on the open work table and the articles of the pass, so it can be called only from within
// Vul. The heading and the lines both end in a semicolon, which keeps their number of columns
// equal.
void TOmzettenForm::schrijfPluCsv() {
    const QString naam = PluCsvNaam();
    QStringList regels{QStringLiteral("Plunr;Omschrijving;Eenheidsprijs;Omzet;Gewicht;Stuks;Transacties;")};
    const auto getal = [](const QVariant& v) {
        // An empty value gives an empty cell, so a missing price can be told from a price of 0.
        return v.isValid() && !v.isNull() ? pel::text::floatToStr(v.toDouble()) : QString();
    };
    for (TempPluTable.first(); !TempPluTable.eof(); TempPluTable.next()) {
        const QVariant plu = TempPluTable.fieldByName(QStringLiteral("ArtNr")).value();
        const TPassArtikel& a = PassArtikel(plu.toInt());
        QString regel = getal(plu) + u';' + pel::text::csvField(a.Omschrijving) + u';' + getal(a.Verkoopprijs) + u';';
        for (const char* v : {"Omzet", "Gewicht", "Stuks", "Transacties"})
            regel += getal(TempPluTable.fieldByName(QString::fromLatin1(v)).value()) + u';';
        regels << regel;
    }
    pel::text::writeTextLines(pel::sys::hostPath(naam), regels);
    // Shows the path with a capital drive letter: the first character of the name is dropped and
    // "C" put in its place.
    pel::ui::dialogs().message(QStringLiteral("C") + naam.mid(1) + QStringLiteral("  is aangemaakt"));
}

// Works out the turnover, weight, pieces, net, gross profit and VAT of the whole period straight
// from the day rows per PLU. It reads the articles through PassArtikel, so it belongs in a pass
// that loads them.
void TOmzettenForm::WinkelTotalenBerekenen() {
    TOverzichtTotalen& t = OverzichtTotalen;
    qint64 omzetSom = 0, stuksSom = 0;
    double gewichtSom = 0, netto = 0, winst = 0;
    TBtwSplitsing btw(HuidigBtwLaag, HuidigBtwHoog);
    std::optional<TDagOmzetVelden> v;
    LoopDagTabel(KasDgOmzTable, [&] {
        if (!v)
            v.emplace(KasDgOmzTable);
        const double o = v->Omzet.asFloat(), g = v->Gewicht.asFloat(), s = v->Stuks.asFloat();
        omzetSom += SomEenheden(o);
        gewichtSom += g;
        stuksSom += SomEenheden(s);
        const TPassArtikel& a = PassArtikel(int(v->ArtNr.asInteger()));
        BtwKode = BtwKlasse(a);
        // Net and gross profit count only articles with a cost price, so both totals cover the
        // same sales. Rows of other articles still count in the turnover, the weight, the pieces
        // and the VAT.
        if (a.Bestaat && !a.Kostprijs.isNull()) {
            const TNettoEnKost nk = NettoEnKost(a, o, g, s);
            netto += nk.Netto;
            winst += nk.Netto - nk.Kost;
        }
        btw.Tel(BtwKode, o);
    });
    t.TotaalOmzet = UitSomEenheden(omzetSom);
    t.TotaalGewicht = gewichtSom;
    t.TotaalStuks = UitSomEenheden(stuksSom);
    t.TotaalNetto = netto;
    t.TotaalBrutoWinst = winst;
    btw.ZetIn(t);
}

// Needs no work table: Vul puts the sums in OverzichtTotalen and the report reads them from the
// window. That is why the report is made here directly and not through toonMetTabellen, which
// opens and closes tables.
void TOmzettenForm::AfdrukkenTotaal() {
    TPass pass;
    pass.BtwTotalen = true;
    pass.Vul = [this] {
        WinkelTotalenBerekenen();
        return true;
    };
    pass.Rapport = [this] {
        TOmzetTotaalQuickReport rapport(*this);
        ToonRapport(rapport.QuickRep);
    };
    VoerPassUit(pass);
}

// Needs an open table and leaves it at its end. Each value is turned into whole units before it is
// added, so the order of the rows does not affect the sum.
double TOmzettenForm::WerkTabelTotaal(pel::db::Table& werk, const QString& veld) {
    qint64 som = 0;
    pel::db::Field& f = werk.fieldByName(veld);
    for (werk.first(); !werk.eof(); werk.next())
        som += SomEenheden(f.asFloat());
    return UitSomEenheden(som);
}

namespace {

using Som = TWerkTabelTeller::Som;

// The turnover, weight and pieces of a day row as a work table of groups sums them.
const QList<TWerkTabelTeller::Kolom> kGroepSommen = {
    {QStringLiteral("Omzet"), Som::Vast},
    {QStringLiteral("Gewicht"), Som::Drijvend},
    {QStringLiteral("Stuks"), Som::Vast},
};

// The till group of an article: its ArtikelgroepKassa (0 when blank), 99 for a PLU without one.
constexpr int kGroepZonderArtikel = 99;
// The main group of a subgroup that artgpn.db lacks (or of a PLU without an article), and the
// subgroup of a PLU without an article.
const QString kHoofdgroepOnbekend = QStringLiteral("19");
const QString kSubgroepZonderArtikel = QStringLiteral("750");

} // namespace

// A pass over the day rows per PLU into a work table of groups: the group of each row (from its
// article) is the key, the VAT split is made on the way, and TotaalOmzet is the work table's sum.
void TOmzettenForm::omzetPerGroep(pel::db::Table& werkTabel, const QStringList& sleutel,
                                  const std::function<QVariantList(const TPassArtikel&)>& groepVan,
                                  const std::function<void()>& rapport) {
    TPass pass;
    pass.BtwTotalen = true;
    // The key and the function are taken by reference. That holds because VoerPassUit runs the
    // pass before this method returns, while the caller's arguments still exist; a pass kept for
    // later would need copies.
    pass.Vul = [this, &werkTabel, &sleutel, &groepVan] {
        TBtwSplitsing btw(HuidigBtwLaag, HuidigBtwHoog);
        werkTabel.open();
        const auto sluiten = qScopeGuard([&werkTabel] { werkTabel.close(); });
        TWerkTabelTeller werk(werkTabel, sleutel, kGroepSommen, Werkwijze == TWerkwijze::PerRij);
        std::optional<TDagOmzetVelden> v;
        LoopDagTabel(KasDgOmzTable, [&] {
            if (!v)
                v.emplace(KasDgOmzTable);
            const TPassArtikel& a = PassArtikel(int(v->ArtNr.asInteger()));
            BtwKode = BtwKlasse(a);
            const double omzet = v->Omzet.asFloat();
            btw.Tel(BtwKode, omzet);
            // The values follow the order of kGroepSommen.
            werk.Tel(groepVan(a), {omzet, v->Gewicht.asFloat(), v->Stuks.asFloat()});
        });
        werk.Schrijf();
        btw.ZetIn(OverzichtTotalen);
        // Read back from the table because Totaal gives nothing for the text keys of the
        // subgroups, nor in row-by-row mode.
        OverzichtTotalen.TotaalOmzet = WerkTabelTotaal(werkTabel, QStringLiteral("Omzet"));
        return true;
    };
    pass.Rapport = rapport;
    VoerPassUit(pass);
}

// The key is a single number, so the rows are sorted by till group when they are written. Sales of
// a PLU without an article come together under 99 and so stay in the total.
void TOmzettenForm::AfdrukkenPerGroep() {
    omzetPerGroep(
        TempGrpTable, {QStringLiteral("HfdGroep")},
        [](const TPassArtikel& a) { return QVariantList{a.Bestaat ? a.ArtikelgroepKassa : kGroepZonderArtikel}; },
        [this] { toonMetTabellen<TOmzetKassaHoofdGroepQuickReport>(*this); });
}

// The key has two parts, both text, so the rows are written in the order in which the groups first
// turn up in the day rows.
void TOmzettenForm::AfdrukkenPerSubGroep() {
    // The main group of every subgroup, read once for the pass.
    const QHash<QString, QString> hoofdgroepen =
        LeesTeksten(ArtikelGroepenTable, QStringLiteral("Kode"), QStringLiteral("ProduktieGroepKode"));
    omzetPerGroep(
        TempSubGrpTable, {QStringLiteral("HoofdGroep"), QStringLiteral("SubGroep")},
        [&hoofdgroepen](const TPassArtikel& a) {
            // Such sales go under main group 19, subgroup 750, so that the groups still add up to
            // the full turnover.
            if (!a.Bestaat)
                return QVariantList{kHoofdgroepOnbekend, kSubgroepZonderArtikel};
            // A subgroup that is not in the look-up keeps its own code and moves under main group
            // 19.
            const auto hoofd = hoofdgroepen.constFind(a.Artikelgroepkode);
            return QVariantList{hoofd != hoofdgroepen.constEnd() ? *hoofd : kHoofdgroepOnbekend, a.Artikelgroepkode};
        },
        [this] { toonMetTabellen<TOmzetKassaSubGroepQuickReport>(*this); });
}

// Two walks: the payment rows are summed per method into TempAfrTable, then WinkelTotalenBerekenen
// goes through the PLU rows. TotaalOmzet and the VAT therefore come from the sales and not from
// the amounts paid.
void TOmzettenForm::AfdrukkenPerBetaalwijze() {
    TPass pass;
    pass.BtwTotalen = true;
    pass.Vul = [this] {
        TempAfrTable.open();
        {
            // The inner block closes the work table before the second walk, which does not use it.
            const auto sluiten = qScopeGuard([this] { TempAfrTable.close(); });
            TWerkTabelTeller werk(TempAfrTable, {QStringLiteral("AfrekenWijze")},
                                  {{QStringLiteral("Bedrag"), Som::Vast}, {QStringLiteral("Aantal"), Som::Vast}},
                                  Werkwijze == TWerkwijze::PerRij);
            pel::db::Field *wijze = nullptr, *bedrag = nullptr, *aantal = nullptr;
            LoopDagTabel(KasDgAfrTable, [&] {
                // One test is enough for the three pointers, since they are set together at the
                // first row.
                if (!wijze) {
                    wijze = &KasDgAfrTable.fieldByName(QStringLiteral("AfrekenWijze"));
                    bedrag = &KasDgAfrTable.fieldByName(QStringLiteral("Bedrag"));
                    aantal = &KasDgAfrTable.fieldByName(QStringLiteral("Aantal"));
                }
                werk.Tel(wijze->asInteger(), {bedrag->asFloat(), aantal->asFloat()});
            });
            werk.Schrijf();
        }
        WinkelTotalenBerekenen();
        return true;
    };
    pass.Rapport = [this] { toonMetTabellen<TOmzetKassaAfrekenWijzeQuickReport>(*this); };
    VoerPassUit(pass);
}

// The rows per BedNr hold no PLU, so the pass loads no articles and makes no VAT split. The five
// VAT totals are therefore not filled by this pass.
void TOmzettenForm::AfdrukkenPerBediende() {
    TPass pass;
    pass.Artikelen = false;
    pass.Vul = [this] {
        TempBedTable.open();
        const auto sluiten = qScopeGuard([this] { TempBedTable.close(); });
        TWerkTabelTeller werk(TempBedTable, {QStringLiteral("BedNr")},
                              {{QStringLiteral("Omzet"), Som::Vast},
                               {QStringLiteral("Gewicht"), Som::Drijvend},
                               {QStringLiteral("Stuks"), Som::Vast},
                               {QStringLiteral("Klanten"), Som::Vast}},
                              Werkwijze == TWerkwijze::PerRij);
        std::optional<TDagCijferVelden> v;
        pel::db::Field* bediende = nullptr;
        LoopDagTabel(KasDgBedTable, [&] {
            if (!v) {
                v.emplace(KasDgBedTable);
                bediende = &KasDgBedTable.fieldByName(QStringLiteral("BedNr"));
            }
            werk.Tel(bediende->asInteger(),
                     {v->Omzet.asFloat(), v->Gewicht.asFloat(), v->Stuks.asFloat(), v->OmzetKlanten.asFloat()});
        });
        werk.Schrijf();
        OverzichtTotalen.TotaalOmzet = WerkTabelTotaal(TempBedTable, QStringLiteral("Omzet"));
        return true;
    };
    pass.Rapport = [this] { toonMetTabellen<TOmzetKassaBediendeQuickReport>(*this); };
    VoerPassUit(pass);
}

// Sums into fixed arrays per hour instead of a work table, and the report reads them from the
// window. Hours without rows stay at 0.
void TOmzettenForm::AfdrukkenPerUur() {
    TPass pass;
    pass.Artikelen = false;
    pass.Vul = [this] {
        // The arrays keep the figures of an earlier run; clearing them first means that none of
        // those remain if the walk throws.
        for (auto* uren : {&UurOmzet, &UurGewicht, &UurStuks, &UurKlanten})
            uren->fill(0);
        std::array<qint64, kUren> omzet{}, stuks{}, klanten{};
        std::array<double, kUren> gewicht{};
        std::optional<TDagCijferVelden> v;
        pel::db::Field* uur = nullptr;
        LoopDagTabel(KasDgUurTable, [&] {
            if (!v) {
                v.emplace(KasDgUurTable);
                uur = &KasDgUurTable.fieldByName(QStringLiteral("Uur"));
            }
            // A row of an hour outside 1 to 24 belongs to no hour and counts nowhere.
            const qint64 h = uur->asInteger();
            if (h < 1 || h > qint64(kUren))
                return;
            // Hour 1 goes to slot 0 and hour 24 to slot 23.
            const std::size_t i = std::size_t(h - 1);
            omzet[i] += SomEenheden(v->Omzet.asFloat());
            gewicht[i] += v->Gewicht.asFloat();
            stuks[i] += SomEenheden(v->Stuks.asFloat());
            klanten[i] += SomEenheden(v->OmzetKlanten.asFloat());
        });
        qint64 totaal = 0;
        for (std::size_t i = 0; i < kUren; ++i) {
            UurOmzet[i] = UitSomEenheden(omzet[i]);
            UurGewicht[i] = gewicht[i];
            UurStuks[i] = UitSomEenheden(stuks[i]);
            UurKlanten[i] = UitSomEenheden(klanten[i]);
            // Added from the whole units, before conversion, so the total is exactly the sum of
            // the hours shown.
            totaal += omzet[i];
        }
        OverzichtTotalen.TotaalOmzet = UitSomEenheden(totaal);
        return true;
    };
    pass.Rapport = [this] {
        TOmzetKassaUurQuickReport rapport(*this);
        ToonRapport(rapport.QuickRep);
    };
    VoerPassUit(pass);
}
