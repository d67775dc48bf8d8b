#include "platform/widgets/dateedit.h"

#include "platform/text/format.h"
#include "platform/widgets/clock.h"
#include "platform/widgets/dialogs.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace pel::ui {

namespace {

// The calendar button's arrow, made once per style and kept with it: a style makes its standard
// icons afresh from their image files each time, and windows with date fields open often.
QIcon pickIcon(QStyle& style) {
    static const char* const kept = "pelDateEditPickIcon";
    if (const QVariant icon = style.property(kept); icon.isValid())
        return icon.value<QIcon>();
    const QIcon icon = style.standardIcon(QStyle::SP_ArrowDown);
    style.setProperty(kept, QVariant::fromValue(icon));
    return icon;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : MaskEdit(QStringLiteral("!99/99/9999;1; "), parent) {
    QAction* pick = addAction(pickIcon(*style()), QLineEdit::TrailingPosition);
    pick->setToolTip(dialogTitle_);
    connect(pick, &QAction::triggered, this, [this] { openCalendar(); });
}

QDate DateEdit::date() const {
    QString t = editText();
    t.remove(QLatin1Char(' '));
    try {
        return pel::text::strToDate(t);
    } catch (const std::exception&) {
        return {};
    }
}

void DateEdit::setDate(const QDate& d) {
    setValue(d.isValid() ? pel::text::dateToStr(d) : QString());
}

QSize DateEdit::minimumSizeHint() const {
    // What the line edit's own hint adds to its text (frame, margins, the calendar button) around
    // a whole date in the widest digits of the font.
    const QFontMetrics fm(font());
    const int omDeTekst = MaskEdit::sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    int breedsteCijfer = 0;
    for (char c = '0'; c <= '9'; ++c)
        breedsteCijfer = std::max(breedsteCijfer, fm.horizontalAdvance(QLatin1Char(c)));
    const int datum = 8 * breedsteCijfer + 2 * fm.horizontalAdvance(QLatin1Char('-')) + 4;
    return {omDeTekst + datum, MaskEdit::minimumSizeHint().height()};
}

QSize DateEdit::sizeHint() const {
    return MaskEdit::sizeHint().expandedTo(minimumSizeHint());
}

void DateEdit::setDirectInput(bool on) {
    directInput_ = on;
}

bool DateEdit::openCalendar() {
    const QDate current = date();
    CalendarDialog dialog(dialogTitle_, current.isValid() ? current : pel::ui::today(), this);
    if (dialogs().showModal(dialog) != QDialog::Accepted)
        return false;
    const QDate chosen = dialog.selectedDate();
    if (!chosen.isValid())
        return false;
    setDate(chosen);
    setModified(true);
    emit dateChosen(chosen);
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_F4) {
        openCalendar();
        return;
    }
    if (!directInput_) {
        const bool edits = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                           e == QKeySequence::Paste || e == QKeySequence::Cut ||
                           (!e->text().isEmpty() && e->text()[0].isPrint());
        if (edits)
            return;
    }
    MaskEdit::keyPressEvent(e);
}

CalendarDialog::CalendarDialog(const QString& title, const QDate& date, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DateEditCalendar"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    calendar_ = new QCalendarWidget(this);
    calendar_->setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    calendar_->setSelectedDate(date);
    layout->addWidget(calendar_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate CalendarDialog::selectedDate() const {
    return calendar_->selectedDate();
}

} // namespace pel::ui
