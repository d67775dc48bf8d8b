#pragma once
// "Exporteren bediendes" and "Exporteren lichtkranten": the clerks (Bediende.db) and the LED-display
// texts (Lkrant.db) to every ticked MX100 till and Mettler scale, read in index order through the
// data module's tables, which the maintenance screen that opens the window keeps open (their place
// in its grid is kept). MX100 gets its data file with "FileDef.ctl" and the rt_comms run with its
// status check; Mettler its record file and the TransLR run with the driver log's check, which
// writes no log lines. A clerk whose number does not fit Mettler's record 204 (0 to 999) sends
// nothing to a Mettler scale: the message names the clerk, and the scale is not confirmed.
#include "export/kassaexport.h"
#include "export/kassamerken.h"

#include <QString>
#include <QStringList>

// MX100's record 32: "32,<number>,<name>,<1 for mode T, else 0>,<0 for Actief N, else 1>,9".
QString BediendeRegelMx100(qint64 nummer, const QString& naam, const QString& mode, const QString& actief);
// MX100's LED text: the fixed line "64,<32 times 1>,0,1", then record 40 "40,<code>,<text>".
QStringList LichtkrantRegelsMx100(const QString& kode, const QString& omschrijving);
// Mettler's record 213: "0002130000000000" and the text in 100 columns.
QString MettlerLichtkrantRecord(const QString& omschrijving);

// The clerk and LED-text exports of MX100 and Mettler (the rows of the table of makes hold them).
TabelExport BediendeExportMx100();
TabelExport BediendeExportMettler();
TabelExport LichtkrantExportMx100();
TabelExport LichtkrantExportMettler();

// The clerk and LED-text windows: their data, and which of a make's exports is theirs.
class TBediendeLichtkrantExportForm : public TKassaGegevensExportForm {
    Q_OBJECT
protected:
    // What tells the two windows apart.
    struct Opzet {
        QString naam, titel, soort, openingsRegel, bevestiging;
        TabelExport KassaMerk::*formaat; // the make's export of this window's data
    };
    TBediendeLichtkrantExportForm(QWidget* parent, const Opzet& opzet, pel::db::Table& tabel);

    void VoorKassas() override;
    void NaKassas() override;
    std::optional<KassaExportStap> StapVoor(const KassaMerk& rij) override;

    pel::db::Table& Tabel;

private:
    Opzet opzet_;
    bool geopend_ = false; // the window opened the data module's table itself
};

class TExportBediendeGegevensForm : public TBediendeLichtkrantExportForm {
    Q_OBJECT
public:
    explicit TExportBediendeGegevensForm(QWidget* parent = nullptr);
    pel::db::Table& BediendesTable;
};

class TExportLichtkrantenForm : public TBediendeLichtkrantExportForm {
    Q_OBJECT
public:
    explicit TExportLichtkrantenForm(QWidget* parent = nullptr);
    pel::db::Table& LKrantTable;
};
