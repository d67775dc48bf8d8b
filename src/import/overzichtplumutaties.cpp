/*
 * Lists the pending PLU changes on screen or on paper and empties the table that holds them. Both
 * report buttons go through one private method, which builds a fresh report object with its own
 * handle on ArtKassa.DB, opens it, runs it and closes it again. The clean-up uses the form's own,
 * unfiltered handle in a fixed order: ask, take the slot, start a transaction, delete, commit,
 * tell the user. The company name reaches the report through the global HuidigBedrijfNaam, which
 * is filled when the form is created.
 */
#include "import/overzichtplumutaties.h"

#include "core/bedrijven.h"
#include "core/communicatieslot.h"
#include "core/hoofddatamodule.h"
#include "core/login.h"
#include "core/printerkeuze.h"
#include "export/naarkassaartikelen.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/system/inifile.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

const QString TOverzichtPluMutatiesForm::kOpschonenVraag = QStringLiteral("Wilt u de plu-mutaties opschonen?");
const QString TOverzichtPluMutatiesForm::kOpgeschoond = QStringLiteral("Plu-mutaties zijn opgeschoond");

// The table is set up here but not opened: the caller opens ArtKassaTable before the report runs
// and closes it afterwards. The row source and both check boxes refer to this one member table and
// are declared after it, so they are destroyed before it.
TPluMutatiesQuickReport::TPluMutatiesQuickReport(QObject* eigenaar, pel::db::Session* sessie, const QString& database)
    : QObject(eigenaar) {
    setObjectName(QStringLiteral("PluMutatiesQuickReport"));
    // Without a session the table keeps the one it already has.
    if (sessie)
        ArtKassaTable.setSession(sessie);
    ArtKassaTable.setDatabaseName(database);
    ArtKassaTable.setTableName(QStringLiteral("ArtKassa.DB"));
    ArtKassaTable.setFilter(QStringLiteral("Exportkassa=True"));
    ArtKassaTable.setFiltered(true);

    auto& r = QuickRep;
    r.font = QFont(QStringLiteral("Arial"), 9);
    r.setRowSource(&rijen_);
    r.printerSetup = RapportPrinterInstellen;
    // The detail band below repeats these left edges and widths by hand, so a column has to be
    // moved in both places. The heading at 122 is 38 wide and covers two fields: Datum from 122 to
    // 142 and Tijd from 143 to 160.
    MaakPluLijstKader(r, {
                             {"KodeQRLabel", "Kode", 0, 18, true},
                             {"OmschrijvingQRLabel", "Omschrijving", 22, 70, false},
                             {"VerkoopprijsQRLabel", "Verkoopprijs", 94, 24, true},
                             {"GewijzigdQRLabel", "gewijzigd op", 122, 38, false},
                             {"NieuwQRLabel", "Nieuw", 162, 12, false},
                             {"ExportQRLabel", "Export", 176, 14, false},
                         });

    auto& regel = r.detail();
    regel.name = QStringLiteral("DetailBand");
    regel.height = 5;
    regel.addDataText(QStringLiteral("KodeQRDBText"), {0, 0, 18, 5}, QStringLiteral("Kode")).alignRight();
    regel.addDataText(QStringLiteral("OmschrijvingQRDBText"), {22, 0, 70, 5}, QStringLiteral("Omschrijving"));
    regel.addDataText(QStringLiteral("VerkoopprijsQRDBText"), {94, 0, 24, 5}, QStringLiteral("Verkoopprijs"),
                      QStringLiteral("0.00"))
        .alignRight();
    regel.addDataText(QStringLiteral("DatumQRDBText"), {122, 0, 20, 5}, QStringLiteral("Datum"),
                      QStringLiteral("dd/mm/yyyy"));
    regel.addDataText(QStringLiteral("TijdQRDBText"), {143, 0, 17, 5}, QStringLiteral("Tijd"),
                      QStringLiteral("hh:mm:ss"));
    nieuw_ = std::make_unique<TQRDBCheckBox>(regel, QStringLiteral("NieuwQRDBCheckBox"), QRectF(164, 0.5, 4, 4));
    nieuw_->DataSet = &ArtKassaTable;
    nieuw_->DataField = QStringLiteral("Nieuw");
    export_ = std::make_unique<TQRDBCheckBox>(regel, QStringLiteral("ExportKassaQRDBCheckBox"), QRectF(179, 0.5, 4, 4));
    export_->DataSet = &ArtKassaTable;
    export_->DataField = QStringLiteral("ExportKassa");

    // Filled in when the report starts rather than here, so the heading carries the company name
    // that is current at that moment.
    r.beforePrint = [this](pel::report::Report&) { QuickRepBeforePrint(); };
}

TPluMutatiesQuickReport::~TPluMutatiesQuickReport() = default;

void TPluMutatiesQuickReport::QuickRepBeforePrint() {
    QuickRep.element(QStringLiteral("BedrijfLabel")).text = HuidigBedrijfNaam;
}

