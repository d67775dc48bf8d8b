/*
 * Describes four table screens as data and adds the few steps in which they differ. A constructor
 * hands its TRasterOpzet to the base, which makes the grid, the edits and the buttons from it; the
 * constructor then gives those parts names of their own, picking the edits by position. During use
 * the base calls back: NaNieuw and MagOpslaan for the clerks, and a line function per table row
 * for the two screens that send to the scales. ZetRasterSchermen registers the classes under the
 * same names as their formNaam.
 */
#include "masterdata/rasterschermen.h"

#include "core/schermen.h"
#include "export/mettlerzenden.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"

namespace {

// The order of velden is a contract with the constructor below, which takes Edits[0] to Edits[3]
// as number, name, mode and active. The last two take one upper-case character, the form
// MagOpslaan compares with.
TRasterOpzet bediendes() {
    return {.formNaam = "OnderhoudBediendesForm",
            .titel = QStringLiteral("Onderhoud bediendes"),
            .gridNaam = "BediendesDBGrid",
            .tabel = &THoofdDataModule::BediendesTable,
            .kolommen = {QStringLiteral("Nummer"), QStringLiteral("Naam"), QStringLiteral("Mode"),
                         QStringLiteral("Actief")},
            .velden = {{.edit = "NummerDBEdit", .label = "Nummer", .veld = "Nummer", .lengte = 4},
                       {.edit = "NaamDBEdit", .label = "Naam", .veld = "Naam", .lengte = 25},
                       {.edit = "ModeDBEdit", .label = "Mode", .veld = "Mode", .lengte = 1, .hoofdletters = true,
                        .hint = "V(erkoop) of T(raining)"},
                       {.edit = "ActiefDBEdit", .label = "Actief", .veld = "Actief", .lengte = 1,
                        .hoofdletters = true, .hint = "J(a) of N(ee)"}},
            .wijzigVeld = "Naam",
            .verwijderVraag = QStringLiteral("Weet u zeker dat u deze bediende wilt verwijderen?")};
}

// Five characters are enough for a percentage with two decimals, such as "21,00"; a '.' typed in
// it becomes ','. The kind is the one field here without a length of its own, so the field sets
// the limit.
TRasterOpzet btwKodes() {
    return {.formNaam = "OnderhoudBtwKodesForm",
            .titel = QStringLiteral("Onderhoud btw-kodes"),
            .gridNaam = "BtwDBGrid",
            .tabel = &THoofdDataModule::BtwTable,
            .kolommen = {QStringLiteral("Kode"), QStringLiteral("Percentage"), QStringLiteral("Soort")},
            .velden = {{.edit = "KodeDBEdit", .label = "Nummer", .veld = "Kode", .lengte = 1},
                       {.edit = "PercentageDBEdit", .label = "Percentage", .veld = "Percentage", .lengte = 5,
                        .komma = true, .formaat = "0.00"},
                       {.edit = "SoortDBEdit", .label = "Soort", .veld = "Soort", .hoofdletters = true,
                        .hint = "N / L / H"}},
            .wijzigVeld = "Percentage",
            .verwijderVraag = QStringLiteral("Weet u zeker dat u deze btw-kode wilt verwijderen?"),
            .mettler = true};
}

// Has no mettler flag: this screen's Zenden opens an export window and builds no lines itself.
TRasterOpzet lichtkrant() {
    return {.formNaam = "OnderhoudLichtKrantForm",
            .titel = QStringLiteral("Onderhoud lichtkrant teksten"),
            .gridNaam = "LKrantDBGrid",
            .tabel = &THoofdDataModule::LKrantTable,
            .kolommen = {QStringLiteral("Kode"), QStringLiteral("Omschrijving")},
            .velden = {{.edit = "KodeDBEdit", .label = "Kode", .veld = "Kode", .lengte = 2},
                       {.edit = "OmschrijvingDBEdit", .label = "Omschrijving", .veld = "Omschrijving",
                        .lengte = 100}},
            .wijzigVeld = "Omschrijving",
            .verwijderVraag = QStringLiteral("Weet u zeker dat u deze tekst wilt verwijderen?")};
}

// The code edit takes four characters, while the send below names 0 to 999 as its range. A
// department 1000 can thus be typed here and then turn up in the message of the send.
TRasterOpzet afdelingen() {
    return {.formNaam = "OnderhoudAfdelingenForm",
            .titel = QStringLiteral("Onderhoud afdelingen"),
            .gridNaam = "AfdelingenDBGrid",
            .tabel = &THoofdDataModule::AfdelingenTable,
            .kolommen = {QStringLiteral("Kode"), QStringLiteral("Omschrijving")},
            .velden = {{.edit = "KodeDBEdit", .label = "Nummer", .veld = "Kode", .lengte = 4},
                       {.edit = "OmschrijvingDBEdit", .label = "Naam", .veld = "Omschrijving", .lengte = 30}},
            .wijzigVeld = "Omschrijving",
            .verwijderVraag = QStringLiteral("Weet u zeker dat u deze afdeling wilt verwijderen?"),
            .mettler = true};
}

// Starts with a semicolon because it is joined to the end of a message that names the refused row.
const QString kNietVerzonden = QStringLiteral("; er is niets naar de weegschalen verzonden.");

} // namespace

// The references and pointers are bound in the initialiser list, which works because the base
// constructor has already filled Edits from velden. Reordering velden without these indexes would
// silently swap the edits.
TOnderhoudBediendesForm::TOnderhoudBediendesForm(QWidget* parent)
    : TRasterOnderhoudForm(bediendes(), parent), BediendesTable(Tabel()), BediendesDBGrid(DBGrid),
      NummerDBEdit(Edits[0]), NaamDBEdit(Edits[1]), ModeDBEdit(Edits[2]), ActiefDBEdit(Edits[3]) {
    // Comes last in the most derived constructor, when the named members are bound and virtual
    // calls reach this class's overrides; from the base constructor they would not.
    ensureCreated();
}

