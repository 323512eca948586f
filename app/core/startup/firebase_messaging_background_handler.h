#pragma once
// The entry point for push messages received in the background: it
// initialises the identity platform, then writes the message's lines.

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>

class BinaryMessenger;

// log: where the lines go (debug output when empty). A failure of the
// platform's initialisation passes to the caller.
QCoro::Task<> firebaseMessagingBackgroundHandler(BinaryMessenger* messenger, QVariantMap message,
                                                 std::function<void(const QString&)> log = {});
