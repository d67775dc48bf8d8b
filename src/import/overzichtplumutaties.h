#pragma once
// "Overzicht/opschonen plu-mutaties": the pending PLU changes that go to the tills, in a report on
// screen or on the printer, and the clean-up that empties the PLU-change table "ArtKassa.DB".
//
// The clean-up takes the run guard of the readings and exports, so the table is never emptied
// under a PLU export that is sending it (or under a reading whose follow-up is about to): while
// such a run holds it, the guard's notice is shown and nothing changes.
#include "core/qrcheckbox.h"
#include "platform/db/table.h"
#include "platform/report/datasetrowsource.h"
#include "platform/report/report.h"
#include "platform/widgets/form.h"

#include <QObject>

#include <memory>

class QGroupBox;
class QPushButton;
namespace pel::db {
class Session;
}

// "Overzicht plu-mutaties": the rows of ArtKassa.DB with ExportKassa true, in Kode order; A4
// portrait, printed also when there are none, on the printer and bin of the "Diversen" forms.
class TPluMutatiesQuickReport : public QObject {
public:
    // The table is that of `database` (an alias or folder) in `sessie`.
    TPluMutatiesQuickReport(QObject* eigenaar, pel::db::Session* sessie, const QString& database);
    ~TPluMutatiesQuickReport() override;

    void QuickRepBeforePrint();

    pel::db::Table ArtKassaTable; // ArtKassa.DB, filtered "Exportkassa=True"
    pel::report::Report QuickRep{QStringLiteral("Overzicht plu-mutaties")};

private:
    pel::report::DataSetRowSource rijen_{ArtKassaTable};
    std::unique_ptr<TQRDBCheckBox> nieuw_;
    std::unique_ptr<TQRDBCheckBox> export_;
};

class TOverzichtPluMutatiesForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TOverzichtPluMutatiesForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void BeeldschermBitBtnClick();
    void PrinterBitBtnClick();
    void OpschonenBitBtnClick();
    void AfsluitenBitBtnClick();

    static const QString kOpschonenVraag;
    static const QString kOpgeschoond;

    QGroupBox* OptiesGroupBox;
    QPushButton* BeeldschermBitBtn;
    QPushButton* PrinterBitBtn;
    QPushButton* AfsluitenBitBtn;
    QGroupBox* OpschonenGroupBox;
    QPushButton* OpschonenBitBtn;

    pel::db::Table ArtKassaTable; // ArtKassa.DB, only to empty it

private:
    void rapport(bool afdrukken);
    void knoppen(bool aan);
};
