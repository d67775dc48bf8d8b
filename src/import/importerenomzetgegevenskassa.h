#pragma once
// The turnover import window: the tills with their marks, the reading date, the three readings
// (interim, end of day, store totals) and their run over the marked tills, the run's log on screen
// and in the program's log file, and the date of the last import in the "Kassa.ini" of the "Data"
// folder. The window is created into its global and only hidden when it closes; a timed reading
// creates one without showing it and calls a reading button's handler.
//
// A reading holds the run guard (CommunicatieSlot) from its start to its end: a second reading
// or an export run meanwhile is refused, and the window does not close.
#include "import/kassabestand.h"
#include "import/kassaimportvenster.h"

#include <QString>

#include <functional>

class CommunicatieSlot;

class QLabel;
class QWidget;

namespace pel::ui {
class DataSource;
} // namespace pel::ui

class TImporterenOmzetgegevenskassaForm;

class TImporterenOmzetgegevenskassaForm : public TKassaImportForm {
    Q_OBJECT
public:
    explicit TImporterenOmzetgegevenskassaForm(QWidget* parent = nullptr);
    ~TImporterenOmzetgegevenskassaForm() override;

    void FormCreate() override;
    void ImportBitBtnClick();
    void TussenRapportBitBtnClick();
    void DagAfsluitingBitBtnClick();
    void WinkelTotaalBitBtnClick();
    void UpdateKassas();
    // The closing step's preview: the store-total report, or the day report of the reading date
    // with the day's six totals reloaded from KasDgDiv.db into WinkelTotalen.
    void ToonDagRapport();

    // The shared primitives of the make steps, on the driver-run layer.
    bool VoerDriverUit(const DriverAanroep& aanroep) { return Communicatie->Voer(aanroep); }
    void Vertraging(int ms) { Communicatie->Vertraag(ms); }
    void LogRegel(const QString& tekst) { Communicatie->Log(tekst); }        // with the time
    void LogTekst(const QString& tekst) { Communicatie->LogZonderTijd(tekst); } // as it stands
    // Hands one result file of the till in hand to the processor.
    void VerwerkKassaBestand(const QString& bestand);

    // Whether the run is a timed one (timed readings on and not started by the user).
    static bool Automatisch();

    // Components.
    QWidget* KnoppenPanel;
    QLabel* RealTimeLabel;
    QPushButton* TussenRapportBitBtn;
    QPushButton* DagAfsluitingBitBtn;
    QPushButton* WinkelTotaalBitBtn;

    pel::ui::DataSource* KassaTableDS;
    pel::db::Table& KasDgOmzTable;
    pel::db::Table& KasDgDivTable;
    pel::db::Table& KasDgBedTable;
    pel::db::Table& KasDgUurTable;
    pel::db::Table& KasDgAfrTable;
    pel::db::Table& KasBnHfdTable;
    pel::db::Table& KasBnRglTable;
    pel::db::Table& KasOrdHfTable;
    pel::db::Table& KasOrdRgTable;
    pel::db::Table& ZoekArtTable;
    pel::db::Table ActiePrijsTable;
    pel::db::Table ArtTable;
    pel::db::Table ArtKassaTable;
    pel::ui::DataSource* KasBnHfdTableDS;
    pel::ui::DataSource* ActiePrijsTableDS;

    // Fields.
    bool& DagafsluitingModus;
    bool& WinkeltotaalModus;
    bool ImportGestart = false;
    QString DatumLaatsteImport;
    QString LogBestand;
    int& MachineNummer;
    TWinkelTotalen& WinkelTotalen;
    KassaInstellingen& Instellingen;
    QString& TweedeBestand;
    QString BasisDirectory;
    QString DataDirectory; // BasisDirectory + "\Data\"
    QString ResultaatBestand; // the result file of the till in hand
    // A line the next run writes under its heading (a timed reading that starts late says so).
    QString KopRegel;

private:
    // What follows an end-of-day reading, within its run: the next trading day's promotion prices
    // to the tills, and (timed) the receipts of the reading's date.
    void naDagAfsluiting(CommunicatieSlot& run);
    const CommunicatieSlot* lopendeRun_ = nullptr; // the end-of-day run the reading belongs to
};

// The last window made.
extern TImporterenOmzetgegevenskassaForm* ImporterenOmzetgegevenskassaForm;

// Makes a new window into the global (the one before it goes unless it is running).
TImporterenOmzetgegevenskassaForm* MaakImporterenOmzetgegevenskassaForm(QWidget* ouder);
