#pragma once
// The table browser's main window: folder and alias choice, the tables of the folder, the records
// of the chosen table in a grid with its navigator, and the description of the chosen tables.
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QWidget;

namespace pel::ui {
class DataSource;
class DBGrid;
class DBNavigator;
class DriveComboBox;
class DirectoryListBox;
class FileListBox;
} // namespace pel::ui

class TReplaceForm;

class TFormMain : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    // Reads the chosen tables again: the description, the record count and the grid.
    void ZetAan();

    void ListBoxAliassenDblClick();
    void FileListBoxTabellenChange();
    void FileListBoxTabellenEnter();
    void DBGridTabellenCellClick(int row, int column);
    void Splitter1Moved();
    void Splitter2Moved();
    void Splitter3Moved();
    void Afsluiten1Click();

    // Table commands.
    void Info1Click();
    void Filter1Click();
    void Velden1Click();
    void PopupMenu1Popup();
    void IndexClick(QAction* entry);
    void Selectmodeon1Click();
    void Selectmodeoff1Click();
    void DeleteRange1Click();
    void Replace1Click();
    void Packtable1Click();
    void Empty1Click();
    void Setprivatedir1Click();
    void Setnetfiledir1Click();
    void Indices2Click();

    pel::db::Session SessionTabelkijk{QStringLiteral("Tabelkijk")};
    pel::db::Table* Table1;
    pel::ui::DataSource* DataSource1;

    QMenuBar* MainMenu1;
    QAction* Afdrukken1;
    QAction* Indices2;
    QAction* Setprivatedir1;
    QAction* Setnetfiledir1;
    QAction* Afsluiten1;
    QMenu* Weergave1;
    QMenu* Tools1;
    QAction* Packtable1;
    QAction* Empty1;
    QMenu* Export1;

    QMenu* PopupMenu1;
    QAction* Info1;
    QAction* Filter1;
    QAction* Velden1;
    QMenu* Indexkiezen1;
    QAction* Selectmodeon1;
    QAction* Selectmodeoff1;
    QAction* DeleteRange1;
    QAction* Replace1;

    QSplitter* Splitter1; // left panel | right panel
    QSplitter* Splitter2; // "Tabellen" | "Inhoud"
    QSplitter* Splitter3; // tables and contents above "Indices"
    QWidget* PanelLinks;
    QWidget* PanelRechts;
    QWidget* PanelRechtsBoven;
    QGroupBox* GroupBoxDatabases;
    QGroupBox* GroupBoxAliassen;
    QGroupBox* GroupBoxTabellen;
    QGroupBox* GroupBoxInhoud;
    QGroupBox* GroupBoxIndices;
    pel::ui::DriveComboBox* DriveComboBox1;
    pel::ui::DirectoryListBox* DirectoryListBox1;
    QListWidget* ListBoxAliassen;
    QLabel* LabelAantalRec;
    pel::ui::FileListBox* FileListBoxTabellen = nullptr;
    pel::ui::DBGrid* DBGridTabellen;
    QWidget* PanelNavigator;
    pel::ui::DBNavigator* DBNavigator1;
    QPlainTextEdit* MemoIndicesNamen;

    // The fields chosen as visible; they stay chosen until another table is chosen.
    QStringList ListBoxVelden;
    bool VeldenGekozen = false;

    TReplaceForm* ReplaceForm;

    bool selectMode() const { return SelectMode; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bouwMenus();
    void bouwVensters();
    void gridKoppelen(bool koppelen);
    // Posts an edit in progress; false (after telling the user why) when the engine refuses it.
    bool bewaarBewerking();
    void meldFout(const QString& bericht);
    void toonAantal();
    void wisAantal(); // no table read
    void leeg(const QString& pad);
    // Runs the command on the table file while the table is closed, shows an engine error it
    // raises, and opens the table again if it was open; true when it did.
    bool metGeslotenTabel(const QString& pad, const std::function<void(const QString&)>& opdracht);
    void zetSessieMap(bool privateMap);
    void zetSelectMode(bool aan);
    // A click or key in the table list moves the current item before the selection; the list is
    // read once the whole gesture is done, so that no half-made choice is described or refused.
    void lijstInvoerBegint();
    void lijstInvoerKlaar();
    void lijstGewijzigd();
    // Describes the chosen tables and opens the current one; the engine's refusals come back.
    QStringList leesGekozen(int huidig);

    bool SelectMode = false;
    bool Activering = false;
    bool NaarAnderProgramma = false; // the window lost the focus to another program
    QString LaatsteMelding;
    bool LijstInvoer = false;
    bool LijstGewijzigdTijdensInvoer = false;
};
