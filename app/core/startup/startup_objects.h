#pragma once
// What start-up makes before the registrations are built. Pointers are none
// when their step failed or had nothing to start.

#include <optional>

#include "core/platform/identity/identity_user.h"

class BinaryMessenger;
class DevicePreferences;
class IdentityAuth;
class RealtimeDatabase;
class SupabaseAuthBridge;
namespace backendkit {
class BackendClient;
}

struct StartupObjects {
    DevicePreferences* prefs = nullptr;
    backendkit::BackendClient* client = nullptr;  // none without back-end configuration
    IdentityAuth* identityAuth = nullptr;         // none without the identity platform
    RealtimeDatabase* realtimeDb = nullptr;       // none without the identity platform
    BinaryMessenger* messenger = nullptr;
    SupabaseAuthBridge* authBridge = nullptr;     // the bridge start-up set up (none in bare tests)
    bool localDbOpen = false;
    std::optional<IdentityUser> initialUser;      // the identity user when the registrations are built
};
