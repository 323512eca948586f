#pragma once
// Sign-in with the identity platform over its public REST protocol: custom
// tokens, ID tokens refreshed with the secure-token service, the signed-in
// user kept across restarts in the application data folder.

#include <QObject>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

#include "identitykit/identity_settings.h"
#include "identitykit/identity_user.h"
#include "identitykit/google_sign_in.h"

class QNetworkAccessManager;

namespace identitykit {

class Auth : public QObject {
    Q_OBJECT
public:
    // `storageDir` is where the signed-in user is kept (empty: not kept).
    Auth(IdentitySettings settings, QNetworkAccessManager* nam, QString storageDir, QObject* parent = nullptr);
    ~Auth() override;

    std::optional<IdentityUser> currentUser() const;

    QCoro::Task<IdentityUser> signInWithCustomToken(QString token);
    // The current ID token, refreshed when it is near its expiry or when
    // forced; empty when nobody is signed in. Concurrent callers share one
    // refresh.
    QCoro::Task<QString> getIdToken(bool forceRefresh = false);
    void signOut();

    // Sends a code to the number; answers the verification id.
    QCoro::Task<QString> verifyPhoneNumber(QString phoneNumber);
    // Signs in the account of the verified number.
    QCoro::Task<IdentityUser> signInWithPhoneNumber(QString verificationId, QString smsCode);
    QCoro::Task<IdentityUser> linkWithPhoneCredential(QString verificationId, QString smsCode);
    // Google through the browser (GoogleSignIn), then accounts:signInWithIdp.
    QCoro::Task<IdentityUser> signInWithGoogle();
    // Links Google to the signed-in user; answers the Google account's e-mail.
    QCoro::Task<QString> linkWithGoogle();
    // Forgets the Google account when one was used in this process.
    void signOutGoogle();
    GoogleSignIn* google() const { return google_; }

    // Expiry of the held ID token (ms since the epoch), 0 when none.
    qint64 idTokenExpiresAtMs() const;
    // Time source, replaceable by tests.
    void setClock(std::function<qint64()> nowMs);

    static QString sessionFileName() { return QStringLiteral("identity_session.json"); }

Q_SIGNALS:
    // After every sign-in and sign-out (not after a token refresh).
    void authStateChanged();
    void refreshFinished();

private:
    struct Session;
    qint64 nowMs() const;
    QString storagePath() const;
    void loadSession();
    void saveSession() const;
    void setSession(std::optional<Session> session, bool notify);
    QCoro::Task<void> refresh();
    QCoro::Task<IdentityUser> lookupUser(QString idToken, IdentityUser fallback);
    // A sign-in answer of the toolkit made the session (and notified).
    QCoro::Task<IdentityUser> adoptSignIn(QJsonObject reply);
    QCoro::Task<QJsonObject> postToolkit(QString method, QJsonObject body);
    QCoro::Task<QJsonObject> signInWithIdp(QString idpIdToken, bool link);

    IdentitySettings settings_;
    QNetworkAccessManager* nam_;
    QString storageDir_;
    std::unique_ptr<Session> session_;
    bool refreshing_ = false;
    quint64 generation_ = 0;  // bumped on every sign-in and sign-out
    std::function<qint64()> clock_;
    GoogleSignIn* google_ = nullptr;
};

}  // namespace identitykit
