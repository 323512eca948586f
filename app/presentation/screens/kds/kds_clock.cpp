/*
 * Takes the time at construction and at each timeout, storing it before changed() is emitted.
 */
#include "presentation/screens/kds/kds_clock.h"

#include "core/utils/clock.h"

KdsClock::KdsClock(QObject* parent) : QObject(parent), ahora_(Clock::now()) {
    timer_.setInterval(kPeriodoMs);
    connect(&timer_, &QTimer::timeout, this, &KdsClock::tick);
    timer_.start();
}

void KdsClock::tick() {
    ahora_ = Clock::now();
    emit changed();
}
