#pragma once
// The till maintenance ("Onderhoud kassas"): the till list Kassa.db of the current company, one row
// per till or scale with its number, location, make, department, scale and machine numbers and
// connection settings. Every export and import walks this list, so a till is saved only with a
// number and a make.
#include "core/onderhoudsvenster.h"
#include "platform/db/table.h"

#include <QList>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
namespace pel::ui {
class DataSource;
class DBCheckBox;
class DBEdit;
class DBNavigator;
} // namespace pel::ui

// The makes as the screen offers them, in the order of its buttons: caption and letter of `Type`.
struct TKassaMerkKeuze {
    const char* knop; // object name of the radio button
    QString tekst;    // "Digi"
    QString letter;   // "D"
};
const QList<TKassaMerkKeuze>& KassaMerkKeuzes();

class TOnderhoudKassaForm : public TOnderhoudsVenster {
    Q_OBJECT
public:
    explicit TOnderhoudKassaForm(QWidget* parent = nullptr);
    ~TOnderhoudKassaForm() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(pel::ui::CloseAction& action) override;

    void NieuwBitBtnClick() override;
    void WijzigenBitBtnClick() override;
    void VerwijderenBitBtnClick() override;
    void OpslaanBitBtnClick() override;
    void AnnulerenBitBtnClick() override;
    void HandShakeCheckBoxClick();
    // The make buttons and the "Handshake" box from the till shown.
    void VernieuwScherm();

    bool Bewerken() const;
    // The letter of the selected make button; "" when none is selected.
    QString GekozenMerk() const;

    pel::db::Table KassaTabel;
    pel::ui::DataSource* KassaDS = nullptr;
    pel::ui::DBNavigator* KassaDBNavigator = nullptr;
    pel::ui::DBEdit* KassaNummerDBEdit = nullptr;
    pel::ui::DBEdit* KassaLocatieDBEdit = nullptr;
    pel::ui::DBEdit* AfdelingDBEdit = nullptr;
    pel::ui::DBEdit* SchaalNrDBEdit = nullptr;
    pel::ui::DBEdit* MachineNrDBEdit = nullptr;
    pel::ui::DBEdit* ToetsenbordDBEdit = nullptr;
    pel::ui::DBEdit* AantalPresetsDBEdit = nullptr;
    pel::ui::DBEdit* PoortDBEdit = nullptr;
    pel::ui::DBEdit* BaudrateDBEdit = nullptr;
    pel::ui::DBCheckBox* ModemDBCheckBox = nullptr;
    pel::ui::DBEdit* TelefoonDBEdit = nullptr;
    pel::ui::DBCheckBox* PulseDBCheckBox = nullptr;
    pel::ui::DBEdit* ModemConfigDBEdit = nullptr;
    QCheckBox* HandShakeCheckBox = nullptr;
    QGroupBox* MerkGroupBox = nullptr;
    QButtonGroup* MerkGroep = nullptr;
    QList<QRadioButton*> MerkRadioButtons; // in the order of KassaMerkKeuzes()
};
