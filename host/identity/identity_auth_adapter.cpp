/*
 * Connects four channels to the identity kit: method calls for signing in, phone linking and
 * tokens, a stream of sign-in state, the messaging token, and a stream of background messages.
 * Handlers that need the app ask the host for it each time, as it may be absent. Kit operations
 * that finish later are wrapped in coroutines yielding a QVariant and passed to
 * IdentityHost::respond with the result object; the others answer at once.
 */
#include "identity/identity_auth_adapter.h"

#include <QDesktopServices>

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "identity/identity_host.h"
#include "identitykit/auth.h"
#include "identitykit/google_sign_in.h"
#include "identitykit/identity_app.h"
#include "identitykit/messaging.h"

namespace {

// Signed out is sent as null, so receivers can tell it from a user map.
QVariant userVariant(const std::optional<identitykit::IdentityUser>& user) {
    return user ? QVariant(user->toVariantMap()) : QVariant();
}

// This wrapper and those below take strings by value: the coroutine frame owns them, while the
// handler's argument map is gone once it returns. auth is a plain pointer and has to stay valid
// until the awaited call ends.
QCoro::Task<QVariant> signIn(identitykit::Auth* auth, QString token) {
    co_return (co_await auth->signInWithCustomToken(token)).toVariantMap();
}

QCoro::Task<QVariant> idToken(identitykit::Auth* auth, bool force) {
    const QString token = co_await auth->getIdToken(force);
    // An empty token means there is none and goes out as null.
    co_return token.isEmpty() ? QVariant() : QVariant(token);
}

QCoro::Task<QVariant> verifyPhone(identitykit::Auth* auth, QString phone) {
    co_return co_await auth->verifyPhoneNumber(phone);
}

QCoro::Task<QVariant> linkPhone(identitykit::Auth* auth, QString verificationId, QString code) {
    co_return (co_await auth->linkWithPhoneCredential(verificationId, code)).toVariantMap();
}

QCoro::Task<QVariant> phoneSignIn(identitykit::Auth* auth, QString verificationId, QString code) {
    co_return (co_await auth->signInWithPhoneNumber(verificationId, code)).toVariantMap();
}

QCoro::Task<QVariant> googleSignIn(identitykit::Auth* auth) {
    co_return (co_await auth->signInWithGoogle()).toVariantMap();
}

QCoro::Task<QVariant> googleLink(identitykit::Auth* auth) { co_return co_await auth->linkWithGoogle(); }

}  // namespace

