/*
 * Passes pulses to one process-wide sink, built at first use and therefore ready even during
 * static initialisation.
 */
#include "core/platform/haptics.h"

namespace {
std::function<void(HapticKind)>& sinkRef() {
    static std::function<void(HapticKind)> sink;
    return sink;
}
}  // namespace

void Haptics::setSink(std::function<void(HapticKind)> sink) { sinkRef() = std::move(sink); }

void Haptics::emitKind(HapticKind kind) {
    if (sinkRef()) sinkRef()(kind);
}
