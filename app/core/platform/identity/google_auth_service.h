#pragma once
// Google account sign-in of the device: the system browser on the provider's
// page, the answer on a loopback redirect, the credential handed to the
// identity platform. Process-wide; failures are IdentityException.

#include <QString>

#include <QCoro/QCoroTask>

#include "core/platform/identity/identity_user.h"

class IdentityAuth;

class GoogleAuthService {
public:
    static QCoro::Task<IdentityUser> signIn(IdentityAuth& identity);
    // Raises "no-current-user" without a signed-in user; answers the Google e-mail.
    static QCoro::Task<QString> linkToCurrentUser(IdentityAuth& identity);
    // Signs out of the Google account when Google was used in this process; never fails.
    static QCoro::Task<> signOut(IdentityAuth* identity);

    static bool initialised() { return initialised_; }

private:
    static inline bool initialised_ = false;
};
