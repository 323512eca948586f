/*
 * Packs a function's name, data and time limit into one channel call and hands back its task for
 * the caller to await.
 */
#include "core/platform/identity/cloud_functions.h"

#include <QVariantMap>

#include "core/platform/identity/identity_channel_call.h"

QCoro::Task<QVariant> CloudFunctions::call(QString name, QVariant data, std::chrono::milliseconds timeout) const {
    // The limit travels as whole milliseconds: the default 70 s is sent as 70000.
    return IdentityChannelCall::invoke(messenger_, QStringLiteral("cobalu/identity/core"), QStringLiteral("callFunction"),
                                       QVariantMap{{QStringLiteral("name"), name},
                                                   {QStringLiteral("data"), data},
                                                   {QStringLiteral("timeoutMs"), qlonglong(timeout.count())}});
}
