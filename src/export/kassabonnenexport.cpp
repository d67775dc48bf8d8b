/*
 * Writes the receipt lines of a chosen period to a CSV file, one text line per record of
 * KasBnRglTable. A click on the export button checks the period, loads the till groups and
 * articles into memory, then walks the days and calls SchrijfBestand for each line. That method
 * takes its fields from velden_ and its article from artikelen_, and both are filled only inside a
 * running export. loopt_ marks that run: while it is set, a second click does nothing and the
 * window refuses to close. Scope guards undo this state on success and on an exception.
 */
#include "export/kassabonnenexport.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "core/opstart.h"
#include "core/programmainstellingen.h"
#include "platform/system/inifile.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"
#include "platform/widgets/hourglass.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>

// The names stand in the order in which SchrijfBestand joins the values, so a column added or
// moved here has to change there too. The closing ';' matches the one after each line's last
// value.
const QString TExporterenImporterenKassabonnenForm::kKopRegel =
    QStringLiteral("Datum;Tijd;Schaal;Bonnr;Plunr;Omschrijving;Omzet;Gewicht;Stuks;Status;Kassagroep;");

// The fields of a receipt line, looked up once for an export.
struct TExporterenImporterenKassabonnenForm::Velden {
    explicit Velden(pel::db::Table& t)
        : Datum(t.fieldByName(QStringLiteral("Datum"))), Tijd(t.fieldByName(QStringLiteral("Tijd"))),
          SchaalNr(t.fieldByName(QStringLiteral("SchaalNr"))), BonNr(t.fieldByName(QStringLiteral("BonNr"))),
          PluNr(t.fieldByName(QStringLiteral("PluNr"))), Omzet(t.fieldByName(QStringLiteral("Omzet"))),
          Gewicht(t.fieldByName(QStringLiteral("Gewicht"))), Stuks(t.fieldByName(QStringLiteral("Stuks"))),
          StatusVlaggen(t.fieldByName(QStringLiteral("StatusVlaggen"))) {}
    pel::db::Field &Datum, &Tijd, &SchaalNr, &BonNr, &PluNr, &Omzet, &Gewicht, &Stuks, &StatusVlaggen;
};

TExporterenImporterenKassabonnenForm::TExporterenImporterenKassabonnenForm(QWidget* parent)
    : pel::ui::Form(parent) {
    setObjectName(QStringLiteral("ExporterenImporterenKassabonnenForm"));
    setWindowTitle(QStringLiteral("Exporteren / Importeren kassabonnen"));
    KeyPreview = true;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    Periode = PeriodeSelectie::InGroupBox(*this, "PeriodeGroupBox", QStringLiteral("Periode"),
                                          {.DatumFocusToegestaan = [] { return !Automatisch(); }});
    PeriodeGroupBox = Periode->Box;
    ExporterenBitBtn = pel::ui::makeButton(this, "ExporterenBitBtn", QStringLiteral("&Exporteren"));
    AfsluitenBitBtn = pel::ui::makeButton(this, "AfsluitenBitBtn", QStringLiteral("&Afsluiten"));
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(PeriodeGroupBox);
    hoofd->addLayout(pel::ui::buttonRow({ExporterenBitBtn}, {AfsluitenBitBtn}));
    hoofd->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    pel::ui::centreOnScreen(*this);

    connect(ExporterenBitBtn, &QPushButton::clicked, this,
            &TExporterenImporterenKassabonnenForm::ExporterenBitBtnClick);
    connect(AfsluitenBitBtn, &QPushButton::clicked, this,
            &TExporterenImporterenKassabonnenForm::AfsluitenBitBtnClick);
    ensureCreated();
}

bool TExporterenImporterenKassabonnenForm::Automatisch() {
    return AutomatischOphalen && !HandmatigeActie;
}

