#pragma once
// The current company, the company choice and the companies' data folders.
//
// One installation keeps several companies; the company list lives in the product family's table
// bdrksn.DB and each company's tables in its own data folder, base folder + "\Data\" + number.
// Choosing a company points the company database RuvoDatabase at that folder and fills the globals
// below, which the exports, imports and reports read.
#include "core/opstart.h" // HuidigBedrijfNummer

#include "platform/widgets/form.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
namespace pel::ui {
class MaskEdit;
class SpinButton;
} // namespace pel::ui

// Set only by the company choice (the name also by the main window and some report windows from
// "Kassa.ini"). HuidigBedrijfNummer is 0 at start and while a company window is open.
extern QString HuidigBedrijfNaam;
extern double HuidigBtwLaag;
extern double HuidigBtwHoog;
// The chosen company's data folder as a host path, without a closing separator.
extern QString HuidigBedrijfDirectory;

// The data folder of company `nummer` under the base folder as a host path. The folder's name is
// found without regard to case, so "\Data\" and "\data\" reach the same folder. Throws
// pel::sys::PathError when the base folder names a drive that is not mapped.
QString BedrijfsDataDirectory(const QString& basisDirectory, int nummer);

// The removal of a company's data folder: every file and folder in it, then the folder itself,
// stopping at the first entry that cannot be removed. Tables go through the engine, which refuses
// a table that another user has open. Returns the path that could not be removed, or "" when the
// folder is gone (or was not there).
QString VerwijderBedrijfsMap(const QString& map);

// The copy of the template company into a new company's folder: every plain file, tables through
// the engine so that a table being written is still copied whole. Stops at the first failure and
// returns the name of the file that failed, or "" when every file was copied. naElkBestand runs
// after each copied file.
QString KopieerSjabloon(const QString& sjabloonMap, const QString& doelMap,
                        const std::function<void()>& naElkBestand = {});

// The company choice: a number with a spin button, the name and place of the company with that
// number, and "&Selecteren", "&Bedrijfsgegevens..." and "&Afsluiten".
class TSelectBedrijfForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TSelectBedrijfForm(QWidget* parent = nullptr);
    ~TSelectBedrijfForm() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(QKeyEvent* event) override;
    void FormClose(pel::ui::CloseAction& action) override;

    void SelectBedrijfBitBtnClick();
    void BedrijfsGegevensBitBtnClick();
    void AfsluitenBitBtnClick();
    void BedrijfsNummerSpinButtonUpClick();
    void BedrijfsNummerSpinButtonDownClick();
    void BedrijfsNummerMaskEditChange();
    void BedrijfsNummerMaskEditClick();

    // True once "&Selecteren" made a company current.
    bool Gekozen() const { return gekozen_; }
    // True when the user chose "&Afsluiten".
    bool AfsluitenGekozen() const { return afsluiten_; }

    // What "&Afsluiten" does after this window has closed: by default it closes the main window
    // (the owner's top-level window), which ends the program.
    std::function<void()> SluitHoofdVenster;

    QString BasisDir;
    pel::ui::MaskEdit* BedrijfsNummerMaskEdit = nullptr;
    pel::ui::SpinButton* BedrijfsNummerSpinButton = nullptr;
    QLineEdit* BedrijfsNaamEdit = nullptr;
    QLineEdit* BedrijfsPlaatsEdit = nullptr;
    QPushButton* SelectBedrijfBitBtn = nullptr;
    QPushButton* BedrijfsGegevensBitBtn = nullptr;
    QPushButton* AfsluitenBitBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int getoondNummer() const;
    void zetNummer(int nummer);
    void toonEersteBedrijf();

    bool gekozen_ = false;
    bool afsluiten_ = false;
};

// The company choice as the main window uses it (on activation and F3): with exactly one company in
// the list that company is chosen without showing the window; otherwise the window is shown modally.
// True when a company was chosen. False when the user chose "&Afsluiten" (the main window is then
// asked to close) or nothing could be chosen. Needs the data module (HoofdDataModule).
bool KiesBedrijf(QWidget* parent);
