#include "masterdata/rasterschermen.h"

#include "core/schermen.h"
#include "export/mettlerzenden.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"

namespace {

TRasterOpzet bediendes() {
    return {"OnderhoudBediendesForm",
            QStringLiteral("Onderhoud bediendes"),
            "BediendesDBGrid",
            &THoofdDataModule::BediendesTable,
            {QStringLiteral("Nummer"), QStringLiteral("Naam"), QStringLiteral("Mode"), QStringLiteral("Actief")},
            {{"NummerDBEdit", "Nummer", "Nummer", 4},
             {"NaamDBEdit", "Naam", "Naam", 25},
             {"ModeDBEdit", "Mode", "Mode", 1, true, "V(erkoop) of T(raining)"},
             {"ActiefDBEdit", "Actief", "Actief", 1, true, "J(a) of N(ee)"}},
            "Naam",
            QStringLiteral("Weet u zeker dat u deze bediende wilt verwijderen?")};
}

TRasterOpzet btwKodes() {
    return {"OnderhoudBtwKodesForm",
            QStringLiteral("Onderhoud btw-kodes"),
            "BtwDBGrid",
            &THoofdDataModule::BtwTable,
            {QStringLiteral("Kode"), QStringLiteral("Percentage"), QStringLiteral("Soort")},
            {{"KodeDBEdit", "Nummer", "Kode", 1},
             {"PercentageDBEdit", "Percentage", "Percentage", 5, false, nullptr, true, "0.00"},
             {"SoortDBEdit", "Soort", "Soort", 0, true, "N / L / H"}},
            "Percentage",
            QStringLiteral("Weet u zeker dat u deze btw-kode wilt verwijderen?"),
            true};
}

TRasterOpzet lichtkrant() {
    return {"OnderhoudLichtKrantForm",
            QStringLiteral("Onderhoud lichtkrant teksten"),
            "LKrantDBGrid",
            &THoofdDataModule::LKrantTable,
            {QStringLiteral("Kode"), QStringLiteral("Omschrijving")},
            {{"KodeDBEdit", "Kode", "Kode", 2}, {"OmschrijvingDBEdit", "Omschrijving", "Omschrijving", 100}},
            "Omschrijving",
            QStringLiteral("Weet u zeker dat u deze tekst wilt verwijderen?")};
}

TRasterOpzet afdelingen() {
    return {"OnderhoudAfdelingenForm",
            QStringLiteral("Onderhoud afdelingen"),
            "AfdelingenDBGrid",
            &THoofdDataModule::AfdelingenTable,
            {QStringLiteral("Kode"), QStringLiteral("Omschrijving")},
            {{"KodeDBEdit", "Nummer", "Kode", 4}, {"OmschrijvingDBEdit", "Naam", "Omschrijving", 30}},
            "Omschrijving",
            QStringLiteral("Weet u zeker dat u deze afdeling wilt verwijderen?"),
            true};
}

const QString kNietVerzonden = QStringLiteral("; er is niets naar de weegschalen verzonden.");

} // namespace

TOnderhoudBediendesForm::TOnderhoudBediendesForm(QWidget* parent)
    : TRasterOnderhoudForm(bediendes(), parent), BediendesTable(Tabel()), BediendesDBGrid(DBGrid),
      NummerDBEdit(Edits[0]), NaamDBEdit(Edits[1]), ModeDBEdit(Edits[2]), ActiefDBEdit(Edits[3]) {
    ensureCreated();
}

void TOnderhoudBediendesForm::NaNieuw() {
    BediendesTable.fieldByName(QStringLiteral("Mode")).setAsString(QStringLiteral("V"));
    BediendesTable.fieldByName(QStringLiteral("Actief")).setAsString(QStringLiteral("J"));
}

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

void TOnderhoudBtwKodesForm::ZendenBitBtnClick() {
    ZendNaarMettler(QStringLiteral("btw.txt"), QStringLiteral("foutbtw.txt"), [](pel::db::Table& rij, QString& fout) {
        const qint64 kode = rij.fieldByName(QStringLiteral("Kode")).asInteger();
        const double percentage = rij.fieldByName(QStringLiteral("Percentage")).asFloat();
        if (!MettlerBtwPast(kode, percentage))
            fout = QStringLiteral("Btw-kode %1 met percentage %2 past niet in het record van de weegschaal "
                                  "(kode 0 tot en met 99, percentage van 0 tot 100)")
                       .arg(kode)
                       .arg(pel::text::formatFloat(QStringLiteral("0.00"), percentage)) +
                   kNietVerzonden;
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

void ZetRasterSchermen(TSchermen& schermen) {
    schermen.Zet<TOnderhoudBediendesForm>(QStringLiteral("OnderhoudBediendesForm"));
    schermen.Zet<TOnderhoudBtwKodesForm>(QStringLiteral("OnderhoudBtwKodesForm"));
    schermen.Zet<TOnderhoudLichtKrantForm>(QStringLiteral("OnderhoudLichtKrantForm"));
    schermen.Zet<TOnderhoudAfdelingenForm>(QStringLiteral("OnderhoudAfdelingenForm"));
}
