#pragma once
// "Update tabellen": the table-structure update. The user picks a folder with new versions of
// tables; they are copied into the work folder "RuvoTemp" at the root of the drive of the template
// company, and each table there replaces the table of the same name in one or all companies
// whenever its structure differs, keeping the company's rows; a table a company lacks is added, and
// the template company gets every new version. Every step is logged in the window's memo.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace pel::ui {
class DriveComboBox;
class DirectoryListBox;
} // namespace pel::ui

// The update folder chosen in this run of the program (empty until the folder window closed once).
extern QString UpdateDirectory;

// True when the structures of the company's table A and the new version B differ: they are the same
// only when they have as many key fields (every key field of B being a field of A), as many indexes
// (every index of A in B under the same name on the same fields) and as many fields (every field of B
// in A under the same name with the same type, size and required flag). Opens both tables when they
// are closed, and closes them afterwards.
bool StructuurVerschilt(pel::db::Table& a, pel::db::Table& b);

// The work folder: "RuvoTemp" at the root of the drive (as a Windows path) that holds the path of
// alias RuvoDatabase, drive C when that path lies on no drive; ends in "\".
QString UpdateWerkDirectory();

// Removes the work folder with everything in it: every file through BestandenDoorlopen and
// WisBestand, then the emptied folders; a link in it is removed itself, never followed. The current
// folder is moved to `uitwijkMap` first when it lies in the work folder. Failures are ignored.
void VerwijderWerkDirectory(const QString& werkDirectory, const QString& uitwijkMap);

// The whole tool as the main window runs it: the folder window, the work folder made anew (kept in
// tempDirectory), the update files copied into it and the update window.
void UpdateTabellen(QString& tempDirectory, QWidget* ouder);

// "Selecteer directory waar update tabellen zitten .": a drive list, a folder list and "OK".
class TUpdateDirForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TUpdateDirForm(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    pel::ui::DriveComboBox* DriveComboBox1;
    pel::ui::DirectoryListBox* DirectoryListBox1;
    QPushButton* OkBitBtn;
};

// "Updaten van tabellen": the tables of the work folder, the log of a run, "Start", "&Afsluiten" and
// the button that saves the log.
class TUpdataTabelForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TUpdataTabelForm(const QString& tempDirectory, QWidget* parent = nullptr);
    ~TUpdataTabelForm() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void StartBitBtnClick();
    void OpslaanSpeedButtonClick();

    // Seams: the copy of a filled new version back into a company's folder, and the number of
    // referential-integrity checks of an open company table (the engine's cursor property).
    std::function<void(const QString& bron, const QString& doel)> KopieerTabel;
    std::function<int(pel::db::Table& tabel)> ReferentieleControles;

    QString TempDirectory;
    pel::db::Table BedrijvenTabel; // the company list

    QListWidget* TabellenListBox;
    QPlainTextEdit* ResultaatMemo;
    QPushButton* StartBitBtn;
    QPushButton* AfsluitenBitBtn;
    QPushButton* OpslaanSpeedButton;

private:
    void Log(const QString& regel);
    bool UpdateBedrijf(int nummer);
    void UpdateTabel(int nummer, const QString& bedrijfsMap, const QString& tabel);
    QString WerkTabel(const QString& tabel) const;
    void ZetKnoppen(bool aan);

    QString FWerkHost;
    QString FSjabloonMap;
    QStringList FTabellen;
    bool FFout = false;
};
