/*
 * Writes the customers of Debavl.db in the record form of each make and prepares the driver call
 * that sends them. StapVoor hands the make's step function the settings, the file name and a
 * callback; that function chooses a line maker, calls back into regels for one walk over the
 * table, and fills in the files and the call. The table is open only between VoorKassas and
 * NaKassas, so the callback works only there. VoorExport checks the typed name beforehand, because
 * it becomes part of a path and of a driver's command line.
 */
#include "export/exportklantgegevens.h"

#include "core/hoofddatamodule.h"
#include "core/hulpfuncties.h"
#include "export/kassamerken.h"
#include "export/pluaanroepen.h"
#include "export/uitwisseling.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/formbuilder.h"

#include <QLineEdit>

namespace {

const QString kVerstuurd = QStringLiteral("Klanten-mutaties naar de kassa verstuurd");
// Serves both as the name given to the window and as the name KlantStapDigiOud recognises, so the
// two uses must stay equal.
const QString kStandaardNaam = QStringLiteral("DigiK.dat");

// The number passes through a double, which holds whole numbers exactly up to 2^53; the longest
// pattern here, of 14 digits, stays below that.
QString nul(const char* patroon, qint64 waarde) {
    return NulPatroon(QLatin1StringView(patroon), double(waarde));
}

qint64 heel(const pel::db::Table& t, const char* veld) {
    const pel::db::Field& f = t.fieldByName(QString::fromLatin1(veld));
    return f.isNull() ? 0 : f.asInteger();
}

} // namespace

// Fixed columns without separators: 2 for the department, 4 for the number, 30 for the name and 16
// for the telephone. Department 2 and customer 37 start with "020037", and the telephone begins at
// column 37. A change of one width moves everything after it.
QString KlantRegelDigiOud(qint64 afdeling, const Klant& k) {
    return UnivDriverRecord(QStringLiteral("KLANT"), QStringLiteral("WRI01"),
                            nul("00", afdeling) + nul("0000", k.Nummer) +
                                VasteTekst(RecordTekst(kassamerk::DigiOud(), k.Naam), 30) +
                                VasteTekst(RecordTekst(kassamerk::DigiOud(), k.Telefoon), 16));
}

// The fields carry a tag, so name and telephone need no fixed width here; only the number is
// zero-filled, customer 37 becoming "00000037".
QString KlantRegelDigiNieuw(qint64 machineNr, const Klant& k) {
    // The head is followed by the unit separator, as the PLU line and the requests of this driver are.
    return DigiDrvRecord(int(machineNr), QStringLiteral("0102") + QChar(0x1F),
                         {{QStringLiteral("AA"), nul("00000000", k.Nummer)},
                          {QStringLiteral("AB"), QStringLiteral("01000000") + k.Naam},
                          {QStringLiteral("AF"), k.Telefoon},
                          {QStringLiteral("AJ"), QStringLiteral("0002")}});
}

// The number goes out without leading zeros, and the telephone is not sent.
QString KlantRegelMx100(const Klant& k) {
    return Mx100Record({QStringLiteral("30"), QString::number(k.Nummer), k.Naam}, false);
}

QString KlantRegelTec(const Klant& k) {
    // The same 14 digits fill the first two fields, so customer 37 has "00000000000037" twice.
    // After the name in 26 columns follow nine constant fields, the same for each customer.
    const QString nummer = nul("00000000000000", k.Nummer);
    return TecRegel({nummer, nummer, VasteTekst(RecordTekst(kassamerk::Tec(), k.Naam), 26), QStringLiteral("00"),
                     QStringLiteral("00"), QStringLiteral("00000000"), QStringLiteral("0000"),
                     QStringLiteral("00000000"), QStringLiteral("0000"), QStringLiteral("00000000"),
                     QStringLiteral("0000"), QStringLiteral("00000000")});
}

// An empty result means the name can be used; otherwise it is the message for the user. The name
// is judged as typed, without trimming, so "klant.dat" passes and " klant.dat" does not.
QString KlantBestandsnaamFout(const QString& naam) {
    const QString melding = QStringLiteral("De bestandsnaam '%1' kan niet worden gebruikt: ").arg(naam);
    if (naam.trimmed().isEmpty())
        return QStringLiteral("Vul een bestandsnaam in voor de klantgegevens.");
    // Keeps the file inside the Kassa folder, since KlantStapDigiOud simply puts the name behind
    // that path.
    if (naam.contains(QLatin1Char('\\')) || naam.contains(QLatin1Char('/')) || naam.contains(QLatin1Char(':')))
        return melding + QStringLiteral("geef alleen een bestandsnaam, zonder map of schijf.");
    if (naam == QLatin1String(".") || naam.contains(QLatin1String("..")))
        return melding + QStringLiteral("de naam mag geen '..' bevatten.");
    // A blank is refused because the name follows "-i" on the driver's command line without
    // quotes: "klant 1.dat" would arrive as two arguments. Control characters such as a tab fall
    // out here as well.
    for (const QChar c : naam)
        if (c.isSpace() || c.unicode() < 0x20 || QStringLiteral("<>\"|?*").contains(c))
            return melding + QStringLiteral("de naam mag geen spaties of de tekens < > \" | ? * bevatten.");
    return {};
}

TExportKlantGegevensForm::TExportKlantGegevensForm(QWidget* parent)
    : TKassaGegevensExportForm(parent, QStringLiteral("ExportKlantGegevensForm"),
                               QStringLiteral("Klantgegevens exporteren naar de kassa(s)"), kStandaardNaam) {
    setWindowFlags(pel::ui::noBorderIcons);
    Soort = QStringLiteral("klantgegevens");
    OpeningsRegel = QStringLiteral(" KLANTEN EXPORTEREN");
    Bevestiging = QStringLiteral("Klantgegevens zijn verzonden naar kassa ");
    Indelen(true);
    ensureCreated();
}

