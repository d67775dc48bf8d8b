#pragma once
// The invoice import window "Importeren factuurgegevens van de kassa(s)": the tills with their
// invoice mark, a run over the marked tills that fetches each till's invoice receipts, books them
// as orders (LeesFactuurBestand) and, on request, clears them in DIGI tills; the run's log on
// screen and in the program's log file, and the invoice report at the end. Before a run it
// offers to empty the order tables once they were mailed to head office ([QUANDELIJN] EMAILHOOFD
// of "Ruvo.ini").
//
// Makes: DIGI on the older driver (fetched, booked, cleared), DIGI on the newer driver (fetched
// and tested; its answer is neither booked nor cleared), MX100 (fetched and booked); any other
// marked till is only counted. A till is cleared only after its answer was booked and committed.
//
// A run holds the company's run guard (CommunicatieSlot) of the readings and exports from its
// start to its end: it makes orders numbered from the counter the readings share, so a reading
// meanwhile is refused and a timed one falls due after it.
#include "import/kassabestand.h"
#include "import/kassaimportvenster.h"

#include <QString>

class QComboBox;

class TImporterenFactuurGegevenskassaForm : public TKassaImportForm {
    Q_OBJECT
public:
    explicit TImporterenFactuurGegevenskassaForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void ImportBitBtnClick();
    void UpdateKassas();

    // Components.
    QComboBox* LeegmakenComboBox;
    QPushButton* ImportBitBtn;

    pel::db::Table& KasOrdHfTable;
    pel::db::Table& KasOrdRgTable;

    // Fields.
    QString NieuweDriver = QStringLiteral("NEE"); // [DIGI] NIEUWEDRIVER
    QString DigiDriverPad;                        // [DIGI] DRIVERPAD, the newer driver's folder
    QString EmailHoofd = QStringLiteral("NEE");   // [QUANDELIJN] EMAILHOOFD of "Ruvo.ini"
    QString BasisDirectory;
    QString LogBestand;
    int MachineNummer = 1;

    // The steps of a till of each make (the rows of the makes' readings point here).
    void OudeDigiFacturen();
    void NieuweDigiFacturen();
    void Mx100Facturen();

private:
    // Books an answer file of the till in hand; false (with the log line) when it is not there.
    bool boekAntwoord(const QString& bestand, const QString& windowsNaam);
    void logMetTijd(const QString& regel);
    void logMetTijdEnDatum(const QString& regel);
};
