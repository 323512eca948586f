/*
 * Reports the time elapsed since start() on each tick while active, so a late frame still carries
 * its real time.
 */
#include "presentation/utils/frame_ticker.h"

FrameTicker::FrameTicker(QObject* parent) : QObject(parent) {
    timer_.setInterval(kFrameMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameTicker::tick);
}

void FrameTicker::start() {
    // Restarting the clock would throw a running animation back to 0.
    if (active_) return;
    active_ = true;
    clock_.start();
    if (!manual_) timer_.start();
}

void FrameTicker::stop() {
    active_ = false;
    timer_.stop();
}

void FrameTicker::tick() {
    if (!active_) return;
    emit ticked(clock_.isValid() ? clock_.elapsed() : 0);
}