void TExporterenImporterenKassabonnenForm::FormCreate() {
    for (pel::db::Table* t : {&KasBnRglTable, &ArtTable, &ArtikelgroepkassaTable}) {
        t->setSession(&HoofdDataModule->RuvoSession);
        t->setDatabase(&HoofdDataModule->RuvoDatabase);
    }
    KasBnRglTable.setTableName(QStringLiteral("KasBnRgl.db"));
    ArtTable.setTableName(QStringLiteral("art.DB"));
    ArtTable.setIndexFieldNames(QStringLiteral("Kode"));
    ArtikelgroepkassaTable.setTableName(QStringLiteral("ArtGpnK.db"));
    ArtikelgroepkassaTable.setIndexFieldNames(QStringLiteral("Kode"));
}

void TExporterenImporterenKassabonnenForm::FormActivate() {
    Periode->FormActivate();
}

void TExporterenImporterenKassabonnenForm::FormKeyDown(QKeyEvent* event) {
    Periode->FormKeyDown(event);
}

// Closing in mid-export would close the tables under the running loop and free the form whose
// members it still uses.
void TExporterenImporterenKassabonnenForm::FormCloseQuery(bool& canClose) {
    if (loopt_)
        canClose = false;
}

void TExporterenImporterenKassabonnenForm::FormClose(pel::ui::CloseAction& action) {
    for (pel::db::Table* t : {&KasBnRglTable, &ArtTable, &ArtikelgroepkassaTable})
        if (t->active())
            t->close();
    action = pel::ui::CloseAction::caFree;
}

void TExporterenImporterenKassabonnenForm::AfsluitenBitBtnClick() {
    Close();
}

// For map "C:\" and 5 March 2024 the result is C:\\Kassabonnen20240305.csv: the separator is added
// whether or not map already ends in one.
QString TExporterenImporterenKassabonnenForm::BestandsNaam(const QString& map, const QDate& dag) {
    return map + QStringLiteral("\\Kassabonnen") + pel::text::formatDate(QStringLiteral("yyyymmdd"), dag) +
           QStringLiteral(".csv");
}

