#pragma once
// A date edit with a pop-up calendar: a masked edit ("!99/99/9999;1; ", so an empty edit shows
// "  -  -    ") holding a date as "dd-mm-yyyy", with a button (and Alt+Down) that opens a calendar
// dialog titled "Selecteer een datum" through the dialog seam. With direct input off the text can
// only be chosen in the calendar.
#include "platform/widgets/maskedit.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace pel::ui {

class DateEdit : public MaskEdit {
    Q_OBJECT
public:
    static constexpr const char* kBlankText = "  -  -    ";

    explicit DateEdit(QWidget* parent = nullptr);

    // The date in the text, or a null date when the text is blank or no date.
    QDate date() const;
    // Shows the date as "dd-mm-yyyy"; a null date blanks the edit.
    void setDate(const QDate& date);

    bool directInput() const { return directInput_; }
    void setDirectInput(bool on);
    QString dialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const QString& title) { dialogTitle_ = title; }

    // Opens the calendar on the edit's date (today when it has none); true when a date was chosen.
    bool openCalendar();

    // Never narrower than a whole date beside the calendar button, however a layout squeezes it.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void dateChosen(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool directInput_ = true;
    QString dialogTitle_ = QStringLiteral("Selecteer een datum");
};

// The calendar dialog of a DateEdit (object name "DateEditCalendar").
class CalendarDialog : public QDialog {
    Q_OBJECT
public:
    CalendarDialog(const QString& title, const QDate& date, QWidget* parent = nullptr);
    QCalendarWidget* calendar() const { return calendar_; }
    QDate selectedDate() const;

private:
    QCalendarWidget* calendar_;
};

} // namespace pel::ui
