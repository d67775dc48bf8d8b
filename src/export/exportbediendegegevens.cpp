/*
 * Turns the clerk and LED-text tables into lines for MX100 and Mettler and prepares their sending.
 * Each TabelExport pairs two functions: Regels makes the lines of one row, and Zenden puts the
 * collected lines into files and sets the driver call. The shared window class picks the pair of
 * the till's make, walks the table with it in StapVoor and returns the filled step. VoorKassas has
 * to open the table before that walk, and NaKassas undoes what it did.
 */
#include "export/exportbediendegegevens.h"

#include "core/hoofddatamodule.h"
#include "export/kassamerken.h"
#include "export/mettlerzenden.h"
#include "export/uitwisseling.h"
#include "platform/db/field.h"

#include <QLineEdit>

namespace {

QString tekst(const pel::db::Table& t, const char* veld) {
    return t.fieldByName(QString::fromLatin1(veld)).asString();
}

qint64 heel(const pel::db::Table& t, const char* veld) {
    const pel::db::Field& f = t.fieldByName(QString::fromLatin1(veld));
    return f.isNull() ? 0 : f.asInteger();
}

} // namespace

// The two flags treat an empty field differently: only T sets the mode, while only N clears the
// active flag. Number 7, name "Jan", mode " t " and an empty Actief give "32,7,Jan,1,1,9".
QString BediendeRegelMx100(qint64 nummer, const QString& naam, const QString& mode, const QString& actief) {
    return Mx100Record({QStringLiteral("32"), QString::number(nummer), naam,
                        Vlag(mode.trimmed().toUpper() == QLatin1String("T")),
                        Vlag(actief.trimmed().toUpper() != QLatin1String("N")), QStringLiteral("9")},
                       false);
}

// Called once per row, so the fixed line is repeated before each text: three rows give six lines.
QStringList LichtkrantRegelsMx100(const QString& kode, const QString& omschrijving) {
    return {QStringLiteral("64,") + QString(32, QLatin1Char('1')) + QStringLiteral(",0,1"),
            Mx100Record({QStringLiteral("40"), kode, omschrijving}, false)};
}

// The text is converted before it is brought to its width, so the 100 columns are counted on the
// text as sent. The row's Kode is not part of the record.
QString MettlerLichtkrantRecord(const QString& omschrijving) {
    return MettlerRecord(213, QStringLiteral("0000000000") +
                                  VasteTekst(RecordTekst(kassamerk::Mettler(), omschrijving), 100));
}

namespace {

// The functions returned here run long after this call has ended, so they capture by copy; a
// reference to a parameter would dangle. The error text is ignored, as none of these rows is
// refused.
TabelExport mx100Export(std::function<QStringList(const pel::db::Table&)> regels, const QString& bestand,
                        const QString& naam, const QString& succes) {
    return {[regels](const pel::db::Table& rij, QString&) { return regels(rij); },
            [=](const QStringList& r, const DriverInstellingen&, KassaExportStap& stap) {
                // The name on disk and the name inside FileDef.ctl are separate parameters because
                // the clerk export spells them with different capitals.
                stap.bestanden = {{QStringLiteral("C:\\MX100\\") + bestand, r},
                                  {QStringLiteral("C:\\MX100\\FileDef.ctl"), Mx100FileDef(naam)}};
                stap.aanroep = Mx100GegevensAanroep(succes);
            }};
}

TabelExport mettlerExport(std::function<QString(const pel::db::Table&, QString&)> regel, const QString& bestand,
                          const QString& foutBestand) {
    // A row that sets the error text still returns its line; StapVoor throws the lines away in
    // that case.
    return {[regel](const pel::db::Table& rij, QString& fout) { return QStringList{regel(rij, fout)}; },
            [=](const QStringList& r, const DriverInstellingen& inst, KassaExportStap& stap) {
                stap.bestanden = {{QStringLiteral("C:\\Mettler\\") + bestand, r}};
                // The driver's path comes with each call instead of being captured, so the
                // settings of the run at hand count.
                stap.aanroep = MettlerAanroep(inst.MettlerDriverPad, bestand, foutBestand);
            }};
}

} // namespace

TabelExport BediendeExportMx100() {
    return mx100Export(
        [](const pel::db::Table& rij) {
            return QStringList{
                BediendeRegelMx100(heel(rij, "Nummer"), tekst(rij, "Naam"), tekst(rij, "Mode"), tekst(rij, "Actief"))};
        },
        QStringLiteral("bediende.prg"), QStringLiteral("Bediende.prg"),
        QStringLiteral("Bediende-mutaties naar de kassa verstuurd"));
}

TabelExport BediendeExportMettler() {
    return mettlerExport(
        [](const pel::db::Table& rij, QString& fout) {
            const qint64 nummer = heel(rij, "Nummer");
            // Clerk 999 passes and clerk 1000 gets the message. The record below is built all the
            // same but never leaves, since a filled error text stops the walk before Zenden.
            if (!MettlerNaamPast(nummer))
                fout = QStringLiteral(
                           "Bediende %1 (%2) past niet in het record van de weegschaal (nummer 0 tot en met 999)")
                           .arg(nummer)
                           .arg(tekst(rij, "Naam"));
            return MettlerNaamRecord(nummer, tekst(rij, "Naam"));
        },
        QStringLiteral("bediende.txt"), QStringLiteral("foutbed.txt"));
}

