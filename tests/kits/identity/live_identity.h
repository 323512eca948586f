#pragma once
// Live local back end for the identity tests: settings pointing at the
// gateway, custom tokens from the back end's command line, fresh businesses.

#include <QString>

#include "identitykit/identity_settings.h"

namespace live_identity {

identitykit::IdentitySettings settings();
// Custom sign-in token for `uid`, printed by the back end's executable.
QString customToken(const QString& uid);
// A new business owned by `ownerUid`; gives its id.
QString createBusiness(const QString& ownerUid);
QString newUid(const char* prefix);

}  // namespace live_identity
