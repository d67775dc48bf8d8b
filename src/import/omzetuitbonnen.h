#pragma once
// "Omzet opnieuw berekenen uit bonnen": a day's turnover per PLU and its number of customers
// computed again from the receipt lines that the readings stored, in place of what the readings
// booked for that day.
#include "platform/db/table.h"
#include "platform/widgets/form.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;
namespace pel::ui {
class DateEdit;
}

class TOmzetBerekenenUitBonnenForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TOmzetBerekenenUitBonnenForm(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormClose(pel::ui::CloseAction& action) override;
    void AfsluitenBitBtnClick();
    void StartenBitBtnClick();
    // The rebuild of the day in the date edit (within the run of StartenBitBtnClick); false when
    // the day had no receipt lines and nothing was changed.
    bool Corrigeren();

    static const QString kKlaarMelding;
    static const QString kGeenBonnenMelding;

    QPlainTextEdit* TekstMemo;
    pel::ui::DateEdit* TeCorrigerenDatumEdit;
    QPushButton* StartenBitBtn;
    QPushButton* AfsluitenBitBtn;

    pel::db::Table KasDgOmzTable;
    pel::db::Table KasDgDivTable;
    pel::db::Table KasBnRglTable;
    pel::db::Table KasBnHfdTable;
};