TabelExport LichtkrantExportMx100() {
    return mx100Export(
        [](const pel::db::Table& rij) { return LichtkrantRegelsMx100(tekst(rij, "Kode"), tekst(rij, "Omschrijving")); },
        QStringLiteral("lkrant.prg"), QStringLiteral("lkrant.prg"),
        QStringLiteral("Lichtkranten zijn naar de kassa verstuurd"));
}

TabelExport LichtkrantExportMettler() {
    return mettlerExport(
        [](const pel::db::Table& rij, QString&) { return MettlerLichtkrantRecord(tekst(rij, "Omschrijving")); },
        QStringLiteral("lkrant.txt"), QStringLiteral("foutlkrt.txt"));
}

// The description is copied because the derived classes pass a temporary, but the table is held by
// reference and must outlive the window. The derived constructors call ensureCreated themselves,
// once their own reference is set.
TBediendeLichtkrantExportForm::TBediendeLichtkrantExportForm(QWidget* parent, const Opzet& opzet,
                                                             pel::db::Table& tabel)
    : TKassaGegevensExportForm(parent, opzet.naam, opzet.titel, QString()), Tabel(tabel), opzet_(opzet) {
    Soort = opzet.soort;
    OpeningsRegel = opzet.openingsRegel;
    Bevestiging = opzet.bevestiging;
    Indelen(false);
}

void TBediendeLichtkrantExportForm::VoorKassas() {
    // The maintenance screen keeps the table open; opened here only when the window stands alone.
    geopend_ = !Tabel.active();
    if (geopend_)
        Tabel.open();
    // Keeps the grid from following every step of the walk. Each call needs its enableControls in
    // NaKassas, or the grid stays frozen.
    Tabel.disableControls();
}

void TBediendeLichtkrantExportForm::NaKassas() {
    Tabel.enableControls();
    if (geopend_)
        Tabel.close();
    // Cleared so that the next run judges afresh whether the table is its own to close.
    geopend_ = false;
}

// Has three outcomes: nothing when the make has no export for this data, a step with only an error
// text when a row is refused, or a step with files and driver call.
std::optional<KassaExportStap> TBediendeLichtkrantExportForm::StapVoor(const KassaMerk& rij) {
    // A pointer to member selects the field: the clerk window reads rij.Bediendes here and the
    // LED-text window rij.Lichtkranten, so one walk serves both.
    const TabelExport& formaat = rij.*opzet_.formaat;
    if (!formaat.Regels)
        return std::nullopt;
    // The rows in index order; the grid's row is the current one again afterwards.
    const pel::db::Bookmark plaats = Tabel.bookmark();
    QStringList regels;
    QString fout;
    // The error text is tested before each row, so the first refused row ends the walk: with the
    // third of twenty clerks refused, the other seventeen are not read.
    for (Tabel.first(); !Tabel.eof() && fout.isEmpty(); Tabel.next())
        regels << formaat.Regels(Tabel, fout);
    // Done before the error is looked at, so the grid gets its row back after a refusal too. A
    // place that no longer exists falls back to the first row.
    if (plaats.valid && Tabel.bookmarkValid(plaats))
        Tabel.gotoBookmark(plaats);
    else
        Tabel.first();

    KassaExportStap stap;
    if (!fout.isEmpty()) {
        stap.fout = fout + QStringLiteral("; er is niets naar kassa %1 verzonden.")
                               .arg(KassaTable.fieldByName(QStringLiteral("KassaNummer")).asString());
        return stap;
    }
    formaat.Zenden(regels, Instellingen, stap);
    return stap;
}

// BediendesTable is a second name for the base class's reference, not a table of its own. The data
// module must exist before this window is made.
TExportBediendeGegevensForm::TExportBediendeGegevensForm(QWidget* parent)
    : TBediendeLichtkrantExportForm(parent,
                                    {QStringLiteral("ExportBediendeGegevensForm"),
                                     QStringLiteral("Exporteren bediendes"), QStringLiteral("bediendes"),
                                     QStringLiteral(" BEDIENDES EXPORTEREN"),
                                     QStringLiteral("Bediendegegevens zijn verzonden naar kassa "),
                                     &KassaMerk::Bediendes},
                                    HoofdDataModule->BediendesTable),
      BediendesTable(Tabel) {
    ensureCreated();
}

TExportLichtkrantenForm::TExportLichtkrantenForm(QWidget* parent)
    : TBediendeLichtkrantExportForm(parent,
                                    {QStringLiteral("ExportLichtkrantenForm"),
                                     QStringLiteral("Exporteren lichtkranten"), QStringLiteral("lichtkranten"),
                                     QStringLiteral(" LICHTKRANTEN EXPORTEREN"),
                                     QStringLiteral("Lichtkranten zijn verzonden naar kassa "),
                                     &KassaMerk::Lichtkranten},
                                    HoofdDataModule->LKrantTable),
      LKrantTable(Tabel) {
    ensureCreated();
}
