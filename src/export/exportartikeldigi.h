#pragma once
// "PLU-mutaties exporteren naar de kassa": the pending PLU changes (ArtKassa.DB) to every ticked
// till. Per till the make's PLU file is written and its driver run; the till is marked handled
// (Result 1); afterwards the change table is emptied when no tested run failed (asked first when
// the export was started by hand). Before the run all PLUs, or today's promotion prices, can be
// loaded into the change table.
//
// An export runs automatically (no preview, no question) when timed readings are on and the user
// did not start it; the end-of-day reading makes the window without showing it and calls
// ExportBitBtnClick.
#include "export/digiplu.h"
#include "export/driveraanroep.h"
#include "export/driverinstellingen.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QDate>
#include <QHash>
#include <QPointer>

class CommunicatieSlot;

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pel::ui {
class CheckListBox;
}

class TExportArtikelDigiForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TExportArtikelDigiForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    // The whole export; the buttons are enabled again whatever happens.
    void ExportBitBtnClick();
    void VulKassaLijst();
    void BewaarKassaKeuze();
    // The promotion prices valid on `datum` into ArtKassa.DB, with this window's status line.
    void ActiePrijzenBepalen(const QDate& datum);
    // The loop over the ticked tills, the emptying of the change table and the log.
    void UpdateKassas();

    // The export at hand runs without questions and previews.
    static bool Automatisch();

    pel::ui::CheckListBox* KassaCheckListBox;
    QCheckBox* AllCheckBox;
    QCheckBox* ActiePrijzenCheckBox;
    QPushButton* ExportBitBtn;
    QPushButton* CloseBitBtn;
    QPushButton* ToonLogBitBtn;
    QLineEdit* FileEdit; // hidden: "DigiU.dat"
    DriverCommunicatie* Communicatie; // LogMemo, TotaalMemo, ActiefColorBtn, StatusBar, VertraagTimer

    pel::db::Table KassaTabel;

    // Settings of "Kassa.ini", read when the window opens.
    DriverInstellingen Instellingen;
    DigiPluInstellingen DigiInstellingen;
    QString BasisDirectory;

    bool ExportGelukt = true;
    int AantalKassas = 0; // tills handled by the last export
    // A run that made this window to export within it (the end-of-day follow-up): the export
    // passes through that run's guard instead of taking its own.
    const CommunicatieSlot* LopendeRun = nullptr;

private:
    void allePlusLaden();
    // One till: its PLU file, its driver runs; false when the till's export failed.
    bool exporteerKassa(pel::db::Table& mutaties, const QList<DigiHoofdgroep>& groepen, pel::db::Table& kassaGroepen,
                        pel::db::Table* aanvArt);
    // The change table's rows as they are before the first PLU file is written.
    static QHash<qint64, pel::db::RowValues> momentopname();
    // Removes the rows that are still as the snapshot had them.
    void leegMutaties(const QHash<qint64, pel::db::RowValues>& verzonden);
};

// The window made by the last end-of-day follow-up (gone when it freed itself on closing).
extern QPointer<TExportArtikelDigiForm> ExportArtikelDigiForm;
// Makes a window without an owner into ExportArtikelDigiForm; the one made before goes, unless it
// is shown or exporting.
TExportArtikelDigiForm* MaakExportArtikelDigiForm();