// Installs the handlers for all four channels. The MethodChannel and EventChannel objects are
// temporaries: the messenger keeps the handlers, which hold their own copies of what they need.
// Being a child of the registrar, the adapter is destroyed along with it.
IdentityAuthAdapter::IdentityAuthAdapter(PluginRegistrar* registrar)
    : QObject(registrar), host_(IdentityHost::forMessenger(registrar->messenger())) {
    BinaryMessenger* messenger = registrar->messenger();
    // Google's page opens in the user's browser (tests put their own first).
    if (!identitykit::GoogleSignIn::hasBrowser())
        identitykit::GoogleSignIn::setBrowser([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    MethodChannel(messenger, QString::fromLatin1(kChannel), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([host = host_](const MethodCall& call, MethodResult result) {
            identitykit::IdentityApp* app = host->app();
            if (!app) return IdentityHost::noApp(result);
            identitykit::Auth* auth = app->auth();
            // Missing keys read as an empty string or false, so a call without forceRefresh does
            // not force one.
            const QVariantMap args = call.arguments.toMap();
            // Only a reference into call, so use it before the handler returns and not inside a
            // coroutine.
            const QString& m = call.method;
            if (m == QLatin1String("currentUser")) {
                result.success(userVariant(auth->currentUser()));
            } else if (m == QLatin1String("signInWithCustomToken")) {
                IdentityHost::respond(signIn(auth, args.value(QStringLiteral("token")).toString()), result);
            } else if (m == QLatin1String("getIdToken")) {
                IdentityHost::respond(idToken(auth, args.value(QStringLiteral("forceRefresh")).toBool()), result);
            } else if (m == QLatin1String("signOut")) {
                auth->signOut();
                result.success();
            } else if (m == QLatin1String("verifyPhoneNumber")) {
                IdentityHost::respond(verifyPhone(auth, args.value(QStringLiteral("phoneNumber")).toString()), result);
            } else if (m == QLatin1String("linkWithPhoneCredential")) {
                IdentityHost::respond(linkPhone(auth, args.value(QStringLiteral("verificationId")).toString(),
                                                args.value(QStringLiteral("smsCode")).toString()),
                                      result);
            } else if (m == QLatin1String("signInWithPhoneNumber")) {
                IdentityHost::respond(phoneSignIn(auth, args.value(QStringLiteral("verificationId")).toString(),
                                                  args.value(QStringLiteral("smsCode")).toString()),
                                      result);
            } else if (m == QLatin1String("signOutGoogle")) {
                auth->signOutGoogle();
                result.success();
            } else if (m == QLatin1String("signInWithGoogle")) {
                IdentityHost::respond(googleSignIn(auth), result);
            } else if (m == QLatin1String("linkWithGoogle")) {
                IdentityHost::respond(googleLink(auth), result);
            } else {
                // The empty reply makes invokeMethod throw MissingPluginException on the calling
                // side.
                result.notImplemented();
            }
        });

    EventChannel(messenger, QString::fromLatin1(kStateChannel), BinaryMessenger::Side::Platform)
        .setStreamHandler({[this](const QVariant&, std::shared_ptr<EventSink> sink) -> QString {
                               identitykit::IdentityApp* app = host_->app();
                               if (!app) return QStringLiteral("La plataforma de identidad no está inicializada.");
                               // A second listen replaces the first; without this both connections
                               // would fire, and each change would be sent twice.
                               QObject::disconnect(stateConnection_);
                               identitykit::Auth* auth = app->auth();
                               // First the current user, then every change.
                               sink->success(userVariant(auth->currentUser()));
                               // The slot takes nothing from the signal and asks for the user
                               // again, so it sends the state at delivery time. With this as
                               // context, the connection also ends when the adapter is destroyed.
                               stateConnection_ = connect(auth, &identitykit::Auth::authStateChanged, this,
                                                          [auth, sink] { sink->success(userVariant(auth->currentUser())); });
                               // An empty text tells EventChannel that listening succeeded; the
                               // first event has been sent by then, ahead of the reply.
                               return {};
                           },
                           [this](const QVariant&) { QObject::disconnect(stateConnection_); }});

    MethodChannel(messenger, QString::fromLatin1(kMessagingChannel), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([host = host_](const MethodCall& call, MethodResult result) {
            identitykit::IdentityApp* app = host->app();
            if (!app) return IdentityHost::noApp(result);
            if (call.method == QLatin1String("getToken")) result.success(app->messaging()->getToken());
            else result.notImplemented();
        });
    // Listening registers the background handler: every message is one event.
    EventChannel(messenger, QString::fromLatin1(kBackgroundChannel), BinaryMessenger::Side::Platform)
        .setStreamHandler({[host = host_](const QVariant&, std::shared_ptr<EventSink> sink) -> QString {
                               identitykit::IdentityApp* app = host->app();
                               if (!app) return QStringLiteral("La plataforma de identidad no está inicializada.");
                               // The callback shares ownership of the sink, which therefore stays
                               // alive after this handler has returned, for as long as the
                               // callback is kept.
                               app->messaging()->onBackgroundMessage(
                                   [sink](const QVariantMap& message) { sink->success(message); });
                               return {};
                           },
                           [host = host_](const QVariant&) {
                               // Passes an empty function in place of the callback that held the
                               // sink; without an app there is nothing to undo.
                               if (identitykit::IdentityApp* app = host->app()) app->messaging()->onBackgroundMessage({});
                           }});
}
