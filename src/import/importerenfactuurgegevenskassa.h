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
#include "export/driveraanroep.h"
#include "import/kassabestand.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QString>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TColorBtn;

namespace pel::ui {
class CheckListBox;
class DateEdit;
class PanelStatusBar;
} // namespace pel::ui

class TImporterenFactuurGegevenskassaForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TImporterenFactuurGegevenskassaForm(QWidget* parent = nullptr);
    ~TImporterenFactuurGegevenskassaForm() override;

    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void ImportBitBtnClick();
    void UpdateKassas();
    void CloseBitBtnClick();
    void ToonLogBitBtnClick();
    void VertraagTimerTimer();
    void Vertraging(int ms);

    // Components.
    pel::ui::CheckListBox* KassaCheckListBox;
    QPlainTextEdit* LogMemo;
    QPlainTextEdit* TotaalMemo;
    pel::ui::DateEdit* DateTimePicker1;
    QComboBox* LeegmakenComboBox;
    QPushButton* ImportBitBtn;
    QPushButton* CloseBitBtn;
    QPushButton* ToonLogBitBtn;
    TColorBtn* ActiefColorBtn;
    pel::ui::PanelStatusBar* StatusBar;
    QTimer* VertraagTimer;
    DriverCommunicatie* Communicatie; // the run state behind the memos, indicator and timer

    pel::db::Table KassaTable;
    KassaVerwerking Verwerking; // the answer reader's context with the order tables
    pel::db::Table& KasOrdHfTable;
    pel::db::Table& KasOrdRgTable;

    // Fields.
    QString NieuweDriver = QStringLiteral("NEE"); // [DIGI] NIEUWEDRIVER
    QString DigiDriverPad;                        // [DIGI] DRIVERPAD, the newer driver's folder
    QString EmailHoofd = QStringLiteral("NEE");   // [QUANDELIJN] EMAILHOOFD of "Ruvo.ini"
    QString BasisDirectory;
    QString LogBestand;
    bool& CommunicatieGelukt;
    bool& WachtVlag;
    int MachineNummer = 1;

private:
    void oudeDigi();
    void nieuweDigi();
    void mx100();
    // Books an answer file of the till in hand; false (with the log line) when it is not there.
    bool boekAntwoord(const QString& bestand, const QString& windowsNaam);
    void logMetTijd(const QString& regel);
    void logMetTijdEnDatum(const QString& regel);
    void knoppen(bool aan);
    bool bedrijfOpenGezet_ = false; // FormCreate opened the data module's company table
    bool loopt_ = false;
};
