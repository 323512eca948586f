#pragma once
// Records the haptic pulses given while it lives.

#include <QtCore/QList>

#include "core/platform/haptics.h"

class HapticsRecorder {
public:
    HapticsRecorder() {
        Haptics::setSink([this](HapticKind k) { kinds.append(k); });
    }
    ~HapticsRecorder() { Haptics::setSink({}); }
    QList<HapticKind> kinds;
};
