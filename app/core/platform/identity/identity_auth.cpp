/*
 * Keeps one cached sign-in state and updates it from the first answer to start(), the events of
 * the state channel, and the results of the sign-in and sign-out calls. Those paths meet in
 * apply(), which drops repeats and emits the signals, while the two linking methods edit the
 * cached user directly and emit nothing. Requests are coroutines, so the object can be destroyed
 * while one waits; the methods that touch members after a co_await check a QPointer first. Until
 * the state is known, sign-in results are returned to the caller but not cached.
 */
#include "core/platform/identity/identity_auth.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include "core/platform/identity/identity_channel_call.h"
#include "core/platform/identity/identity_exception.h"
#include "engine/event_channel.h"

namespace {
const QString kChannel = QStringLiteral("cobalu/identity/auth");
const QString kStateChannel = QStringLiteral("cobalu/identity/auth/state");
}  // namespace

IdentityAuth::IdentityAuth(BinaryMessenger* messenger, QObject* parent) : QObject(parent), messenger_(messenger) {}

// Defaulted here because the unique_ptr member needs the complete EventSubscription type, which
// the header only forward declares.
IdentityAuth::~IdentityAuth() = default;

QCoro::Task<QVariant> IdentityAuth::call(QString method, QVariant arguments) {
    return IdentityChannelCall::invoke(messenger_, kChannel, std::move(method), std::move(arguments));
}

// The first call emits even when nobody is signed in: an empty currentUser_ means both "unknown"
// and "signed out", and only known_ tells them apart. Later calls with an equal user stop at the
// comparison, so a sign-in reported by its own result and again by the stream is signalled once.
void IdentityAuth::apply(const std::optional<IdentityUser>& user) {
    const bool first = !known_;
    known_ = true;
    if (!first && user == currentUser_) return;
    currentUser_ = user;
    // Both members are already set here, so a slot on either signal reads the new state.
    if (first) Q_EMIT firstStateKnown();
    Q_EMIT authStateChanged(currentUser_);
}

QCoro::Task<std::optional<IdentityUser>> IdentityAuth::start() {
    QPointer<IdentityAuth> self(this);
    if (isStarted()) co_return std::optional<IdentityUser>(currentUser_);
    if (!subscription_) {
        // Ask once directly, so that a platform that is not initialised
        // fails here instead of leaving the stream silent.
        const QVariant user = co_await call(QStringLiteral("currentUser"));
        if (!self) co_return std::nullopt;
        // Another start() may have subscribed while this one waited for its answer; checking again
        // keeps a single subscription.
        if (!subscription_) {
            subscription_ = EventChannel(messenger_, kStateChannel, BinaryMessenger::Side::Application).listen();
            connect(subscription_.get(), &EventSubscription::event, this,
                    [this](const QVariant& value) { apply(IdentityUser::fromVariant(value)); });
        }
        // An already known state is newer than this answer, so the answer must not overwrite it.
        if (!known_) apply(IdentityUser::fromVariant(user));
    }
    co_return std::optional<IdentityUser>(currentUser_);
}

QMetaObject::Connection IdentityAuth::authStateChanges(QObject* context,
                                                       std::function<void(const std::optional<IdentityUser>&)> listener) {
    // The deferred first delivery and the lasting connection use the same listener, so it is
    // shared and lives until both have let go of it.
    auto shared = std::make_shared<std::function<void(const std::optional<IdentityUser>&)>>(std::move(listener));
    // Before the first state is known, its arrival is itself a change.
    if (known_) {
        QPointer<IdentityAuth> self(this);
        // The zero timer leaves the first delivery to the event loop, so the listener is not
        // called from inside this method. It reads currentUser_ when it fires, not as it was at
        // registration.
        QTimer::singleShot(0, context, [self, shared] {
            if (self) (*shared)(self->currentUser_);
        });
    }
    return connect(this, &IdentityAuth::authStateChanged, context,
                   [shared](const std::optional<IdentityUser>& user) { (*shared)(user); });
}

