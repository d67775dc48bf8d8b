// The commands of the main window on the open table: the grid's context menu, the menu "&Tools"
// and the session folders of the menu "&Bestand".
#include "platform/db/tabletools.h"
#include "platform/report/report.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/folderchooser.h"
#include "tabelkijk/formfilter.h"
#include "tabelkijk/formmain.h"
#include "tabelkijk/formvelden.h"
#include "tabelkijk/regelsafdrukken.h"
#include "tabelkijk/replaceform.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

using pel::db::DataSetState;
using pel::db::EngineError;

void TFormMain::Info1Click() {
    pel::ui::dialogs().information(QStringLiteral("Dit programma is geschreven om te leren werken\n"
                                                  "met de databasecomponenten."));
}

// Asks for a filter until the engine accepts one or the user cancels. tekst and aan carry the
// latest input into each new dialog, while oudeTekst and oudAan keep the filter from before the
// command, to fall back on after a refusal.
void TFormMain::Filter1Click() {
    if (!Table1->active() || !bewaarBewerking())
        return;
    const QString oudeTekst = Table1->filter();
    const bool oudAan = Table1->filtered();
    QString tekst = oudeTekst;
    bool aan = oudAan;
    for (;;) {
        TFormFilter dialoog(this);
        dialoog.Edit1->setText(tekst);
        dialoog.CheckBox1->setChecked(aan);
        dialoog.ShowModal();
        if (!dialoog.bevestigd())
            break; // the table keeps the filter it had
        tekst = dialoog.Edit1->text();
        aan = dialoog.CheckBox1->isChecked();
        try {
            Table1->setFilter(tekst);
            Table1->setFiltered(aan);
            break;
        } catch (const EngineError& fout) {
            // Back to the filter that worked; the dialog comes again with the refused text to mend.
            Table1->setFiltered(false);
            // The old text goes back while filtering is off, and only then does the old switch
            // return, so the refused text is not applied again on the way.
            Table1->setFilter(oudeTekst);
            Table1->setFiltered(oudAan);
            pel::ui::dialogs().error(fout.message());
        }
    }
    toonAantal();
}

void TFormMain::Velden1Click() {
    if (!Table1->active())
        return;
    TFormVelden dialoog(this);
    // Until a choice has been made the list passed is empty, which the dialog shows as all fields.
    dialoog.vul(*Table1, VeldenGekozen ? ListBoxVelden : QStringList());
    if (dialoog.ShowModal() == pel::ui::mrOk) {
        // The choice holds until another table is chosen, also when the table is read again.
        ListBoxVelden = dialoog.gekozen();
        VeldenGekozen = true;
        // The dialog has already set the visibility of the fields on OK; the grid still has to
        // rebuild its columns from it.
        DBGridTabellen->refreshColumns();
    }
}

