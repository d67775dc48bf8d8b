/*
 * Lets the user browse stored receipts: a grid of headers, and below it the lines of the header
 * under the cursor. Creating the form sets up and opens five read-only tables, links the lines to
 * the headers and arranges the columns of both grids. After that the search button, the option
 * buttons and activation of the form all end in FilterenUitvoeren, which turns the date and the
 * ticked options into one filter on the header table. The line table follows through its master
 * link and is never filtered itself. Once the tables are closed, a late filter request does
 * nothing.
 */
#include "import/raadplegenkassabonnen.h"

#include "core/hoofddatamodule.h"
#include "core/periodeselectie.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dbnavigator.h"
#include "platform/widgets/formbuilder.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both grids are for looking only, with the whole row selected, so that the cursor marks a receipt
// or a line rather than a single cell.
pel::ui::DBGrid* raster(QWidget* ouder, const char* naam) {
    auto* grid = pel::ui::makeNamed<pel::ui::DBGrid>(ouder, naam);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    return grid;
}

// The fields of a table with their column titles and formats, in the order of the grid.
struct Kolom {
    // Either a field of the table or the name of a computed column that FormCreate adds to the
    // grid; it must match that name exactly, since the same list also gives the column order.
    const char* veld;
    const char* titel;
    // Null leaves the display format of the field as it is.
    const char* formaat;
};

// Sets titles and formats on the fields themselves. For a column that is not a field, such as
// KlantNaam, the title in the list has no effect here; the one given to lookupColumn in FormCreate
// counts.
void zetKolommen(pel::db::Table& tabel, std::initializer_list<Kolom> kolommen) {
    for (const Kolom& k : kolommen) {
        pel::db::Field* veld = tabel.findField(QString::fromLatin1(k.veld));
        if (!veld)
            continue; // a looked-up column
        veld->setDisplayLabel(QString::fromLatin1(k.titel));
        if (k.formaat)
            veld->setDisplayFormat(QString::fromLatin1(k.formaat));
    }
}

QStringList namen(std::initializer_list<Kolom> kolommen) {
    QStringList r;
    for (const Kolom& k : kolommen)
        r << QString::fromLatin1(k.veld);
    return r;
}

// The array behind a named initializer_list lives as long as the list, here until the program
// ends, so passing the list by value to the helpers is fine. The order of the entries is the order
// of the columns on screen.
const std::initializer_list<Kolom> kHoofdKolommen{
    {"Datum", "datum", nullptr},          {"Tijd", "tijd", nullptr},
    {"SchaalNr", "schaal", nullptr},      {"Bonnr", "bonnr", nullptr},
    {"Bediende", "bednr.", nullptr},      {"BediendeNaam", "Bediende", nullptr},
    {"KlantNr", "klantnr", nullptr},      {"KlantNaam", "naam klant", nullptr},
    {"TotaalBedrag", "Totaal", "0.00"},   {"Kontant", "Kontant", "0.00"},
    {"NietKontant", "Niet-kont", "0.00"}, {"ZegelAantal", "Punten", nullptr},
    {"ZegelBedrag", "Puntenbdr", "0.00"}, {"Korting", "Korting", "0.00"},
    {"Status", "Status", nullptr},        {"StatusVlaggen", "Soort correctie", nullptr},
};

const std::initializer_list<Kolom> kRegelKolommen{
    {"Datum", "datum", nullptr},        {"Tijd", "tijd", nullptr},
    {"BonNr", "bonnummer", nullptr},    {"RegelNr", "regelnr", nullptr},
    {"PluNr", "plunummer", nullptr},    {"PluOmschrijving", "omschrijving", nullptr},
    {"Stuks", "aantal", nullptr},       {"Gewicht", "gewicht", "0.000"},
    {"Omzet", "omzet", "0.00"},         {"StatusVlaggen", "Soort correctie", nullptr},
};

} // namespace

