#pragma once
// "Weekcijfers naar Bedrijfsmonitor": one week of till turnover posted into the company monitor's tables of
// the product family: per till group into KsKOmWkW.db (the article's ArtikelgroepKassa, 0 without one, 99 for
// a PLU that is not in art.DB) and the shop's week totals into ksperst.DB (the customers and transactions
// from KasDgDiv.db). The window closes after a posting.
//
// A posting takes the company's work-table hold, as the turnover overviews do, before it deletes TempKOH.db,
// which it shares with the till-group report; it sums the week's day rows (only the days of the week are
// read) into TempKOH.db and then writes both monitor tables in one grouped transaction, so an error part-way
// leaves the week's rows as they were. A group row of the week that has no turnover now gets zero figures, so
// the week's group rows add up to its shop turnover. Whole numbers are rounded as "######0" formats them
// (halves away from zero).
#include "core/periodeselectie.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/widgets/form.h"

#include <functional>

class QGroupBox;
class QPushButton;

class TWeekNaarBedrijfsMonitorForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TWeekNaarBedrijfsMonitorForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void FormKeyDown(QKeyEvent* event) override;
    void DoorboekenBitBtnClick();
    void PrepareTables();
    // Deletes TempKOH.db; an error (no such table) is ignored.
    void DestroyTables();
    void AfsluitenBitBtnClick();

    // A value rounded to a whole number as the format "######0" writes it.
    static double Afgerond(const pel::text::Decimal& waarde);
    static double Afgerond(double waarde);

    static const QString kDoorgeboekt;

    QGroupBox* WeekGroupBox;
    PeriodeSelectie* Periode; // year and week only
    QPushButton* DoorboekenBitBtn;
    QPushButton* AfsluitenBitBtn;

    pel::db::Table KasDgOmzTable;
    pel::db::Table ArtTable;
    pel::db::Table KasDgDivTable;
    pel::db::Table TempTable;
    pel::db::Table KsKOmWkWTable;
    pel::db::Table KsPerStTable;

    // Called between the two monitor tables within the posting's transaction (tests end a posting there).
    std::function<void()> TussenDeTabellen;

private:
    void doorboeken();
    bool loopt_ = false;
};
