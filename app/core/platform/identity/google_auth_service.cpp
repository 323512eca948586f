/*
 * Runs Google sign-in, linking and sign-out through IdentityAuth, and keeps one process-wide flag
 * saying whether Google was used.
 */
#include "core/platform/identity/google_auth_service.h"

#include <QtCore/QDebug>

#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_exception.h"

QCoro::Task<IdentityUser> GoogleAuthService::signIn(IdentityAuth& identity) {
    // Set before the await, so even a failed attempt makes signOut do its work later.
    initialised_ = true;
    co_return co_await identity.signInWithGoogle();
}

QCoro::Task<QString> GoogleAuthService::linkToCurrentUser(IdentityAuth& identity) {
    if (!identity.currentUser())
        throw IdentityException(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
    // Set after the user check, so a refused link leaves the flag alone.
    initialised_ = true;
    co_return co_await identity.linkWithGoogle();
}

QCoro::Task<> GoogleAuthService::signOut(IdentityAuth* identity) {
    if (!initialised_ || !identity) co_return;
    // A failure is only logged, so it cannot interrupt the caller's own sign-out.
    try {
        co_await identity->signOutGoogle();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[GoogleAuth] cierre de la cuenta de Google:" << e.what();
    }
}
