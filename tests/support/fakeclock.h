#pragma once
// A fake clock for tests: the time stands still until the test sets or advances it, and a delay
// passes at once (after one round of events) instead of waiting, leaving the time where it is (a
// test fixes the moment of a whole reading: its log lines, its history stamps). Installs itself
// on construction and puts the previous clock back on destruction.
#include "platform/widgets/clock.h"

#include <QCoreApplication>

namespace pel::test {

class FakeClock : public pel::ui::Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 3, 15), QTime(10, 0)))
        : now_(std::move(start)), previous_(pel::ui::setClock(this)) {}
    ~FakeClock() override { pel::ui::setClock(previous_); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    QDateTime now() const override { return now_; }
    void delay(int ms) override {
        QCoreApplication::processEvents();
        delayed_ += ms;
    }

    void set(const QDateTime& t) { now_ = t; }
    void advance(qint64 ms) { now_ = now_.addMSecs(ms); }
    // Total of every delay asked for so far.
    qint64 delayed() const { return delayed_; }

private:
    QDateTime now_;
    qint64 delayed_ = 0;
    pel::ui::Clock* previous_;
};

// The host's time for tests that run real drivers: the time goes on as it does, but a delay
// passes at once (after one round of events) and moves the clock on by its length, so that a
// test waits only for what the drivers do. Installs itself like FakeClock.
class AdvancingClock : public pel::ui::Clock {
public:
    AdvancingClock() : previous_(pel::ui::setClock(this)) {}
    ~AdvancingClock() override { pel::ui::setClock(previous_); }
    AdvancingClock(const AdvancingClock&) = delete;
    AdvancingClock& operator=(const AdvancingClock&) = delete;

    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(ahead_); }
    void delay(int ms) override {
        QCoreApplication::processEvents();
        if (ms > 0)
            ahead_ += ms;
    }
private:
    qint64 ahead_ = 0;
    pel::ui::Clock* previous_;
};

} // namespace pel::test
