#pragma once
// Process start-up, in its fixed order, each step awaited before the next:
// preferences, the saved acting employee removed, the token bridge, `.env`,
// the identity platform, the back-end client, the identity listener and the
// local object database. Failures of the configuration, identity-platform and
// local-database steps are logged and the start goes on.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "backendkit/access_token.h"
#include "core/config/env_config.h"
#include "core/startup/startup_objects.h"

class BinaryMessenger;
class DevicePreferences;
class IdentityAuth;
class IdentityMessaging;
class RealtimeDatabase;
class SupabaseAuthBridge;
namespace backendkit {
class BackendClient;
class HttpClient;
}  // namespace backendkit

// What start-up asks of the back-end token bridge.
struct TokenBridgeHooks {
    std::function<QCoro::Task<>(DevicePreferences&)> init;  // restores the business chosen earlier
    backendkit::AccessTokenProvider getValidJwt;            // the back-end token of the active business, or none
    std::function<void()> clear;                             // forgets token and business
};

struct StartupOptions {
    BinaryMessenger* messenger = nullptr;
    QString assetFolder;      // the packaged assets (their ".env")
    QString workingFolder;    // the process's working folder
    QString preferencesPath;  // DevicePreferences::defaultPath() when empty
    std::function<void(const QString&)> log;               // debug output when empty
    std::function<QCoro::Task<>()> openLocalDb;            // IsarService::init when empty
    std::shared_ptr<backendkit::HttpClient> http;          // plain sender under the logging one
    // The token bridge start-up sets up (init, identity platform, minting endpoint
    // under SUPABASE_URL, realtime client) and whose getValidJwt the client uses.
    // When none is given, the hooks above stand in for it.
    SupabaseAuthBridge* authBridge = nullptr;
    TokenBridgeHooks bridge;
};

class AppStartup : public QObject {
    Q_OBJECT
public:
    explicit AppStartup(StartupOptions options, QObject* parent = nullptr);
    ~AppStartup() override;

    // Runs the steps; the back-end client's initialisation is the one step
    // whose failure is not caught.
    QCoro::Task<> run();

    // What start-up made (valid after run()).
    const StartupObjects& objects();
    DevicePreferences* prefs() const { return prefs_.get(); }
    backendkit::BackendClient* client() const { return client_.get(); }
    IdentityAuth* identityAuth() const { return identityAuth_.get(); }
    IdentityMessaging* messaging() const { return messaging_.get(); }
    const std::optional<EnvConfig>& config() const { return config_; }

    // Names of the steps in the order they ran (tests).
    QStringList steps() const { return steps_; }

    static constexpr const char* kActiveEmpleadoKey = "active_empleado_id";
    static constexpr const char* kTokenMintPath = "/token-mint";

private:
    void log(const QString& line) const;
    void loadConfiguration();
    QCoro::Task<> initIdentityPlatform();
    void initBackendClient();
    void subscribeIdentityListener();
    QCoro::Task<> onIdentityChanged(std::optional<IdentityUser> user);

    StartupOptions options_;
    std::unique_ptr<DevicePreferences> prefs_;
    std::optional<EnvConfig> config_;
    std::unique_ptr<IdentityAuth> identityAuth_;
    std::unique_ptr<RealtimeDatabase> realtimeDb_;
    std::unique_ptr<IdentityMessaging> messaging_;
    std::unique_ptr<backendkit::BackendClient> client_;
    StartupObjects objects_;
    bool localDbOpen_ = false;
    QStringList steps_;
};
