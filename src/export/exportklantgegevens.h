#pragma once
// "Klantgegevens exporteren naar de kassa(s)": the shop's customers (debavl.DB, in its primary
// order) to every ticked DIGI, MX100 and TEC till, each till's customer file written anew just
// before its driver run; the till is confirmed after a passed check. The older DIGI driver reads the
// file named in FileEdit ("DigiK.dat"), which takes a plain file name only.
#include "export/kassaexport.h"
#include "export/kassamerken.h"

#include <QString>

// One customer as its lines carry it.
struct Klant {
    qint64 Nummer = 0;
    QString Naam;
    QString Telefoon;
};

// The older DIGI driver's KLANT record: the till's department ("00"), the number ("0000", longer
// numbers in full), the name in 30 and the telephone in 16 columns.
QString KlantRegelDigiOud(qint64 afdeling, const Klant& klant);
// The newer DIGI driver's record 0102 for the machine (1 when 0): AA the number in eight digits,
// AB "01000000" and the name, AF the telephone, AJ "0002".
QString KlantRegelDigiNieuw(qint64 machineNr, const Klant& klant);
// MX100's record 30: "30,<number>,<name>" (a comma leaves the name).
QString KlantRegelMx100(const Klant& klant);
// The TEC DEBTEC line: the number twice in 14 digits, the name in 26 columns (without commas) and
// the fixed fields.
QString KlantRegelTec(const Klant& klant);

// The customer export's files and run for a till of each make (the rows of the table of makes
// point here).
void KlantStapDigiOud(const KlantExportKassa& e, KassaExportStap& stap);
void KlantStapDigiNieuw(const KlantExportKassa& e, KassaExportStap& stap);
void KlantStapMx100(const KlantExportKassa& e, KassaExportStap& stap);
void KlantStapTec(const KlantExportKassa& e, KassaExportStap& stap);

// Why the text cannot name the customer file (empty when it can): it must be a plain file name, no
// folder, drive or "..", nothing a command line would split.
QString KlantBestandsnaamFout(const QString& naam);

class TExportKlantGegevensForm : public TKassaGegevensExportForm {
    Q_OBJECT
public:
    explicit TExportKlantGegevensForm(QWidget* parent = nullptr);

    pel::db::Table DebiteurenTable;

protected:
    bool VoorExport() override;
    void VoorKassas() override;
    void NaKassas() override;
    std::optional<KassaExportStap> StapVoor(const KassaMerk& rij) override;

private:
    QStringList regels(const std::function<QString(const Klant&)>& regel);
};
