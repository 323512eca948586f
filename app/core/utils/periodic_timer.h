#pragma once
// A repeating timer a holder owns; tests hand in one they fire by hand.

#include <chrono>
#include <functional>

class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    // Replaces any running period.
    virtual void start(std::chrono::milliseconds period, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};
