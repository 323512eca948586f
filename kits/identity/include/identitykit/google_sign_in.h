#pragma once
// Google account sign-in as a desktop application does it: the system browser
// opened on the provider's authorization page, the answer received on a
// loopback redirect (127.0.0.1, a port of the system's choosing), `state` and
// the PKCE verifier checked, and the code exchanged for the account's id token.

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

#include "identitykit/identity_settings.h"

class QNetworkAccessManager;

namespace identitykit {

struct GoogleCredential {
    QString idToken;  // the provider's id token, for accounts:signInWithIdp
    QString email;
};

class GoogleSignIn : public QObject {
    Q_OBJECT
public:
    // Opens a page in the user's browser; false when it could not.
    using Browser = std::function<bool(const QUrl&)>;

    GoogleSignIn(IdentitySettings settings, QNetworkAccessManager* nam, QObject* parent = nullptr);

    // The process's browser (the host sets the system's; tests play one).
    static void setBrowser(Browser browser);
    static bool hasBrowser();

    // Throws IdentityError: "web-context-canceled" when the user cancelled or
    // left the page unanswered, "invalid-credential" for a forged or failed answer.
    QCoro::Task<GoogleCredential> authenticate();
    // Forgets the account of this process.
    void signOut();
    bool initialised() const { return initialised_; }
    bool signedIn() const { return !email_.isEmpty(); }

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

private:
    IdentitySettings settings_;
    QNetworkAccessManager* nam_;
    bool initialised_ = false;
    QString email_;
    std::chrono::milliseconds timeout_ = std::chrono::minutes(5);
};

}  // namespace identitykit