QCoro::Task<IdentityUser> IdentityAuth::signInWithCustomToken(QString token) {
    QPointer<IdentityAuth> self(this);
    QVariantMap args;
    args.insert(QStringLiteral("token"), token);
    const QVariant result = co_await call(QStringLiteral("signInWithCustomToken"), std::move(args));
    const auto user = IdentityUser::fromVariant(result);
    // A reply without a uid is an error here, while the same value on the state stream means
    // signed out.
    if (!user) throw IdentityException(QStringLiteral("internal-error"), QStringLiteral("Respuesta de inicio de sesión incompleta."));
    if (self && known_) apply(user);
    co_return *user;
}

QCoro::Task<std::optional<QString>> IdentityAuth::getIdToken(bool forceRefresh) {
    QVariantMap args;
    args.insert(QStringLiteral("forceRefresh"), forceRefresh);
    const QVariant token = co_await call(QStringLiteral("getIdToken"), std::move(args));
    // Null and empty text both count as no token, so a caller that gets a value has non-empty
    // text.
    if (token.isNull() || token.toString().isEmpty()) co_return std::nullopt;
    co_return token.toString();
}

QCoro::Task<> IdentityAuth::signOut() {
    QPointer<IdentityAuth> self(this);
    co_await call(QStringLiteral("signOut"));
    // A failed call throws above, so the cached user is cleared only after the platform has
    // answered.
    if (self && known_) apply(std::nullopt);
}

QCoro::Task<QString> IdentityAuth::verifyPhoneNumber(QString phoneNumber) {
    QVariantMap args;
    args.insert(QStringLiteral("phoneNumber"), phoneNumber);
    co_return (co_await call(QStringLiteral("verifyPhoneNumber"), std::move(args))).toString();
}

// Comparing uids covers a sign-out or a change of account during the wait: the linked user is
// still returned, but the cached state of the other account stays as it is.
QCoro::Task<IdentityUser> IdentityAuth::linkWithPhoneCredential(QString verificationId, QString smsCode) {
    QVariantMap args;
    args.insert(QStringLiteral("verificationId"), verificationId);
    args.insert(QStringLiteral("smsCode"), smsCode);
    QPointer<IdentityAuth> self(this);
    const QVariant result = co_await call(QStringLiteral("linkWithPhoneCredential"), std::move(args));
    const auto user = IdentityUser::fromVariant(result);
    if (!user) throw IdentityException(QStringLiteral("internal-error"), QStringLiteral("Respuesta incompleta al vincular."));
    // The same user with one more provider: readers see it on their next look.
    if (self && currentUser_ && currentUser_->uid == user->uid) currentUser_ = user;
    co_return *user;
}

QCoro::Task<IdentityUser> IdentityAuth::signInWithPhoneNumber(QString verificationId, QString smsCode) {
    QPointer<IdentityAuth> self(this);
    QVariantMap args;
    args.insert(QStringLiteral("verificationId"), verificationId);
    args.insert(QStringLiteral("smsCode"), smsCode);
    const auto user = IdentityUser::fromVariant(co_await call(QStringLiteral("signInWithPhoneNumber"), std::move(args)));
    if (!user) throw IdentityException(QStringLiteral("internal-error"), QStringLiteral("Respuesta de inicio de sesión incompleta."));
    if (self && known_) apply(user);
    co_return *user;
}

QCoro::Task<IdentityUser> IdentityAuth::signInWithGoogle() {
    QPointer<IdentityAuth> self(this);
    const auto user = IdentityUser::fromVariant(co_await call(QStringLiteral("signInWithGoogle")));
    if (!user) throw IdentityException(QStringLiteral("internal-error"), QString());
    if (self && known_) apply(user);
    co_return *user;
}

QCoro::Task<QString> IdentityAuth::linkWithGoogle() {
    QPointer<IdentityAuth> self(this);
    const QString email = (co_await call(QStringLiteral("linkWithGoogle"))).toString();
    if (self && currentUser_) {
        if (!currentUser_->providerIds.contains(QStringLiteral("google.com")))
            currentUser_->providerIds.append(QStringLiteral("google.com"));
        // The main e-mail is only filled in when empty, whereas the Google entry below takes each
        // non-empty reply.
        if (currentUser_->email.isEmpty()) currentUser_->email = email;
        if (!email.isEmpty()) currentUser_->providerEmails.insert(QStringLiteral("google.com"), email);
    }
    co_return email;
}

QCoro::Task<> IdentityAuth::signOutGoogle() { co_await call(QStringLiteral("signOutGoogle")); }
