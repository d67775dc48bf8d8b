/*
 * Takes articles off the tills by way of two windows that share the work table Tempart.db. The
 * first window creates the table, fills it with the articles that have ExportKassa set, and opens
 * the second one modally. There the user sorts and marks rows and confirms; a marked row then
 * becomes a line in DelArt.dat and leaves the work table, and its article loses ExportKassa where
 * art.DB accepts the change. Each window has its own table object on Tempart.db, so the first
 * closes its object before the second opens, and deletes the file after the second has closed.
 */
#include "export/verwijderenartikelen.h"

#include "core/hoofddatamodule.h"
#include "core/opstart.h"
#include "core/tabeldefinities.h"
#include "export/kassabibliotheek.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/system/paths.h"
#include "platform/text/textfile.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Only connects and names the table and leaves the opening to the caller, who can set a filter or
// create the file first. HoofdDataModule must exist by then.
void opBedrijf(pel::db::Table& t, const QString& naam) {
    t.setSession(&HoofdDataModule->RuvoSession);
    t.setDatabase(&HoofdDataModule->RuvoDatabase);
    t.setTableName(naam);
}

const QString kVerwijderen = QStringLiteral("Verwijderen");

} // namespace

// --- TArtProgressForm

TArtProgressForm::TArtProgressForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ArtProgressForm"));
    setWindowTitle(QStringLiteral("Opbouwen artikel bestand voor de kassa..."));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(ProgressBar1);
    resize(360, 70);
    pel::ui::centreOnScreen(*this);
    ensureCreated();
}

void TArtProgressForm::FormCreate() {
    opBedrijf(ArtikelTabel, QStringLiteral("art.DB"));
    // Set before the table is opened, so Opbouwen walks through exported articles only and needs
    // no test of its own.
    ArtikelTabel.setFilter(QStringLiteral("ExportKassa = True"));
    ArtikelTabel.setFiltered(true);
    ArtikelTabel.open();
    opBedrijf(KassaGroepTabel, QStringLiteral("ArtGpnK.db"));
    KassaGroepTabel.open();
    opBedrijf(TempartTabel, QStringLiteral("Tempart.db"));
    try {
        // A work table left by an earlier run goes first, so that the new one starts empty and has
        // the fields of the current definition.
        TempartTabel.deleteTable();
    } catch (const pel::db::EngineError&) {
        // none there yet
    }
    TempartTabel.fieldDefsForCreate() = *ZoekTabelDefinitie(TempartTabel.tableName());
    TempartTabel.createTable();
}

void TArtProgressForm::FormShow() {
    // The zero timer puts the filling off until the event loop runs again, so that the window can
    // appear before the long loop starts.
    if (!FOpgebouwd)
        QTimer::singleShot(0, this, &TArtProgressForm::Opbouwen);
}

void TArtProgressForm::Opbouwen() {
    if (FOpgebouwd)
        return;
    // Set before the first processEvents below: a second timer from a repeated FormShow then finds
    // the flag and returns, instead of adding all the articles again.
    FOpgebouwd = true;
    TempartTabel.open();
    ProgressBar1->setRange(0, int(ArtikelTabel.recordCount()));
    ProgressBar1->setValue(0);
    for (ArtikelTabel.first(); !ArtikelTabel.eof(); ArtikelTabel.next()) {
        const QVariant groep = ArtikelTabel.fieldValue(QStringLiteral("ArtikelgroepKassa"));
        TempartTabel.append();
        try {
            TempartTabel.fieldByName(QStringLiteral("Kode"))
                .setValue(ArtikelTabel.fieldValue(QStringLiteral("Kode")));
            TempartTabel.fieldByName(QStringLiteral("Omschrijving"))
                .setValue(ArtikelTabel.fieldValue(QStringLiteral("Omschrijving")));
            TempartTabel.fieldByName(QStringLiteral("Verkoopprijs"))
                .setValue(ArtikelTabel.fieldValue(QStringLiteral("Verkoopprijs")));
            TempartTabel.fieldByName(QStringLiteral("KassagroepKode")).setValue(groep);
            // An article without a till group skips the lookup and gets a null group name; its row
            // is still added.
            TempartTabel.fieldByName(QStringLiteral("OmschrijvingKassaGroep"))
                .setValue(groep.isNull() ? QVariant()
                                         : KassaGroepTabel.lookup(QStringLiteral("Kode"), {groep},
                                                                  QStringLiteral("Omschrijving")));
            TempartTabel.fieldByName(kVerwijderen).setValue(false);
            TempartTabel.post();
        } catch (const pel::db::EngineError&) {
            TempartTabel.cancel(); // a row that cannot be posted is left out
        }
        // Stands after the catch, so the bar also moves on for a row that was left out.
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // The loop keeps the main thread busy; without this the bar would not repaint until the
        // end.
        QCoreApplication::processEvents();
    }
    TempartTabel.close();
    // While this is set, FormClose only hides the window: Tempart.db stays in place, and so does
    // this form, which is the parent of the delete window. It is cleared after the modal call, so
    // that the Close below does the real clean-up.
    FVerwijderVensterOpen = true;
    auto* venster = new TDelArtKassaForm(this);
    venster->ShowModal();
    FVerwijderVensterOpen = false;
    Close();
}

