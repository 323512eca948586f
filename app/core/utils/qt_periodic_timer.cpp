#include "core/utils/qt_periodic_timer.h"

QtPeriodicTimer::QtPeriodicTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onTick_) onTick_();
    });
}

void QtPeriodicTimer::start(std::chrono::milliseconds period, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    timer_.start(period);
}

// The callback stays: stop() may run inside it.
void QtPeriodicTimer::stop() { timer_.stop(); }