// Of the step functions here only KlantStapDigiOud uses the typed name, yet the check holds for
// the whole run, whichever makes are ticked.
bool TExportKlantGegevensForm::VoorExport() {
    const QString fout = KlantBestandsnaamFout(FileEdit->text());
    if (fout.isEmpty())
        return true;
    pel::ui::dialogs().error(fout);
    return false;
}

// One open table serves all tills of the run; it belongs to this window, so no place in a table of
// the data module is disturbed.
void TExportKlantGegevensForm::VoorKassas() {
    DebiteurenTable.setSession(&HoofdDataModule->RuvoSession);
    DebiteurenTable.setDatabaseName(QStringLiteral("RuvoDatabase"));
    DebiteurenTable.setTableName(QStringLiteral("Debavl.db"));
    DebiteurenTable.open();
}

void TExportKlantGegevensForm::NaKassas() {
    DebiteurenTable.close();
}

QStringList TExportKlantGegevensForm::regels(const std::function<QString(const Klant&)>& regel) {
    QStringList uit;
    // Starts at the first row at each call, so the second till gets the full list again. A null
    // number counts as 0, and an empty table gives an empty list without an error.
    for (DebiteurenTable.first(); !DebiteurenTable.eof(); DebiteurenTable.next())
        uit << regel({heel(DebiteurenTable, "DebiteurNummer"),
                      DebiteurenTable.fieldByName(QStringLiteral("DebiteurNaam")).asString(),
                      DebiteurenTable.fieldByName(QStringLiteral("AfleverTelefoon")).asString()});
    return uit;
}

std::optional<KassaExportStap> TExportKlantGegevensForm::StapVoor(const KassaMerk& rij) {
    // A make without a customer format is passed over with an empty result, not reported as a
    // failure.
    if (!rij.KlantStap)
        return std::nullopt;
    KassaExportStap stap;
    const QString naam = FileEdit->text();
    // This argument and its callback exist only during the call. A step function must fetch its
    // lines before it returns and may not keep either of them.
    rij.KlantStap({KassaTable, Instellingen, BasisDirectory, naam,
                    [this](const std::function<QString(const Klant&)>& regel) { return regels(regel); }},
                   stap);
    return stap;
}

void KlantStapDigiOud(const KlantExportKassa& e, KassaExportStap& stap) {
    const qint64 afdeling = heel(e.kassa, "Afdeling");
    // The department is that of the till at hand, so the file is built anew for each till.
    stap.bestanden = {{e.basisDirectory + QStringLiteral("\\Kassa\\") + e.bestandsnaam,
                       e.regels([&](const Klant& k) { return KlantRegelDigiOud(afdeling, k); })}};
    // The driver reads the file just written: the standard name as the driver knows it, another
    // name as typed.
    const QString gelezen = e.bestandsnaam.compare(kStandaardNaam, Qt::CaseInsensitive) == 0
                                ? QStringLiteral("digiK.dat")
                                : e.bestandsnaam;
    // A reference into the step. The assignment below replaces the whole call, so the messages
    // have to be set after it or they would be lost.
    DriverAanroep& a = stap.aanroep;
    a = DigiOudAanroep(e.basisDirectory, QStringLiteral("-i ") + gelezen + QStringLiteral(" -l digiKlog.txt"),
                       QStringLiteral("digiKlog.txt"));
    a.opruimMelding = QStringLiteral("Verwijderen oude klanten-tussenbestand");
    a.opruimKlaarMelding = QStringLiteral("Oude klanten-tussenbestand is verwijderd");
    a.succesMelding = kVerstuurd;
}

void KlantStapDigiNieuw(const KlantExportKassa& e, KassaExportStap& stap) {
    const QString pad = e.instellingen.DigiDriverPad;
    const qint64 machine = heel(e.kassa, "MachineNr");
    // Two files are listed: the customer records, each carrying this till's machine number, and
    // after them start.dat, which has no lines.
    stap.bestanden = {{KortPad(pad + QStringLiteral("\\in\\Send.dat")),
                       e.regels([&](const Klant& k) { return KlantRegelDigiNieuw(machine, k); })},
                      {KortPad(pad + QStringLiteral("\\in\\start.dat")), {}}};
    stap.aanroep = DigiDrvAanroep(pad, QStringLiteral("\\out\\commlog.csv"),
                                  {QStringLiteral("\\out\\receive.dat"), QStringLiteral("\\out\\commlog.csv")});
    stap.aanroep.succesMelding = kVerstuurd;
}

void KlantStapMx100(const KlantExportKassa& e, KassaExportStap& stap) {
    // Nothing of the till's own row is used, so each MX100 till gets the same two files.
    stap.bestanden = {{QStringLiteral("C:\\MX100\\debiteur.prg"), e.regels(KlantRegelMx100)},
                      {QStringLiteral("C:\\MX100\\FileDef.ctl"), Mx100FileDef(QStringLiteral("Debiteur.prg"))}};
    stap.aanroep = Mx100GegevensAanroep(kVerstuurd);
}

void KlantStapTec(const KlantExportKassa& e, KassaExportStap& stap) {
    stap.bestanden = {{QStringLiteral("C:\\TEC\\DEBTEC"), e.regels(KlantRegelTec)}};
    // The path given to the driver must stay the same as that of the file listed above, or it
    // would be sent something other than these customers.
    stap.aanroep = TecAanroep(int(heel(e.kassa, "MachineNr")), 189, QStringLiteral("C:\\TEC\\DEBTEC"),
                              QStringLiteral("01"));
    stap.aanroep.succesMelding = QStringLiteral("Klantgegevens zijn naar de kassa(s) verstuurd!");
}