// Gives a new clerk the values V and J, which MagOpslaan accepts, so a user who leaves both fields
// alone can save.
void TOnderhoudBediendesForm::NaNieuw() {
    BediendesTable.fieldByName(QStringLiteral("Mode")).setAsString(QStringLiteral("V"));
    BediendesTable.fieldByName(QStringLiteral("Actief")).setAsString(QStringLiteral("J"));
}

// Reads the text in the edits, so it judges what the user sees and not what the record holds. The
// comparison is exact: "V" passes, while "v" and an empty text are refused. A refusal puts the
// focus on the edit at fault, and the mode is checked first, so two wrong values give one message
// at a time.
bool TOnderhoudBediendesForm::MagOpslaan() {
    const QString mode = ModeDBEdit->text();
    if (mode != QLatin1String("V") && mode != QLatin1String("T")) {
        pel::ui::dialogs().message(QStringLiteral("Mode moet V of T zijn!"));
        ModeDBEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString actief = ActiefDBEdit->text();
    if (actief != QLatin1String("J") && actief != QLatin1String("N")) {
        pel::ui::dialogs().message(QStringLiteral("Actief moet J of N zijn!"));
        ActiefDBEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TOnderhoudBediendesForm::ZendenBitBtnClick() {
    OpenExportVenster(QStringLiteral("ExportBediendeGegevensForm"));
}

TOnderhoudBtwKodesForm::TOnderhoudBtwKodesForm(QWidget* parent)
    : TRasterOnderhoudForm(btwKodes(), parent), BtwTable(Tabel()), BtwDBGrid(DBGrid), KodeDBEdit(Edits[0]),
      PercentageDBEdit(Edits[1]), SoortDBEdit(Edits[2]) {
    ensureCreated();
}

// Runs once per row: the function turns the row into its line, and a row that does not fit is
// reported through fout, which makes ZendNaarMettler stop with nothing written. One bad VAT code
// therefore holds back the whole table.
void TOnderhoudBtwKodesForm::ZendenBitBtnClick() {
    ZendNaarMettler(QStringLiteral("btw.txt"), QStringLiteral("foutbtw.txt"), [](pel::db::Table& rij, QString& fout) {
        const qint64 kode = rij.fieldByName(QStringLiteral("Kode")).asInteger();
        const double percentage = rij.fieldByName(QStringLiteral("Percentage")).asFloat();
        // The percentage in the message is formatted with two decimals, so 100 is shown as a full
        // percentage beside its code and the user can find the row.
        if (!MettlerBtwPast(kode, percentage))
            fout = QStringLiteral("Btw-kode %1 met percentage %2 past niet in het record van de weegschaal "
                                  "(kode 0 tot en met 99, percentage van 0 tot 100)")
                       .arg(kode)
                       .arg(pel::text::formatFloat(QStringLiteral("0.00"), percentage)) +
                   kNietVerzonden;
        // Also reached when fout is set; the caller must then go by fout and not use the returned
        // line.
        return MettlerBtwRecord(kode, percentage);
    });
}

TOnderhoudLichtKrantForm::TOnderhoudLichtKrantForm(QWidget* parent)
    : TRasterOnderhoudForm(lichtkrant(), parent), LKrantTable(Tabel()), LKrantDBGrid(DBGrid), KodeDBEdit(Edits[0]),
      OmschrijvingDBEdit(Edits[1]) {
    ensureCreated();
}

void TOnderhoudLichtKrantForm::ZendenBitBtnClick() {
    OpenExportVenster(QStringLiteral("ExportLichtkrantenForm"));
}

TOnderhoudAfdelingenForm::TOnderhoudAfdelingenForm(QWidget* parent)
    : TRasterOnderhoudForm(afdelingen(), parent), AfdelingenTable(Tabel()), AfdelingenDBGrid(DBGrid),
      KodeDBEdit(Edits[0]), OmschrijvingDBEdit(Edits[1]) {
    ensureCreated();
}

// Works as the VAT-code send does, with the department's number and name as the record. The test
// looks at the number alone; the name goes into the message to help find the row.
void TOnderhoudAfdelingenForm::ZendenBitBtnClick() {
    ZendNaarMettler(QStringLiteral("afdeling.txt"), QStringLiteral("foutafd.txt"), [](pel::db::Table& rij, QString& fout) {
        const qint64 kode = rij.fieldByName(QStringLiteral("Kode")).asInteger();
        const QString naam = rij.fieldByName(QStringLiteral("Omschrijving")).asString();
        if (!MettlerNaamPast(kode))
            fout = QStringLiteral("Afdeling %1 (%2) past niet in het record van de weegschaal "
                                  "(nummer 0 tot en met 999)")
                       .arg(kode)
                       .arg(naam) +
                   kNietVerzonden;
        return MettlerNaamRecord(kode, naam);
    });
}

// The template argument and the text must stay a pair: the text is the name under which the class
// is registered, and it equals the formNaam in its description.
void ZetRasterSchermen(TSchermen& schermen) {
    schermen.Zet<TOnderhoudBediendesForm>(QStringLiteral("OnderhoudBediendesForm"));
    schermen.Zet<TOnderhoudBtwKodesForm>(QStringLiteral("OnderhoudBtwKodesForm"));
    schermen.Zet<TOnderhoudLichtKrantForm>(QStringLiteral("OnderhoudLichtKrantForm"));
    schermen.Zet<TOnderhoudAfdelingenForm>(QStringLiteral("OnderhoudAfdelingenForm"));
}
