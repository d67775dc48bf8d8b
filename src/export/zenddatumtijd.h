#pragma once
// "Datum en tijd": the date and time of the Mettler Toledo scales. "&Zenden" writes one record 238
// of the two edits into "C:\Mettler\dattijd.txt" and runs TransLR on it with the driver log's check;
// no till list, no confirmation and nothing in the program's log file. The record is made before
// the file: a date or time that does not convert leaves no file (the error goes to the program's
// handler), and both buttons come back at every end of a send. A send holds the company's run
// guard of the readings and exports.
#include "export/driveraanroep.h"
#include "platform/widgets/form.h"

#include <QDate>
#include <QString>
#include <QTime>

class QPushButton;

namespace pel::ui {
class DateEdit;
class MaskEdit;
} // namespace pel::ui

// Record 238: "0002380000000000", day, month, the year's last two digits, hour and minutes, each in
// two digits, and "00" for the seconds.
QString MettlerDatumTijdRecord(const QDate& datum, const QTime& tijd);

class TZendDatumTijdForm : public pel::ui::Form {
    Q_OBJECT
public:
    explicit TZendDatumTijdForm(QWidget* parent = nullptr);

    // Reads [METTLER] DRIVERPAD; today's date and the time now ("hh:mm") in the edits.
    void FormCreate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(pel::ui::CloseAction& action) override;
    void ZendenBitBtnClick();
    void AfsluitenBitBtnClick();

    pel::ui::DateEdit* DatumEdit;
    pel::ui::MaskEdit* TijdMaskEdit; // "!90:00;1;-"
    QPushButton* ZendenBitBtn;
    QPushButton* AfsluitenBitBtn;
    DriverCommunicatie* Communicatie; // StatusBar, VertraagTimer, ActiefColorBtn (the memos hidden)

    QString MettlerDriverPad; // [METTLER] DRIVERPAD

private:
    bool zendt_ = false;
};
