#pragma once
// The identity platform's sign-in, through the "cobalu/identity/auth"
// channels. One holder per process keeps the sign-in state stream and fans it
// out; failures are IdentityException.

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/platform/identity/identity_user.h"

class BinaryMessenger;
class EventSubscription;

class IdentityAuth : public QObject {
    Q_OBJECT
public:
    explicit IdentityAuth(BinaryMessenger* messenger, QObject* parent = nullptr);
    ~IdentityAuth() override;

    // Opens the sign-in state stream; completes with its first value, the
    // current user. Throws IdentityException when the platform is not
    // initialised.
    QCoro::Task<std::optional<IdentityUser>> start();
    bool isStarted() const { return subscription_ != nullptr && known_; }

    // The last known user (none before start() or when signed out).
    const std::optional<IdentityUser>& currentUser() const { return currentUser_; }

    // Calls `listener` with the current user (once known) and then on every
    // change, while `context` lives. Disconnect the returned connection to stop.
    QMetaObject::Connection authStateChanges(QObject* context,
                                             std::function<void(const std::optional<IdentityUser>&)> listener);

    QCoro::Task<IdentityUser> signInWithCustomToken(QString token);
    // None when nobody is signed in.
    QCoro::Task<std::optional<QString>> getIdToken(bool forceRefresh = false);
    QCoro::Task<> signOut();

    // Sends the SMS code; answers the verification id.
    QCoro::Task<QString> verifyPhoneNumber(QString phoneNumber);
    QCoro::Task<IdentityUser> signInWithPhoneNumber(QString verificationId, QString smsCode);
    QCoro::Task<IdentityUser> linkWithPhoneCredential(QString verificationId, QString smsCode);
    // Google through the system browser; linking answers the account's e-mail.
    QCoro::Task<IdentityUser> signInWithGoogle();
    QCoro::Task<QString> linkWithGoogle();
    QCoro::Task<> signOutGoogle();

Q_SIGNALS:
    // Only on a change of the signed-in user.
    void authStateChanged(const std::optional<IdentityUser>& user);
    void firstStateKnown();

private:
    void apply(const std::optional<IdentityUser>& user);
    QCoro::Task<QVariant> call(QString method, QVariant arguments = {});

    BinaryMessenger* messenger_;
    std::unique_ptr<EventSubscription> subscription_;
    std::optional<IdentityUser> currentUser_;
    bool known_ = false;
};