TRaaplegenKassaBonnenForm::TRaaplegenKassaBonnenForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("RaaplegenKassaBonnenForm"));
    setWindowTitle(QStringLiteral("Raadplegen kassabonnen"));
    // The data sources come first because the navigator below, and later the grids, are attached
    // to them.
    KasBnHfdDS = new pel::ui::DataSource(&KasBnHfdTable, this);
    KasBnRglDS = new pel::ui::DataSource(&KasBnRglTable, this);

    auto* boven = new QWidget(this);
    boven->setObjectName(QStringLiteral("BovenPanel"));
    auto* vanaf = new QLabel(QStringLiteral("Vanaf"), boven);
    DatumEdit = new pel::ui::DateEdit(boven);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDialogTitle(QStringLiteral("Selecteer een datum"));
    vanaf->setBuddy(DatumEdit);
    ZoekenBitBtn = pel::ui::makeButton(boven, "ZoekenBitBtn", QStringLiteral("&Selecteren"));
    ZoekenBitBtn->setToolTip(QStringLiteral("Zoeken"));
    BonHoofdDBNavigator = new pel::ui::DBNavigator(boven);
    BonHoofdDBNavigator->setObjectName(QStringLiteral("BonHoofdDBNavigator"));
    BonHoofdDBNavigator->setVisibleButtons({pel::ui::DBNavigator::nbFirst, pel::ui::DBNavigator::nbPrior,
                                            pel::ui::DBNavigator::nbNext, pel::ui::DBNavigator::nbLast});
    BonHoofdDBNavigator->setDataSource(KasBnHfdDS);
    // The top panel's two buttons are one group of their own, the box "Opties" another.
    auto* soort = new QWidget(boven);
    soort->setObjectName(QStringLiteral("SoortPanel"));
    // Qt makes radio buttons exclusive among those with the same parent. With these two under
    // their own panel, a choice here can be combined with one from the box of options, for
    // instance invoices with a discount only.
    AlleRadioButton =
        pel::ui::makeNamed<QRadioButton>(soort, "AlleRadioButton", QStringLiteral("Alle bonnen"));
    FacturenRadioButton =
        pel::ui::makeNamed<QRadioButton>(soort, "FacturenRadioButton", QStringLiteral("Alleen facturen"));
    auto* soortLayout = new QVBoxLayout(soort);
    soortLayout->setContentsMargins(0, 0, 0, 0);
    soortLayout->addWidget(AlleRadioButton);
    soortLayout->addWidget(FacturenRadioButton);
    OptiesGroupBox = new QGroupBox(QStringLiteral("Opties"), boven);
    OptiesGroupBox->setObjectName(QStringLiteral("OptiesGroupBox"));
    NietKontantRadioButton = pel::ui::makeNamed<QRadioButton>(OptiesGroupBox, "NietKontantRadioButton",
                                                              QStringLiteral("Alleen niet-kontant"));
    KortingRadioButton = pel::ui::makeNamed<QRadioButton>(OptiesGroupBox, "KortingRadioButton",
                                                          QStringLiteral("Alleen korting"));
    CorrectiesRadioButton = pel::ui::makeNamed<QRadioButton>(OptiesGroupBox, "CorrectiesRadioButton",
                                                             QStringLiteral("Alleen correcties"));
    AlleBonnenRadioButton = pel::ui::makeNamed<QRadioButton>(OptiesGroupBox, "AlleBonnenRadioButton",
                                                             QStringLiteral("Alle bonnen"));
    // The four options two by two, so that the top panel fits a screen 800 wide.
    auto* opties = new QGridLayout(OptiesGroupBox);
    opties->setContentsMargins(6, 2, 6, 2);
    opties->setVerticalSpacing(0);
    opties->addWidget(NietKontantRadioButton, 0, 0);
    opties->addWidget(KortingRadioButton, 1, 0);
    opties->addWidget(CorrectiesRadioButton, 0, 1);
    opties->addWidget(AlleBonnenRadioButton, 1, 1);
    AfsluitenBitBtn = pel::ui::makeButton(boven, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* bovenLayout = new QHBoxLayout(boven);
    bovenLayout->setContentsMargins(0, 0, 0, 0);
    auto* datumRij = new QHBoxLayout;
    datumRij->addWidget(vanaf);
    datumRij->addWidget(DatumEdit);
    datumRij->addWidget(ZoekenBitBtn);
    auto* bladerRij = new QHBoxLayout;
    bladerRij->addWidget(BonHoofdDBNavigator);
    bladerRij->addStretch(1);
    bladerRij->addWidget(AfsluitenBitBtn);
    auto* links = new QVBoxLayout;
    links->addLayout(datumRij);
    links->addLayout(bladerRij);
    bovenLayout->addLayout(links);
    bovenLayout->addWidget(soort);
    bovenLayout->addWidget(OptiesGroupBox);
    bovenLayout->addStretch(1);

    BonHoofdGroupBox = new QGroupBox(QStringLiteral("Bonhoofd"), this);
    BonHoofdGroupBox->setObjectName(QStringLiteral("BonHoofdGroupBox"));
    BonHoofdDBGrid = raster(BonHoofdGroupBox, "BonHoofdDBGrid");
    (new QVBoxLayout(BonHoofdGroupBox))->addWidget(BonHoofdDBGrid);
    BonRegelsGroupBox = new QGroupBox(QStringLiteral("Bonregels"), this);
    BonRegelsGroupBox->setObjectName(QStringLiteral("BonRegelsGroupBox"));
    BonRegelsDBGrid = raster(BonRegelsGroupBox, "BonRegelsDBGrid");
    (new QVBoxLayout(BonRegelsGroupBox))->addWidget(BonRegelsDBGrid);

    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(boven);
    hoofd->addWidget(BonHoofdGroupBox, 3);
    hoofd->addWidget(BonRegelsGroupBox, 2);
    pel::ui::resizeWithinScreen(*this, QSize(1000, 640));
    pel::ui::centreOnScreen(*this);

    KoppelDatumEdit(*DatumEdit);
    connect(ZoekenBitBtn, &QPushButton::clicked, this, &TRaaplegenKassaBonnenForm::ZoekenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TRaaplegenKassaBonnenForm::AfsluitenBitBtnClick);
    const std::pair<QRadioButton*, void (TRaaplegenKassaBonnenForm::*)()> knoppen[] = {
        {AlleRadioButton, &TRaaplegenKassaBonnenForm::AlleRadioButtonClick},
        {FacturenRadioButton, &TRaaplegenKassaBonnenForm::FacturenRadioButtonClick},
        {NietKontantRadioButton, &TRaaplegenKassaBonnenForm::NietKontantRadioButtonClick},
        {KortingRadioButton, &TRaaplegenKassaBonnenForm::KortingRadioButtonClick},
        {CorrectiesRadioButton, &TRaaplegenKassaBonnenForm::CorrectiesRadioButtonClick},
        {AlleBonnenRadioButton, &TRaaplegenKassaBonnenForm::AlleBonnenRadioButtonClick},
    };
    // The signal is clicked and not toggled: setChecked in FormCreate then starts no filtering,
    // and a change of choice filters once instead of once for the button going off and once for
    // the one going on.
    for (auto [knop, handler] : knoppen)
        connect(knop, &QRadioButton::clicked, this, handler);
    // Comes last, because FormCreate works on the date edit, the buttons and the grids made above.
    ensureCreated();
}

