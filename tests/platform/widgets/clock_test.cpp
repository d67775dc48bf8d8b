/*
 * Checks that the screens' time functions answer from a fake clock while one is in scope and from
 * the system clock otherwise. A delay under the fake clock runs pending events but leaves its time
 * alone, which moves only through advance. On the system clock a delay is really waited, shortened
 * by a shared scale that has to be put back after use.
 */
#include "platform/widgets/clock.h"
#include "support/fakeclock.h"
#include "support/printers.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Clock, FakeClockStandsStillThroughDelaysAndIsRemovedAfterwards) {
    {
        pel::test::FakeClock fake(QDateTime(QDate(2008, 12, 29), QTime(23, 59, 59)));
        EXPECT_EQ(pel::ui::today(), QDate(2008, 12, 29));
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        pel::ui::delay(2000);
        EXPECT_TRUE(fired);
        EXPECT_EQ(pel::ui::now(), QDateTime(QDate(2008, 12, 29), QTime(23, 59, 59)));
        EXPECT_EQ(fake.delayed(), 2000);
        fake.advance(2000);
        EXPECT_EQ(pel::ui::now(), QDateTime(QDate(2008, 12, 30), QTime(0, 0, 1)));
    }
    EXPECT_LE(qAbs(pel::ui::now().secsTo(QDateTime::currentDateTime())), 1);
}

// To the second: the fake clock's moment as it is set, without its milliseconds, and the system
// clock's moment of the current second, the same for every question within it.
TEST(Clock, NowToTheSecondDropsTheMillisecondsOfEitherClock) {
    {
        pel::test::FakeClock fake(QDateTime(QDate(2024, 3, 15), QTime(9, 59, 59, 750)));
        EXPECT_EQ(pel::ui::nowToTheSecond(), QDateTime(QDate(2024, 3, 15), QTime(9, 59, 59)));
        // 750 ms plus 300 ms carries into the next second: the clock stands at 10:00:00.050, which
        // is answered as 10:00:00.
        fake.advance(300);
        EXPECT_EQ(pel::ui::nowToTheSecond(), QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
    }
    for (int i = 0; i < 3; ++i) {
        const QDateTime voor = pel::ui::now();
        const QDateTime seconde = pel::ui::nowToTheSecond();
        const QDateTime na = pel::ui::now();
        EXPECT_EQ(seconde.time().msec(), 0);
        EXPECT_EQ(seconde.timeSpec(), voor.timeSpec());
        EXPECT_LE(voor.addMSecs(-voor.time().msec()), seconde);
        EXPECT_LE(seconde, na);
        // Rounds 350 ms apart fall in different parts of a second, so the bounds hold not just
        // near its start.
        pel::ui::delay(350);
    }
}

TEST(Clock, SystemDelayIsScaledAndKeepsEventsFlowing) {
    struct Scale {
        // Restores the scale on every way out of the test, so later tests do not run with
        // shortened delays.
        ~Scale() { pel::ui::setDelayScale(1.0); }
    } restore;
    pel::ui::setDelayScale(0.01);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    pel::ui::delay(5000); // 50 ms at this scale
    EXPECT_GE(elapsed.elapsed(), 45);
    EXPECT_LT(elapsed.elapsed(), 4000) << "scaled: far below the 5 s asked (generous for a loaded machine)";
    EXPECT_GE(ticks, 1) << "the timer fired during the delay";
    // At 0.01 an interval of 50 comes to half a millisecond, but a positive one stays at least 1;
    // zero and negative ones give 0.
    const std::pair<int, int> cases[] = {{0, 0}, {-5, 0}, {1, 1}, {50, 1}, {1000, 10}};
    for (auto [in, out] : cases)
        EXPECT_EQ(pel::ui::scaledInterval(in), out) << in;
}
