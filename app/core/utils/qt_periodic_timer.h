/*
 * One QTimer relays its timeouts to the latest callback; start() replaces callback and period
 * together, while stop() halts only the timer.
 */
#pragma once
// PeriodicTimer over a QTimer on the interface thread.

#include <QtCore/QTimer>

#include "core/utils/periodic_timer.h"

class QtPeriodicTimer : public PeriodicTimer {
public:
    QtPeriodicTimer();
    void start(std::chrono::milliseconds period, std::function<void()> onTick) override;
    void stop() override;
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> onTick_;
};
