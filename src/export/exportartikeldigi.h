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
#include "export/kassaexport.h"

#include <QDate>
#include <QHash>
#include <QPointer>

class QCheckBox;

class TExportArtikelDigiForm : public TKassaExportForm {
    Q_OBJECT
public:
    explicit TExportArtikelDigiForm(QWidget* parent = nullptr);

    void FormCreate() override;
    // The promotion prices valid on `datum` into ArtKassa.DB, with this window's status line.
    void ActiePrijzenBepalen(const QDate& datum);
    // The loop over the ticked tills, the emptying of the change table and the log.
    void UpdateKassas() override;

    // The export at hand runs without questions and previews.
    static bool Automatisch();

    QCheckBox* AllCheckBox;
    QCheckBox* ActiePrijzenCheckBox;

    // Settings of "Kassa.ini", read when the window opens.
    DigiPluInstellingen DigiInstellingen;

    bool ExportGelukt = true;

protected:
    bool StilleRun() const override { return Automatisch(); }
    // "Alle plu's" asked and loaded, the change table's presence, today's promotion prices.
    bool VoorExport() override;

private:
    void allePlusLaden();
    // One till: its PLU file, its driver runs; false when the till's export failed.
    bool exporteerKassa(const QString& merk, const KassaMerk* rij, pel::db::Table& mutaties,
                        const QList<DigiHoofdgroep>& groepen, pel::db::Table& kassaGroepen,
                        pel::db::Table* aanvArt, DigiPluBestanden& digiBestanden);
    // The change table's rows as they are before the first PLU file is written.
    static QHash<qint64, QByteArray> momentopname();
    // Removes the rows that are still as the snapshot had them.
    void leegMutaties(const QHash<qint64, QByteArray>& verzonden);
};

// The window made by the last end-of-day follow-up (gone when it freed itself on closing).
extern QPointer<TExportArtikelDigiForm> ExportArtikelDigiForm;
// Makes a window without an owner into ExportArtikelDigiForm; the one made before goes, unless it
// is shown or exporting.
TExportArtikelDigiForm* MaakExportArtikelDigiForm();
