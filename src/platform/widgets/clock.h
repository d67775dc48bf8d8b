#pragma once
// The injectable clock: all code that reads the date or time asks pel::ui::now() (or today()),
// and waits of a fixed length go through pel::ui::delay(), so tests can fix the time and make
// delays instant. Timer intervals pass through scaledInterval() for the same reason.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace pel::ui {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Waits ms milliseconds of this clock's time while the event loop keeps running.
    virtual void delay(int ms) = 0;
};

// The host's clock; delay() processes events with short sleeps for the scaled ms (setDelayScale).
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void delay(int ms) override;
};

Clock& clock();
// Replaces the current clock (not owned; nullptr restores the system clock); returns the previous one.
Clock* setClock(Clock* clock);

QDateTime now();
// now() without its milliseconds, for stamps that many rows take within one second: the system
// clock works the local time out once per second (each time costs a look at the time zone file);
// another clock is asked every time.
QDateTime nowToTheSecond();
QDate today();
QTime currentTime();
void delay(int ms);

// Factor for real waits and timer intervals (1.0 in production; tests may set e.g. 0.01).
void setDelayScale(double factor);
// ms scaled by that factor, never below 0 and never below 1 when ms > 0.
int scaledInterval(int ms);

} // namespace pel::ui
