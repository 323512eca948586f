/*
 * Holds the process-wide messenger and builds application-side method channels on it.
 */
#include "core/platform/platform_channels.h"

#include <QtCore/QPointer>

#include <stdexcept>

#include "engine/method_channel.h"

namespace {
// QPointer becomes null when the messenger is destroyed, so later callers see "no engine" rather
// than a dangling pointer.
QPointer<BinaryMessenger>& current() {
    static QPointer<BinaryMessenger> messenger;
    return messenger;
}
}  // namespace

void PlatformChannels::setMessenger(BinaryMessenger* messenger) { current() = messenger; }

BinaryMessenger* PlatformChannels::messenger() { return current().data(); }

MethodChannel PlatformChannels::channel(const QString& name) {
    if (!current()) throw std::runtime_error("No hay motor de interfaz conectado");
    return MethodChannel(current().data(), name, BinaryMessenger::Side::Application);
}