bool TExporterenImporterenKassabonnenForm::datumsLezen() {
    QList<pel::ui::DateEdit*> edits;
    // Only the edits that belong to the chosen kind are tested. For any other kind the list stays
    // empty and the result is true.
    if (Periode->Soort() == PeriodeSoort::Datum)
        edits = {Periode->DatumEdit};
    else if (Periode->Soort() == PeriodeSoort::Van)
        edits = {Periode->VanDatumEdit, Periode->TotEnMetDatumEdit};
    for (pel::ui::DateEdit* e : edits)
        if (!e->date().isValid()) {
            pel::ui::dialogs().error(kDatumNietJuist);
            e->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

void TExporterenImporterenKassabonnenForm::ExporterenBitBtnClick() {
    if (loopt_)
        return;
    // Read at each click, so a folder changed in the file counts from the next export without
    // reopening the window.
    const pel::sys::IniFile ruvo(ProgrammaDirectory() + QStringLiteral("/Ruvo.ini"));
    const QString map =
        ruvo.readString(QStringLiteral("SORVAK"), QStringLiteral("PADKASSABONNEN"), QStringLiteral("C:\\"));
    if (!Periode->ControleerPeriode() || !datumsLezen())
        return;
    const TPeriode periode = Periode->Periode();
    // The day in the name is today's, not one from the period, so two exports on one day with
    // different periods get the same name and the later one replaces the earlier.
    const QString naam = BestandsNaam(map, pel::ui::today());
    {
        // The window keeps painting meanwhile; a second export or a close waits for its end.
        loopt_ = true;
        const pel::ui::HourglassCursor zandloper;
        // Declared before the writer and the guard that closes the tables, so it runs after both:
        // the window can close only once they are done. It also resets the flag if the file cannot
        // be created.
        const auto klaar = qScopeGuard([this] { loopt_ = false; });
        pel::text::TextFileWriter bestand(pel::sys::hostPath(KortPad(naam)));
        bestand.writeLine(kKopRegel);
        // artikel_ points into artikelen_ and velden_ to a local of this block, so both pointers
        // are cleared along with the data they refer to. Runs on an exception as well.
        const auto sluiten = qScopeGuard([this] {
            for (pel::db::Table* t : {&KasBnRglTable, &ArtTable, &ArtikelgroepkassaTable})
                if (t->active())
                    t->close();
            artikelen_.clear();
            groepen_.clear();
            artikel_ = nullptr;
            velden_ = nullptr;
        });
        ArtikelgroepkassaTable.open();
        pel::db::Field& kode = ArtikelgroepkassaTable.fieldByName(QStringLiteral("Kode"));
        pel::db::Field& omschrijving = ArtikelgroepkassaTable.fieldByName(QStringLiteral("Omschrijving"));
        // Rows without a Kode are left out. If a Kode occurs twice, the later description replaces
        // the earlier, as insert does in a QHash.
        for (ArtikelgroepkassaTable.first(); !ArtikelgroepkassaTable.eof(); ArtikelgroepkassaTable.next())
            if (!kode.isNull())
                groepen_.insert(int(kode.asInteger()), omschrijving.asString());
        ArtTable.open();
        artikelen_ = LeesArtikelen(ArtTable);
        regels_ = 0;
        // Filled at the first line, because nothing above opens KasBnRglTable; later lines reuse
        // it. A period without lines leaves it empty, and the file then holds just the header.
        std::optional<Velden> velden;
        LoopDagenVanPeriode(KasBnRglTable, periode, true, [&] {
            if (!velden)
                velden_ = &velden.emplace(KasBnRglTable);
            SchrijfBestand(bestand);
        });
        bestand.commit();
    }
    if (!Automatisch())
        pel::ui::dialogs().message(naam + QStringLiteral("  bestand is aangemaakt !"));
}

// Must run after artikel_ is set for the line. A group number absent from groepen_ gives an empty
// text, the default of QHash::value.
void TExporterenImporterenKassabonnenForm::ArtTableCalcFields() {
    ArtikelGroepOmschrijving.clear();
    if (artikel_)
        ArtikelGroepOmschrijving = groepen_.value(artikel_->ArtikelgroepKassa);
}

void TExporterenImporterenKassabonnenForm::SchrijfBestand(pel::text::TextFileWriter& bestand) {
    const Velden& v = *velden_;
    const int plu = int(v.PluNr.asInteger());
    // Null for a PLU without an article. The line is still written, with its number and with empty
    // description and group, so its turnover does not drop out of the file.
    artikel_ = artikelen_.Vind(plu);
    ArtTableCalcFields();
    const QChar s = u';';
    QString regel = pel::text::dateToStr(v.Datum.asDate()) + s + pel::text::timeToStr(v.Tijd.asTime()) + s +
                    QString::number(v.SchaalNr.asInteger()) + s + QString::number(v.BonNr.asInteger()) + s +
                    QString::number(plu) + s +
                    pel::text::csvField(artikel_ ? artikel_->Omschrijving : QString()) + s +
                    pel::text::formatFloat(QStringLiteral("0.00"), v.Omzet.asFloat()) + s +
                    pel::text::formatFloat(QStringLiteral("0.000"), v.Gewicht.asFloat()) + s +
                    pel::text::formatFloat(QStringLiteral("0"), v.Stuks.asFloat()) + s +
                    pel::text::csvField(v.StatusVlaggen.asString()) + s +
                    pel::text::csvField(ArtikelGroepOmschrijving) + s;
    bestand.writeLine(regel);
    // Raised after the write, so NaRegel gets 1 for the first line. An exception from NaRegel
    // leaves the export before the commit.
    ++regels_;
    if (NaRegel)
        NaRegel(regels_);
}
