#pragma once
// The application's side of the engine's channels, set once by the entry point.

#include <QtCore/QString>

#include "engine/binary_messenger.h"

class MethodChannel;

class PlatformChannels {
public:
    static void setMessenger(BinaryMessenger* messenger);
    static BinaryMessenger* messenger();
    // A method channel of the application side; throws when no engine is attached.
    static MethodChannel channel(const QString& name);
};
