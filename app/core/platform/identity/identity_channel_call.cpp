/*
 * Runs one method call on a named channel and translates its failures: a platform error keeps its
 * code and message, and a channel without a handler becomes "no-app". Other exceptions pass
 * through unchanged.
 */
#include "core/platform/identity/identity_channel_call.h"

#include "core/platform/identity/identity_exception.h"
#include "engine/method_channel.h"
#include "engine/platform_exception.h"

QCoro::Task<QVariant> IdentityChannelCall::invoke(BinaryMessenger* messenger, QString channel, QString method,
                                                  QVariant arguments) {
    try {
        // The co_await must stay inside the try block; returning the task unawaited would let its
        // exceptions escape the translation.
        co_return co_await MethodChannel(messenger, channel, BinaryMessenger::Side::Application)
            .invokeMethod(method, arguments);
    } catch (const PlatformException& e) {
        throw IdentityException(e.code, e.message);
    } catch (const MissingPluginException&) {
        throw IdentityException(QStringLiteral("no-app"), QStringLiteral("La plataforma de identidad no está disponible."));
    }
}
