#pragma once
// "Raadplegen kassabonnen": the receipt headers that the readings stored (KasBnHfd.db) from a date
// on, in key order, narrowed by two groups of option buttons, with the lines (KasBnRgl.db) of the
// current header below. It changes nothing.
//
// The selection is made of the engine's filter terms: the date is the one read from the date edit,
// never its text glued into the filter, and each option adds its fixed condition. When the edit
// holds no valid date as the filter is applied (after "Datum niet juist", say), the previous
// selection stays.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QDate>

class QGroupBox;
class QPushButton;
class QRadioButton;
namespace pel::ui {
class DataSource;
class DateEdit;
class DBGrid;
class DBNavigator;
} // namespace pel::ui

class TRaaplegenKassaBonnenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TRaaplegenKassaBonnenForm(QWidget* parent = nullptr);
    ~TRaaplegenKassaBonnenForm() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void ZoekenBitBtnClick();
    void AlleRadioButtonClick();
    void FacturenRadioButtonClick();
    void NietKontantRadioButtonClick();
    void KortingRadioButtonClick();
    void CorrectiesRadioButtonClick();
    void AlleBonnenRadioButtonClick();
    void FilterenUitvoeren();
    void DatumEditEnter();
    void DatumEditExit();
    void AfsluitenBitBtnClick();

    // The filter for a date and the ticked options, in the engine's filter syntax.
    QString FilterTekst(const QDate& vanaf) const;

    pel::ui::DateEdit* DatumEdit;
    QPushButton* ZoekenBitBtn;
    pel::ui::DBNavigator* BonHoofdDBNavigator;
    QRadioButton* AlleRadioButton;
    QRadioButton* FacturenRadioButton;
    QGroupBox* OptiesGroupBox;
    QRadioButton* NietKontantRadioButton;
    QRadioButton* KortingRadioButton;
    QRadioButton* CorrectiesRadioButton;
    QRadioButton* AlleBonnenRadioButton;
    QPushButton* AfsluitenBitBtn;
    QGroupBox* BonHoofdGroupBox;
    pel::ui::DBGrid* BonHoofdDBGrid;
    QGroupBox* BonRegelsGroupBox;
    pel::ui::DBGrid* BonRegelsDBGrid;

    pel::db::Table BediendeTable;  // Bediende.db, looked up by Nummer
    pel::db::Table DebiteurTable;  // Debavl.db, looked up by DebiteurNummer
    pel::db::Table ArtTable;       // Art.DB, looked up by Kode
    pel::db::Table KasBnHfdTable;  // KasBnHfd.db, key order
    pel::db::Table KasBnRglTable;  // KasBnRgl.db, the lines of the current header
    pel::ui::DataSource* KasBnHfdDS;
    pel::ui::DataSource* KasBnRglDS;

private:
    void sluitTabellen();
};