TRaaplegenKassaBonnenForm::~TRaaplegenKassaBonnenForm() = default;

void TRaaplegenKassaBonnenForm::FormCreate() {
    DatumEdit->setDate(QDate(pel::ui::today().year(), 1, 1)); // "01-01-" and this year
    // None of the four buttons in the box of options is ticked at the start. FilterTekst treats
    // that the same as "Alle bonnen": no extra condition.
    AlleRadioButton->setChecked(true);
    // The order matters for opening: the lookup tables first, then the headers, then the lines
    // that depend on them.
    const std::pair<pel::db::Table*, const char*> tabellen[] = {{&BediendeTable, "Bediende.db"},
                                                                {&DebiteurTable, "Debavl.db"},
                                                                {&ArtTable, "Art.DB"},
                                                                {&KasBnHfdTable, "KasBnHfd.db"},
                                                                {&KasBnRglTable, "KasBnRgl.db"}};
    for (auto [tabel, naam] : tabellen) {
        tabel->setSession(&HoofdDataModule->RuvoSession);
        tabel->setDatabaseName(QStringLiteral("RuvoDatabase"));
        tabel->setTableName(QString::fromLatin1(naam));
        tabel->setReadOnly(true);
    }
    // The lines of the current header: the line table's key begins with the header's key.
    KasBnRglTable.setMasterSource(&KasBnHfdTable, QStringLiteral("Datum;Tijd;SchaalNr;Bonnr"));
    // A second loop, so that the line table is already linked to the headers when it opens.
    // Setting the tables up and opening them in one pass would open it before the link exists.
    for (auto [tabel, naam] : tabellen)
        tabel->open();
    zetKolommen(KasBnHfdTable, kHoofdKolommen);
    zetKolommen(KasBnRglTable, kRegelKolommen);

    // Shows a name where the receipt stores only a number: the value of Bediende is looked up in
    // Nummer of the clerk table and Naam is shown. The two lookups below work the same way for
    // customers and articles.
    BonHoofdDBGrid->addComputedColumn(QStringLiteral("BediendeNaam"),
                                      pel::ui::lookupColumn(QStringLiteral("Bediende"), QStringLiteral("Bediende"),
                                                            &BediendeTable, QStringLiteral("Nummer"),
                                                            QStringLiteral("Naam"), 30));
    BonHoofdDBGrid->addComputedColumn(QStringLiteral("KlantNaam"),
                                      pel::ui::lookupColumn(QStringLiteral("naam klant"), QStringLiteral("KlantNr"),
                                                            &DebiteurTable, QStringLiteral("DebiteurNummer"),
                                                            QStringLiteral("DebiteurNaam"), 30));
    BonRegelsDBGrid->addComputedColumn(QStringLiteral("PluOmschrijving"),
                                       pel::ui::lookupColumn(QStringLiteral("omschrijving"), QStringLiteral("PluNr"),
                                                             &ArtTable, QStringLiteral("Kode"),
                                                             QStringLiteral("Omschrijving"), 30));
    // Done after the computed columns are added, as the lists name those too; the data sources
    // follow when the layout is complete.
    BonHoofdDBGrid->setColumnOrder(namen(kHoofdKolommen));
    BonRegelsDBGrid->setColumnOrder(namen(kRegelKolommen));
    BonHoofdDBGrid->setDataSource(KasBnHfdDS);
    BonRegelsDBGrid->setDataSource(KasBnRglDS);
}

