#pragma once
// Haptic feedback of the device. This machine has none, so the pulses do
// nothing unless a sink is set (tests record them).

#include <functional>

enum class HapticKind { light, medium, heavy, selection };

class Haptics {
public:
    static void light() { emitKind(HapticKind::light); }
    static void medium() { emitKind(HapticKind::medium); }
    static void heavy() { emitKind(HapticKind::heavy); }
    static void selection() { emitKind(HapticKind::selection); }

    // Receives every pulse; an empty function ends it.
    static void setSink(std::function<void(HapticKind)> sink);

private:
    static void emitKind(HapticKind kind);
};