// The submenu is built anew each time the menu opens, so it follows the indexes of the table open
// at that moment. Without a table, or with a table without indexes, it is disabled.
void TFormMain::PopupMenu1Popup() {
    Indexkiezen1->clear();
    if (!Table1->active()) {
        Indexkiezen1->setEnabled(false);
        return;
    }
    const QList<pel::db::IndexDef>& indexen = Table1->definition().indexes;
    Indexkiezen1->setEnabled(!indexen.isEmpty());
    for (const pel::db::IndexDef& index : indexen) {
        const bool primair = index.name.isEmpty();
        QString titel = primair ? QStringLiteral("primary") : index.name;
        // A single ampersand in a menu text marks a shortcut key and is not shown, so the name A&B
        // becomes A&&B to appear as A&B.
        QAction* keuze = Indexkiezen1->addAction(titel.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The action carries the real index name, not the title with its doubled ampersands or the
        // word "primary". IndexClick hands it to the table, and for the primary index it is empty.
        keuze->setData(primair ? QString() : index.name);
    }
}

// An edit in progress is posted before the order changes; if the engine refuses it, the table
// keeps its present index.
void TFormMain::IndexClick(QAction* keuze) {
    if (!keuze || !Table1->active() || !bewaarBewerking())
        return;
    Table1->setIndexName(keuze->data().toString());
}

// Select mode swaps editing for choosing: the grid becomes read-only, selects whole rows and more
// than one of them, and its column widths are fixed. Switching it off reverses all four settings.
void TFormMain::zetSelectMode(bool aan) {
    SelectMode = aan;
    DBGridTabellen->setReadOnly(aan);
    DBGridTabellen->setRowSelect(aan);
    DBGridTabellen->setMultiSelect(aan);
    DBGridTabellen->horizontalHeader()->setSectionResizeMode(aan ? QHeaderView::Fixed
                                                                 : QHeaderView::Interactive);
}

void TFormMain::Selectmodeon1Click() {
    Selectmodeon1->setEnabled(false);
    Selectmodeoff1->setEnabled(true);
    zetSelectMode(true);
}

void TFormMain::Selectmodeoff1Click() {
    Selectmodeon1->setEnabled(true);
    Selectmodeoff1->setEnabled(false);
    zetSelectMode(false);
}

// Deletes every record in view after one question. The rows selected in the grid play no part in
// this, in select mode either. A table in edit or insert state is refused with a warning, so a
// half-entered record is neither posted nor dropped here.
void TFormMain::DeleteRange1Click() {
    if (!Table1->active())
        return;
    if (!pel::ui::dialogs().question(QStringLiteral("Weet u zeker dat u deze records wilt verwijderen?")))
        return;
    const DataSetState toestand = Table1->state();
    if (toestand == DataSetState::Edit || toestand == DataSetState::Insert) {
        pel::ui::dialogs().warning(
            QStringLiteral("Kan geen records vewijderen, omdat tabel in edit/insert modus is!"));
        return;
    }
    Table1->disableControls();
    try {
        // The filter in force decides which records are in view, and so which go.
        Table1->first();
        // Goes back to the first record after each deletion until none is left in view. A refused
        // deletion leaves the loop through the exception, and the records already deleted are not
        // put back here.
        while (!Table1->isEmpty()) {
            Table1->deleteRecord();
            Table1->first();
        }
    } catch (...) {
        // The controls are switched on and the grid and count brought up to date before the error
        // travels on, so the window shows what is really left.
        Table1->enableControls();
        Table1->refresh();
        toonAantal();
        throw;
    }
    Table1->enableControls();
    Table1->refresh();
    toonAantal();
}

void TFormMain::Replace1Click() {
    if (!Table1->active() || !bewaarBewerking())
        return;
    ReplaceForm->ShowModal();
}

// The result says whether the table was open, not whether the command succeeded: after a refused
// command the message is shown, the table is opened again and the result is still true.
bool TFormMain::metGeslotenTabel(const QString& pad, const std::function<void(const QString&)>& opdracht) {
    const bool wasOpen = Table1->active();
    Table1->close();
    try {
        opdracht(pad);
    } catch (const EngineError& fout) {
        pel::ui::dialogs().error(fout.message());
    }
    if (!wasOpen)
        return false;
    Table1->open();
    gridKoppelen(true);
    return true;
}

void TFormMain::Packtable1Click() {
    if (!bewaarBewerking())
        return;
    QString pad;
    try {
        // The path is asked for while the table is still untouched; if the engine cannot give one,
        // the user sees why and nothing is closed.
        pad = Table1->filePath();
    } catch (const EngineError& fout) {
        pel::ui::dialogs().error(fout.message());
        return;
    }
    // The table's own kind decides how it is packed (table file or dBase file).
    metGeslotenTabel(pad, [this](const QString& p) { pel::db::packTable(p, &SessionTabelkijk); });
}

void TFormMain::leeg(const QString& pad) {
    pel::db::emptyTable(pad, &SessionTabelkijk);
}

// With one table chosen the command works on Table1, which is closed for it and opened again
// afterwards. With several, each file is emptied by its path after a question of its own.
void TFormMain::Empty1Click() {
    const QStringList gekozen = FileListBoxTabellen->selectedFileNames();
    if (gekozen.isEmpty()) {
        pel::ui::dialogs().information(QStringLiteral("U moet eerst een tabel selecteren"));
        return;
    }
    auto vraag = [](const QString& naam) {
        return pel::ui::dialogs().question(QStringLiteral("Weet u het zeker dat u ") + naam +
                                           QStringLiteral(" wilt legen?"));
    };
    if (gekozen.size() == 1) {
        if (Table1->tableName().isEmpty() || !vraag(Table1->tableName()) || !bewaarBewerking())
            return;
        // The path is determined before metGeslotenTabel closes the table. The count is shown
        // again only if the table was open.
        if (metGeslotenTabel(Table1->filePath(), [this](const QString& pad) { leeg(pad); }))
            toonAantal();
        return;
    }
    const QString map = FileListBoxTabellen->directory();
    for (const QString& naam : gekozen) {
        if (!vraag(naam))
            continue;
        // An error concerns this one table: it is shown, and the loop goes on to ask about the
        // next.
        try {
            leeg(pel::db::resolveTablePath(map, naam));
        } catch (const EngineError& fout) {
            pel::ui::dialogs().error(fout.message());
        }
    }
}

// Changes a folder of the session. The grid, the table and the session are released in that order
// and come back in reverse, so the folder is set on a closed session.
void TFormMain::zetSessieMap(bool privateMap) {
    if (!bewaarBewerking())
        return;
    const bool wasOpen = Table1->active();
    const QString huidig = privateMap ? SessionTabelkijk.privateDir() : SessionTabelkijk.netFileDir();
    gridKoppelen(false);
    Table1->close();
    SessionTabelkijk.close();
    const std::optional<QString> antwoord =
        privateMap ? pel::ui::dialogs().inputBox(QStringLiteral("Zet private dir"),
                                                 QStringLiteral("Geef de naam van de private dir"), huidig)
                   : pel::ui::dialogs().inputBox(QStringLiteral("Zet netfile dir"),
                                                 QStringLiteral("Geef de naam van de netfile dir"), huidig);
    // No answer means the present folder. It still goes through zet, because the session was
    // closed above and zet is what opens it again.
    const QString nieuw = antwoord.value_or(huidig);
    auto zet = [&](const QString& map) {
        if (privateMap)
            SessionTabelkijk.setPrivateDir(map);
        else
            SessionTabelkijk.setNetFileDir(map);
        SessionTabelkijk.open();
    };
    try {
        zet(nieuw);
    } catch (const EngineError& fout) {
        // A folder the engine refuses leaves the session on the folder it had.
        pel::ui::dialogs().error(fout.message());
        // This second attempt stands outside the try block, so an error in restoring the old
        // folder goes to the caller and the table stays closed.
        zet(huidig);
    }
    if (wasOpen) {
        Table1->open();
        gridKoppelen(true);
    }
}

void TFormMain::Setprivatedir1Click() {
    zetSessieMap(true);
}

void TFormMain::Setnetfiledir1Click() {
    zetSessieMap(false);
}

void TFormMain::Indices2Click() {
    const QString tekst = MemoIndicesNamen->toPlainText();
    if (tekst.isEmpty())
        return;
    try {
        // Blank lines in the description are kept: "A", an empty line and "B" make three printed
        // lines.
        DrukRegelsAf(tekst.split(QLatin1Char('\n')), QStringLiteral("Indices"));
    } catch (const pel::report::ReportError& fout) {
        // The printer's own message alone does not say what was not printed; the description
        // stays in the window to print again.
        pel::ui::dialogs().error(QStringLiteral("De indices zijn niet afgedrukt.\n") + fout.message());
    }
}