// Applies the selection when the form becomes active, which also gives the first listing. Coming
// back to the form therefore puts the cursor on the first receipt again.
void TRaaplegenKassaBonnenForm::FormActivate() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::FormClose(pel::ui::CloseAction& action) {
    sluitTabellen();
    action = pel::ui::CloseAction::caFree;
}

// The lines are closed before the headers that steer them, and the lookup tables last. The exit
// button runs this before Close(), and FormClose runs it again, so it has to cope with tables that
// are closed already.
void TRaaplegenKassaBonnenForm::sluitTabellen() {
    for (pel::db::Table* t : {&KasBnRglTable, &KasBnHfdTable, &BediendeTable, &DebiteurTable, &ArtTable})
        t->close();
}

void TRaaplegenKassaBonnenForm::AfsluitenBitBtnClick() {
    sluitTabellen();
    Close();
}

void TRaaplegenKassaBonnenForm::ZoekenBitBtnClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::AlleRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::FacturenRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::NietKontantRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::KortingRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::CorrectiesRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::AlleBonnenRadioButtonClick() {
    FilterenUitvoeren();
}

void TRaaplegenKassaBonnenForm::DatumEditEnter() {
    DatumEdit->selectAll();
}

// The leading colons are needed: without them the name finds this method itself, which takes no
// argument, instead of the free function shared with other date edits.
void TRaaplegenKassaBonnenForm::DatumEditExit() {
    ::DatumEditExit(*DatumEdit);
}

// Builds the conditions from the date and at most one choice per group. For 5 March 2024 with
// invoices and discount ticked the result is "Datum >= 05-03-2024 AND KlantNr > 0 AND Korting >
// 0".
QString TRaaplegenKassaBonnenForm::FilterTekst(const QDate& vanaf) const {
    // Headers are read on Datum first: the date leads the key, so the engine seeks to it.
    QString filter = QStringLiteral("Datum >= ") + vanaf.toString(QStringLiteral("dd-MM-yyyy"));
    // A receipt without a customer has 0 here; LeesTecBonnen, for one, stores each new header with
    // KlantNr 0 until a customer line fills it in.
    if (FacturenRadioButton->isChecked())
        filter += QStringLiteral(" AND KlantNr > 0");
    // The buttons exclude each other, so one branch at most applies. The amounts must be above
    // zero: a receipt with a negative NietKontant or Korting drops out, just like one with 0.
    if (NietKontantRadioButton->isChecked())
        filter += QStringLiteral(" AND NietKontant > 0");
    else if (KortingRadioButton->isChecked())
        filter += QStringLiteral(" AND Korting > 0");
    else if (CorrectiesRadioButton->isChecked())
        filter += QStringLiteral(" AND StatusVlaggen <> ''");
    return filter;
}

void TRaaplegenKassaBonnenForm::FilterenUitvoeren() {
    // Guards against a request that arrives when the tables are not open, such as after the exit
    // button has closed them.
    if (!KasBnHfdTable.active())
        return;
    const QDate vanaf = DatumEdit->date();
    if (!vanaf.isValid())
        return; // "Datum niet juist" was said when the edit was left; the rows shown stay
    // The filter text is replaced as a whole, so no condition of an earlier choice lingers. Going
    // to the first row then gives a defined current header, and with it the lines shown below.
    KasBnHfdTable.setFilter(FilterTekst(vanaf));
    KasBnHfdTable.setFiltered(true);
    KasBnHfdTable.first();
    // The arrow keys walk through the receipts at once, whichever button or edit had the focus
    // before.
    BonHoofdDBGrid->setFocus(Qt::OtherFocusReason);
}
