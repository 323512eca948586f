#pragma once
// A device for the session tests: the host's identity adapters over the engine's
// channels with the application's identity wrapper, device preferences in a
// temporary folder, the token bridge at the local back end's minting endpoint and
// a back-end client that takes its token from the bridge.

#include <QtCore/QString>

#include <memory>

#include "backendkit/backend_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/storage/device_preferences.h"
#include "data/services/supabase_auth_bridge.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "test_support.h"

namespace session_tests {

struct Device {
    testing_support::TempAppDirs dirs;
    BinaryMessenger messenger;
    PluginRegistrar authRegistrar{QStringLiteral("IdentityAuthPlugin"), &messenger, nullptr};
    PluginRegistrar coreRegistrar{QStringLiteral("IdentityCorePlugin"), &messenger, nullptr};
    PluginRegistrar databaseRegistrar{QStringLiteral("IdentityDatabasePlugin"), &messenger, nullptr};
    std::unique_ptr<IdentityAuth> auth;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<SupabaseAuthBridge> bridge;
    std::unique_ptr<backendkit::BackendClient> client;

    // endpoint: the minting endpoint (the local back end's when empty).
    explicit Device(const QString& endpoint = {});
    ~Device();

    // Signs the identity in with a custom token of the back end.
    void signIn(const QString& uid);
    void signOut();
    // Preferences file that a restarted device would open again.
    QString prefsPath() const;
};

QString customToken(const QString& uid);
QString newUid(const char* prefix);

// A business with its owner (profile with role admin) and, optionally, staff with
// clear PINs (the back end stores their hashes).
struct Staff {
    QString id;
    QString rol;
    QString pin;
    bool estadoAcceso = true;
};
struct TestBusiness {
    QString id;
    QString owner;
    QList<Staff> staff;
};
TestBusiness createBusiness(const QString& ownerPin = {}, const QList<Staff>& staff = {});

}  // namespace session_tests