TOverzichtPluMutatiesForm::TOverzichtPluMutatiesForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("OverzichtPluMutatiesForm"));
    setWindowTitle(QStringLiteral("Overzicht/opschonen plu-mutaties"));
    OptiesGroupBox = new QGroupBox(QStringLiteral("Opties"), this);
    OptiesGroupBox->setObjectName(QStringLiteral("OptiesGroupBox"));
    BeeldschermBitBtn = pel::ui::makeButton(OptiesGroupBox, "BeeldschermBitBtn", QStringLiteral("Beeld&scherm"));
    BeeldschermBitBtn->setDefault(true);
    PrinterBitBtn = pel::ui::makeButton(OptiesGroupBox, "PrinterBitBtn", QStringLiteral("&Printer"));
    AfsluitenBitBtn = pel::ui::makeButton(OptiesGroupBox, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* opties = new QHBoxLayout(OptiesGroupBox);
    for (QPushButton* b : {BeeldschermBitBtn, PrinterBitBtn, AfsluitenBitBtn})
        opties->addWidget(b);
    OpschonenGroupBox = new QGroupBox(QStringLiteral("Opschonen plu-mutaties"), this);
    OpschonenGroupBox->setObjectName(QStringLiteral("OpschonenGroupBox"));
    OpschonenBitBtn =
        pel::ui::makeButton(OpschonenGroupBox, "OpschonenBitBtn", QStringLiteral("&Opschonen Plu-mutaties"));
    (new QHBoxLayout(OpschonenGroupBox))->addWidget(OpschonenBitBtn);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(OptiesGroupBox);
    hoofd->addWidget(OpschonenGroupBox);
    pel::ui::centreOnScreen(*this);
    connect(BeeldschermBitBtn, &QPushButton::clicked, this, &TOverzichtPluMutatiesForm::BeeldschermBitBtnClick);
    connect(PrinterBitBtn, &QPushButton::clicked, this, &TOverzichtPluMutatiesForm::PrinterBitBtnClick);
    connect(OpschonenBitBtn, &QPushButton::clicked, this, &TOverzichtPluMutatiesForm::OpschonenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this, &TOverzichtPluMutatiesForm::AfsluitenBitBtnClick);
    ensureCreated();
}

void TOverzichtPluMutatiesForm::FormCreate() {
    HuidigBedrijfNaam = pel::sys::IniFile(KassaIniPad())
                            .readString(QStringLiteral("BEDRIJF"), QStringLiteral("BEDRIJFSNAAM"))
                            .trimmed();
    // Unlike the report's table this one gets no filter, so the clean-up also removes rows whose
    // ExportKassa is false, which the report does not list.
    ArtKassaTable.setSession(&HoofdDataModule->RuvoSession);
    ArtKassaTable.setDatabaseName(QStringLiteral("RuvoDatabase"));
    ArtKassaTable.setTableName(QStringLiteral("ArtKassa.DB"));
}

void TOverzichtPluMutatiesForm::FormClose(pel::ui::CloseAction& action) {
    ArtKassaTable.close();
    action = pel::ui::CloseAction::caFree;
}

void TOverzichtPluMutatiesForm::knoppen(bool aan) {
    for (QPushButton* b : {BeeldschermBitBtn, PrinterBitBtn, AfsluitenBitBtn, OpschonenBitBtn})
        b->setEnabled(aan);
}

// The locals are torn down in reverse order: the table is closed, the report object goes, and only
// then do the buttons come back, also when opening or printing throws. Until then no second report
// and no clean-up can be started from the form.
void TOverzichtPluMutatiesForm::rapport(bool afdrukken) {
    knoppen(false);
    const auto terug = qScopeGuard([this] { knoppen(true); });
    TPluMutatiesQuickReport rapport(this, &HoofdDataModule->RuvoSession, QStringLiteral("RuvoDatabase"));
    rapport.ArtKassaTable.open();
    const auto sluit = qScopeGuard([&] { rapport.ArtKassaTable.close(); });
    if (afdrukken)
        rapport.QuickRep.print();
    else
        rapport.QuickRep.preview(true, this);
}

void TOverzichtPluMutatiesForm::BeeldschermBitBtnClick() {
    rapport(false);
}

void TOverzichtPluMutatiesForm::PrinterBitBtnClick() {
    rapport(true);
}

void TOverzichtPluMutatiesForm::OpschonenBitBtnClick() {
    if (!pel::ui::dialogs().question(kOpschonenVraag, pel::ui::BoxIcon::Information))
        return;
    // Not while a PLU export sends the table, nor under a reading that may end in one.
    CommunicatieSlot slot;
    if (!slot.Neem())
        return;
    // Declared after slot, so the transaction ends before the slot object goes. An exception below
    // leaves the method before the commit and before the message of success.
    pel::db::Transaction groep(HoofdDataModule->RuvoSession, {ArtKassaTable.filePath()});
    ArtKassaTable.open();
    // Only a busy table leads to the second way; other errors leave the method. The loop there has
    // no next(), because a deletion makes the following row current: with rows 1, 2 and 3,
    // deleting 1 puts the cursor on 2, and deleting 3 brings eof.
    try {
        ArtKassaTable.emptyTable();
    } catch (const pel::db::TableBusy&) {
        // open on another screen or workstation: row by row, in the same group
        for (ArtKassaTable.first(); !ArtKassaTable.eof();)
            ArtKassaTable.deleteRecord();
    }
    ArtKassaTable.close();
    groep.commit();
    pel::ui::dialogs().message(kOpgeschoond);
}

void TOverzichtPluMutatiesForm::AfsluitenBitBtnClick() {
    Close();
}
