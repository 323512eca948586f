/*
 * Asks the host to set up the identity project, or whether it is set up, and converts the untyped
 * reply; failures arrive as IdentityException from the shared channel call.
 */
#include "core/platform/identity/identity_core.h"

#include "core/platform/identity/identity_channel_call.h"

namespace {
const QString kCanalIdentidad = QStringLiteral("cobalu/identity/core");
}

QCoro::Task<QVariantMap> IdentityCore::initializeApp() {
    co_return (co_await IdentityChannelCall::invoke(messenger_, kCanalIdentidad, QStringLiteral("initializeApp"))).toMap();
}

QCoro::Task<bool> IdentityCore::isInitialized() {
    co_return (co_await IdentityChannelCall::invoke(messenger_, kCanalIdentidad, QStringLiteral("isInitialized"))).toBool();
}
