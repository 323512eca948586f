/*
 * Keeps the last identity user it was given and emits changed() only when a new one differs,
 * whether it comes from the auth signal or a direct set().
 */
#include "presentation/providers/auth/identity_user_stream.h"

#include "core/platform/identity/identity_auth.h"

IdentityUserStream::IdentityUserStream(IdentityAuth* auth, std::optional<IdentityUser> initial, QObject* parent)
    : QObject(parent), user_(std::move(initial)) {
    if (auth) connect(auth, &IdentityAuth::authStateChanged, this, &IdentityUserStream::set);
}

void IdentityUserStream::set(const std::optional<IdentityUser>& user) {
    if (user == user_) return;
    user_ = user;
    emit changed();
}