void TArtProgressForm::FormClose(pel::ui::CloseAction& action) {
    if (FVerwijderVensterOpen) {
        action = pel::ui::CloseAction::caHide;
        return;
    }
    ArtikelTabel.close();
    KassaGroepTabel.close();
    TempartTabel.close();
    try {
        TempartTabel.deleteTable();
    } catch (const pel::db::EngineError&) {
        // gone already
    }
    action = pel::ui::CloseAction::caFree;
}

// --- TDelArtKassaForm

TDelArtKassaForm::TDelArtKassaForm(QWidget* parent) : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("DelArtKassaForm"));
    setWindowTitle(QStringLiteral("Verwijderen van artikelen uit de kassa..."));
    TempartDS = new pel::ui::DataSource(&TempartTabel, this);
    TempartDBGrid = new pel::ui::DBGrid(this);
    TempartDBGrid->setObjectName(QStringLiteral("TempartDBGrid"));
    TempartDBGrid->setDataSource(TempartDS);
    AllesSelecterenBitBtn =
        pel::ui::makeButton(this, "AllesSelecterenBitBtn", QStringLiteral("Alles selecteren"));
    SelectieOmkerenBitBtn =
        pel::ui::makeButton(this, "SelectieOmkerenBitBtn", QStringLiteral("Selectie omkeren"));
    KodeBitBtn = pel::ui::makeButton(this, "KodeBitBtn", QStringLiteral("Kode"));
    OmschrijvingBitBtn = pel::ui::makeButton(this, "OmschrijvingBitBtn", QStringLiteral("Omschrijving"));
    KassagroepBitBtn = pel::ui::makeButton(this, "KassagroepBitBtn", QStringLiteral("Kassagroep"));
    OmschrijvingKassagroepBitBtn =
        pel::ui::makeButton(this, "OmschrijvingKassagroepBitBtn", QStringLiteral("Omschrijving kassagroep"));
    VerwijderenBitBtn = pel::ui::makeButton(this, "VerwijderenBitBtn", QStringLiteral("Verwijderen"));
    AnnulerenBitBtn = pel::ui::makeButton(this, "AnnulerenBitBtn", QStringLiteral("Annuleren"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(pel::ui::buttonRow(
        {KodeBitBtn, OmschrijvingBitBtn, KassagroepBitBtn, OmschrijvingKassagroepBitBtn}, {}));
    hoofd->addWidget(TempartDBGrid, 1);
    hoofd->addLayout(pel::ui::buttonRow({AllesSelecterenBitBtn, SelectieOmkerenBitBtn, VerwijderenBitBtn},
                                        {AnnulerenBitBtn}));
    resize(640, 480);
    pel::ui::centreOnScreen(*this);
    connect(AllesSelecterenBitBtn, &QPushButton::clicked, this,
            &TDelArtKassaForm::AllesSelecterenBitBtnClick);
    connect(SelectieOmkerenBitBtn, &QPushButton::clicked, this,
            &TDelArtKassaForm::SelectieOmkerenBitBtnClick);
    connect(KodeBitBtn, &QPushButton::clicked, this, &TDelArtKassaForm::KodeBitBtnClick);
    connect(OmschrijvingBitBtn, &QPushButton::clicked, this, &TDelArtKassaForm::OmschrijvingBitBtnClick);
    connect(KassagroepBitBtn, &QPushButton::clicked, this, &TDelArtKassaForm::KassagroepBitBtnClick);
    connect(OmschrijvingKassagroepBitBtn, &QPushButton::clicked, this,
            &TDelArtKassaForm::OmschrijvingKassagroepBitBtnClick);
    connect(VerwijderenBitBtn, &QPushButton::clicked, this, &TDelArtKassaForm::VerwijderenBitBtnClick);
    connect(AnnulerenBitBtn, &QPushButton::clicked, this, [this] { Close(); });
    ensureCreated();
}

void TDelArtKassaForm::FormCreate() {
    // The leading :: is needed, because inside the class the plain name means the member, which
    // hides the function of the same name.
    BasisDirectory = ::BasisDirectory(HoofdDataModule->RuvoSession.config());
    opBedrijf(TempartTabel, QStringLiteral("Tempart.db"));
    TempartTabel.open();
}

void TDelArtKassaForm::FormClose(pel::ui::CloseAction& action) {
    // A row still being edited in the grid is dropped rather than posted, as closing this window
    // means the marks are no longer needed.
    if (TempartTabel.active() && TempartTabel.state() != pel::db::DataSetState::Browse)
        TempartTabel.cancel();
    // The table is a member and is destroyed before child objects such as this data source, so the
    // source has to let go of it first.
    TempartDS->setDataSet(nullptr);
    TempartTabel.close();
    action = pel::ui::CloseAction::caFree;
}

void TDelArtKassaForm::ZetMarkering(const std::function<bool(bool)>& nieuw) {
    if (TempartTabel.isEmpty())
        return;
    const pel::ui::HourglassCursor zandloper;
    const pel::db::Bookmark plaats = TempartTabel.bookmark();
    // Each mark is posted at once, so VerwijderenBitBtnClick can read it back from the table.
    // Inverting turns the marks yes, no, no into no, yes, yes; selecting everything ignores the
    // old value.
    for (TempartTabel.first(); !TempartTabel.eof(); TempartTabel.next()) {
        TempartTabel.edit();
        pel::db::Field& veld = TempartTabel.fieldByName(kVerwijderen);
        veld.setValue(nieuw(veld.asBoolean()));
        TempartTabel.post();
    }
    if (TempartTabel.bookmarkValid(plaats))
        TempartTabel.gotoBookmark(plaats);
}

void TDelArtKassaForm::AllesSelecterenBitBtnClick() {
    ZetMarkering([](bool) { return true; });
}

void TDelArtKassaForm::SelectieOmkerenBitBtnClick() {
    ZetMarkering([](bool oud) { return !oud; });
}

// Shared by the four sort buttons. Kode passes an empty name, which takes away the index another
// button has set.
void TDelArtKassaForm::Sorteer(const QString& index) {
    TempartTabel.setIndexName(index);
    TempartTabel.first();
}

void TDelArtKassaForm::KodeBitBtnClick() {
    Sorteer(QString());
}

void TDelArtKassaForm::OmschrijvingBitBtnClick() {
    Sorteer(QStringLiteral("Omschrijving"));
}

void TDelArtKassaForm::KassagroepBitBtnClick() {
    Sorteer(QStringLiteral("KassagroepKode"));
}

void TDelArtKassaForm::OmschrijvingKassagroepBitBtnClick() {
    Sorteer(QStringLiteral("OmschrijvingKassaGroep"));
}

void TDelArtKassaForm::VerwijderenBitBtnClick() {
    // The path is put together with backslashes and turned into a host path before the Qt file
    // classes see it.
    const QString bestand = pel::sys::hostPath(BasisDirectory + QStringLiteral("\\Kassa\\DelArt.dat"));
    QDir().mkpath(QFileInfo(bestand).absolutePath());
    // A separate table without the ExportKassa filter of the progress window, so clearing that
    // field does not make the record drop out of the view being edited.
    pel::db::Table artikelen;
    opBedrijf(artikelen, QStringLiteral("art.DB"));
    artikelen.open();
    pel::text::TextFileWriter uit(bestand);
    // Read before the loop, which deletes rows: when every row is marked the table ends up empty,
    // yet the closing line must still be written.
    const bool hadRijen = !TempartTabel.isEmpty();
    int gemarkeerd = 0;
    TempartTabel.first();
    while (!TempartTabel.eof()) {
        if (!TempartTabel.fieldByName(kVerwijderen).asBoolean()) {
            TempartTabel.next();
            continue;
        }
        ++gemarkeerd;
        const QVariant kode = TempartTabel.fieldValue(QStringLiteral("Kode"));
        // An article that is no longer in art.DB is passed over here, but its line for the tills
        // is still written below.
        if (artikelen.locate(QStringLiteral("Kode"), kode)) {
            try {
                artikelen.edit();
                artikelen.fieldByName(QStringLiteral("ExportKassa")).setValue(false);
                artikelen.post();
            } catch (const pel::db::EngineError&) {
                artikelen.cancel(); // refused: the article stays marked for the tills
            }
        }
        // Article 1234 gives the line "102,1234,".
        uit.writeLine(QStringLiteral("102,") + kode.toString() + u',');
        // There is no next() here, because the row after the deleted one becomes the current one
        // and stepping on would skip it. With A and C marked out of A, B, C: A is deleted, B is
        // current and stepped over, then C is deleted.
        TempartTabel.deleteRecord();
    }
    // Depends on rows, not on marks: rows without a single mark give a file with only "105", and
    // an empty work table gives an empty file.
    if (hadRijen)
        uit.writeLine(QStringLiteral("105"));
    // Completes the file before the upload window opens, which needs it whole.
    uit.commit();
    artikelen.close();
    // With nothing marked there is nothing to upload, and the window just closes.
    if (gemarkeerd > 0) {
        auto* kassas = new TGetKassaForm(this);
        kassas->ShowModal();
    }
    Close();
}
