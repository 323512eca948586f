#pragma once
// The signed-in identity user as a value that readers follow: the user when
// the registrations were built, then every change of the sign-in state.
// Without the identity platform it never changes.

#include <QtCore/QObject>

#include <optional>

#include "core/platform/identity/identity_user.h"

class IdentityAuth;

class IdentityUserStream : public QObject {
    Q_OBJECT
public:
    IdentityUserStream(IdentityAuth* auth, std::optional<IdentityUser> initial, QObject* parent = nullptr);

    const std::optional<IdentityUser>& user() const { return user_; }
    bool signedIn() const { return user_.has_value(); }

    // Sets the value (the identity listener's path; tests without the platform).
    void set(const std::optional<IdentityUser>& user);

signals:
    void changed();

private:
    std::optional<IdentityUser> user_;
};
