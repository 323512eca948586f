#pragma once
// The wall clock every Part reads; tests replace it.

#include <QtCore/QDateTime>

#include <functional>

class Clock {
public:
    static QDateTime now();                 // local time
    static qint64 nowMs();                  // ms since the Unix epoch
    static qint64 nowSeconds() { return nowMs() / 1000; }

    // Replaces the clock (empty function: the real one again).
    static void setOverride(std::function<QDateTime()> now);
};

// Pins the clock for the life of the object.
class ScopedClock {
public:
    explicit ScopedClock(QDateTime fixed);
    explicit ScopedClock(std::function<QDateTime()> now);
    ~ScopedClock();
    void set(QDateTime fixed);
    void advanceMs(qint64 ms);
private:
    QDateTime fixed_;
};
