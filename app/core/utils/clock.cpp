/*
 * Both readers consult one process-wide function first and use the system clock when it is empty.
 */
#include "core/utils/clock.h"

namespace {
std::function<QDateTime()>& overrideFn() {
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime Clock::now() {
    const auto& fn = overrideFn();
    return fn ? fn().toLocalTime() : QDateTime::currentDateTime();
}

qint64 Clock::nowMs() {
    const auto& fn = overrideFn();
    return fn ? fn().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setOverride(std::function<QDateTime()> now) { overrideFn() = std::move(now); }

ScopedClock::ScopedClock(QDateTime fixed) : fixed_(std::move(fixed)) {
    // The lambda reads fixed_ through this at each call, so set() and advanceMs() take effect at
    // once.
    Clock::setOverride([this]() { return fixed_; });
}

ScopedClock::ScopedClock(std::function<QDateTime()> now) { Clock::setOverride(std::move(now)); }

// Restores the real clock, not an override that was in place before.
ScopedClock::~ScopedClock() { Clock::setOverride({}); }

void ScopedClock::set(QDateTime fixed) { fixed_ = std::move(fixed); }

void ScopedClock::advanceMs(qint64 ms) { fixed_ = fixed_.addMSecs(ms); }
