/*
 * Answers method calls on the core channel through the IdentityHost that belongs to the
 * registrar's messenger. "initializeApp" creates the project or finds it already there, and
 * replies with its settings as a map. "callFunction" needs that project, so it answers "no-app"
 * until initialisation has happened. Its reply comes later: the arguments go out as JSON, the
 * coroutine waits, and IdentityHost::respond passes on the converted result or the error.
 */
#include "identity/identity_core_adapter.h"

#include <chrono>

#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "identity/identity_host.h"
#include "identity/json_variant.h"
#include "identitykit/functions.h"
#include "identitykit/identity_app.h"

namespace {

QVariantMap optionsOf(const identitykit::IdentitySettings& s) {
    return {{QStringLiteral("apiKey"), s.apiKey},
            {QStringLiteral("appId"), s.appId},
            {QStringLiteral("messagingSenderId"), s.messagingSenderId},
            {QStringLiteral("projectId"), s.projectId},
            {QStringLiteral("authDomain"), s.authDomain},
            {QStringLiteral("databaseURL"), s.databaseURL},
            {QStringLiteral("storageBucket"), s.storageBucket}};
}

// Name and data are taken by value because the coroutine may suspend after the channel handler has
// returned; its frame then owns the copies it works on.
QCoro::Task<QVariant> callFunction(identitykit::Functions* functions, QString name, QVariant data, qint64 timeoutMs) {
    const QJsonValue result =
        co_await functions->call(name, JsonVariant::toJson(data), std::chrono::milliseconds(timeoutMs));
    co_return JsonVariant::toVariant(result);
}

}  // namespace

IdentityCoreAdapter::IdentityCoreAdapter(PluginRegistrar* registrar) : QObject(registrar) {
    IdentityHost* host = IdentityHost::forMessenger(registrar->messenger());
    MethodChannel(registrar->messenger(), QString::fromLatin1(kChannel), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([host](const MethodCall& call, MethodResult result) {
            const QVariantMap args = call.arguments.toMap();
            if (call.method == QLatin1String("initializeApp")) {
                result.success(optionsOf(host->initialize()->settings()));
            } else if (call.method == QLatin1String("isInitialized")) {
                result.success(host->app() != nullptr);
            } else if (call.method == QLatin1String("callFunction")) {
                if (!host->app()) return IdentityHost::noApp(result);
                qint64 timeoutMs = args.value(QStringLiteral("timeoutMs")).toLongLong();
                // A missing or non-numeric timeoutMs reads as 0, so it gets the default like a
                // negative one does: -5 becomes 70000, while 1 stays 1 ms.
                if (timeoutMs <= 0) timeoutMs = 70000;
                IdentityHost::respond(callFunction(host->app()->functions(), args.value(QStringLiteral("name")).toString(),
                                                   args.value(QStringLiteral("data")), timeoutMs),
                                      result);
            } else {
                result.notImplemented();
            }
        });
}
