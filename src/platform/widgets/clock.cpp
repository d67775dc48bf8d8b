#include "platform/widgets/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cmath>
#include <limits>

namespace pel::ui {
namespace {
Clock* current = nullptr;
double scale = 1.0;
} // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::delay(int ms) {
    // A short sleep between event rounds: the screens stay alive and the processor stays idle.
    QDeadlineTimer deadline(scaledInterval(ms));
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
    } while (!deadline.hasExpired());
}

Clock& clock() {
    static SystemClock system;
    return current ? *current : system;
}

Clock* setClock(Clock* c) {
    Clock* previous = current;
    current = c;
    return previous;
}

QDateTime now() {
    return clock().now();
}
QDateTime nowToTheSecond() {
    if (current) {
        const QDateTime t = current->now();
        return t.addMSecs(-t.time().msec());
    }
    // Within one second of UTC the local time's second stays the same: the offset from UTC is
    // whole seconds, and it changes on a whole second.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QDateTime atSecond;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (s != second) {
        atSecond = QDateTime::fromMSecsSinceEpoch(s * 1000);
        second = s;
    }
    return atSecond;
}

QDate today() {
    return clock().now().date();
}
QTime currentTime() {
    return clock().now().time();
}
void delay(int ms) {
    clock().delay(ms);
}

void setDelayScale(double factor) {
    scale = factor < 0 ? 0 : factor;
}

int scaledInterval(int ms) {
    if (ms <= 0)
        return 0;
    const double scaled = std::round(ms * scale);
    return std::max(1, static_cast<int>(std::min(scaled, 2147483647.0)));
}

} // namespace pel::ui
