#pragma once
// What the two import windows (turnover and invoices) share: the reading's context, the tills to
// tick with their date, the run's log on screen with its status bar and indicator, the log button
// and "&Afsluiten", the window's layout, and the run guard that keeps the window open while its
// run lasts. The tills' table and the data module's company table are open while the window is;
// closing it closes them.
#include "export/driveraanroep.h"
#include "import/kassabestand.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QScopeGuard>
#include <QString>

#include <functional>
#include <initializer_list>

class QLayout;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TColorBtn;

namespace pel::ui {
class CheckListBox;
class DateEdit;
class PanelStatusBar;
} // namespace pel::ui

class TKassaImportForm : public pel::ui::Form {
    Q_OBJECT
public:
    ~TKassaImportForm() override;

    // Refused while the window's run lasts (with the other runs too, when the window says so).
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void CloseBitBtnClick();
    void ToonLogBitBtnClick();

    // Components.
    DriverCommunicatie* Communicatie; // the run state behind the memos, indicator and timer
    QPlainTextEdit* LogMemo;
    QPlainTextEdit* TotaalMemo;
    pel::ui::PanelStatusBar* StatusBar;
    TColorBtn* ActiefColorBtn;
    QTimer* VertraagTimer;
    pel::ui::CheckListBox* KassaCheckListBox;
    pel::ui::DateEdit* DateTimePicker1;
    QPushButton* CloseBitBtn;
    QPushButton* ToonLogBitBtn;

    pel::db::Table KassaTable;
    // The reading's context on the company's tables, with the data module's company table.
    KassaVerwerking Verwerking;
    bool& CommunicatieGelukt;
    bool& WachtVlag;

protected:
    // sluitNietTijdensAndereRun: the window also stays open while another run of the company's
    // readings and exports lasts.
    TKassaImportForm(QWidget* parent, const QString& naam, const QString& titel,
                     bool sluitNietTijdensAndereRun);

    // "&Afsluiten" and the log button, made after the window's own buttons (so they come last when
    // the user tabs through them).
    void MaakSluitEnLogKnop();
    // The window's layout: `kop` above (if any), the column `links` with the tills beside the log,
    // the indicator, the window's `knoppen` with the log button and Afsluiten on the right, and
    // the status bar.
    void MaakIndeling(QWidget* kop, QLayout* links, std::initializer_list<QPushButton*> knoppen);
    // Opens Kassa.db and lists its tills with their tick in the field `vinkVeld`, and puts the data
    // module's company table (opened when it was closed) on the current company.
    void OpenKassasEnBedrijf(const QString& vinkVeld);
    // The work of a run: the hourglass and `knoppen` off until it ends, then "Einde" in the status
    // bar. An error ends it: "Importeren afgebroken door een fout: ..." goes into the log through
    // `log`, the log is saved and a till file's error not shown yet is shown here; any other error
    // goes on to the caller. The log is saved after work that ended well too.
    void VoerUit(std::initializer_list<QPushButton*> knoppen, const std::function<void(const QString&)>& log,
                 const std::function<void()>& werk);
    // The window's run: until the guard goes, the window does not close.
    [[nodiscard]] auto Loopt() {
        loopt_ = true;
        return qScopeGuard([this] { loopt_ = false; });
    }

private:
    const bool sluitNietTijdensAndereRun_;
    bool bedrijfOpenGezet_ = false; // the window opened the data module's company table
    bool loopt_ = false;
};
