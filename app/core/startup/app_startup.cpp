/*
 * Brings the program up in a fixed order and keeps the objects the rest of it uses. run moves from
 * preferences through configuration and the identity platform to the back-end client, the identity
 * listener and the local database, noting finished steps in steps_. Failures in configuration
 * loading, the identity platform and the local database are logged and startup goes on, so later
 * steps check whether what they need exists. Afterwards identity changes drive the Realtime
 * connection, and objects hands out the results.
 */
#include "core/startup/app_startup.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_core.h"
#include "core/platform/identity/identity_messaging.h"
#include "core/startup/firebase_messaging_background_handler.h"
#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "core/telemetry/logging_http_client.h"
#include "data/datasources/local/isar_service.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/errors/error_text.h"

namespace {

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

AppStartup::AppStartup(StartupOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    // The bridge only fills hooks the caller left empty, so supplied ones win. The lambdas hold a
    // QPointer: once the bridge is destroyed they do nothing, or answer no token.
    if (SupabaseAuthBridge* bridge = options_.authBridge) {
        QPointer<SupabaseAuthBridge> b(bridge);
        if (!options_.bridge.init)
            options_.bridge.init = [b](DevicePreferences& prefs) -> QCoro::Task<> {
                if (b) b->init(&prefs);
                co_return;
            };
        if (!options_.bridge.getValidJwt)
            options_.bridge.getValidJwt = [b]() -> QCoro::Task<std::optional<QString>> {
                if (!b) co_return std::nullopt;
                co_return co_await b->getValidJwt();
            };
        if (!options_.bridge.clear)
            options_.bridge.clear = [b] {
                if (b) b->clear();
            };
    }
}

AppStartup::~AppStartup() = default;

void AppStartup::log(const QString& line) const {
    if (options_.log) options_.log(line);
    else qDebug().noquote() << line;
}

// The order matters: the token bridge needs the preferences, the client needs the configuration,
// and the listener needs both the identity object and the client. Anything thrown outside the
// guarded steps ends run and reaches the caller.
QCoro::Task<> AppStartup::run() {
    // 1. The toolkit's binding (the channels' messenger) is set by the caller.
    steps_.append(QStringLiteral("binding"));
    // 2. Device preferences.
    prefs_ = std::make_unique<DevicePreferences>(options_.preferencesPath.isEmpty() ? DevicePreferences::defaultPath()
                                                                                    : options_.preferencesPath);
    steps_.append(QStringLiteral("preferences"));
    // 3. Every start asks for an employee PIN again.
    co_await prefs_->remove(QString::fromLatin1(kActiveEmpleadoKey));
    steps_.append(QStringLiteral("active_empleado_removed"));
    // 4. Token bridge.
    if (options_.bridge.init) co_await options_.bridge.init(*prefs_);
    steps_.append(QStringLiteral("token_bridge"));
    // 5. Configuration.
    loadConfiguration();
    steps_.append(QStringLiteral("configuration"));
    // 6. Identity platform.
    co_await initIdentityPlatform();
    steps_.append(QStringLiteral("identity_platform"));
    // 7. Back-end client (not guarded).
    initBackendClient();
    steps_.append(QStringLiteral("backend_client"));
    // 8. Identity listener.
    subscribeIdentityListener();
    steps_.append(QStringLiteral("identity_listener"));
    // 9. Local object database.
    try {
        // The caller may supply its own way of opening the database. The flag is set only after
        // the opening succeeds.
        if (options_.openLocalDb) co_await options_.openLocalDb();
        else co_await IsarService::init();
        localDbOpen_ = true;
    } catch (const std::exception& e) {
        log(QStringLiteral("Error al abrir la base de datos local: ") + describe(e));
    }
    steps_.append(QStringLiteral("local_database"));
}

// Reads the packaged .env first and then the one in the working folder. With both present the
// packaged settings are the base and the disk copy completes them; with only one, that one is
// used. With neither, the configuration stays empty and no back-end client is made.
void AppStartup::loadConfiguration() {
    const QString assetPath = QDir(options_.assetFolder).filePath(QStringLiteral(".env"));
    const QString diskPath = QDir(options_.workingFolder.isEmpty() ? QDir::currentPath() : options_.workingFolder)
                                 .filePath(QStringLiteral(".env"));
    std::optional<EnvConfig> packaged;
    try {
        // Thrown to share the handler below: no asset folder is treated like an unreadable
        // packaged file, and the disk copy is still tried.
        if (options_.assetFolder.isEmpty()) throw EnvParseError("sin carpeta de recursos empaquetados");
        packaged = EnvConfig::loadFile(assetPath);
    } catch (const std::exception& e) {
        log(QStringLiteral("Advertencia: no se pudo cargar el .env empaquetado (%1); se intenta el archivo en disco.")
                .arg(describe(e)));
    }
    // The packaged copy holds only public settings; the installation's own
    // copy on disk supplies what it leaves blank (its secrets above all).
    if (!packaged || QFile::exists(diskPath)) {
        try {
            if (QFile::exists(diskPath)) {
                EnvConfig disk = EnvConfig::loadFile(diskPath);
                if (packaged) {
                    packaged->fillFrom(disk);
                } else {
                    packaged = std::move(disk);
                }
                log(QStringLiteral(".env cargado exitosamente desde archivo directo de disco."));
            }
        } catch (const std::exception& e) {
            log(QStringLiteral("No .env file found or error loading it: ") + describe(e));
        }
    }
    config_ = packaged;
    EnvConfig::setCurrent(config_);
    // The path is recorded even when no file exists there.
    EnvConfig::setWorkingFile(diskPath);
}

QCoro::Task<> AppStartup::initIdentityPlatform() {
    try {
        // A missing messenger takes the same route as a failing platform: one log line, and
        // startup continues without an identity.
        if (!options_.messenger) throw std::runtime_error("sin canal de la plataforma de identidad");
        co_await IdentityCore(options_.messenger).initializeApp();
        auto auth = std::make_unique<IdentityAuth>(options_.messenger);
        co_await auth->start();
        // Stored only after start has succeeded, so the listener step never sees an object that
        // failed to start. A failure further down leaves it in place, and sign-in changes are
        // still followed.
        identityAuth_ = std::move(auth);
        realtimeDb_ = std::make_unique<RealtimeDatabase>(options_.messenger);
        if (options_.authBridge) options_.authBridge->setIdentity(identityAuth_.get());
        // Push messages received in the background reach their entry point.
        messaging_ = std::make_unique<IdentityMessaging>(options_.messenger);
        // The messenger and the log function are copied out so that the background handler doesn't
        // capture this.
        BinaryMessenger* messenger = options_.messenger;
        auto lines = options_.log;
        messaging_->onBackgroundMessage([messenger, lines](QVariantMap message) -> QCoro::Task<> {
            // Errors are caught per message, so one that can't be handled doesn't throw into the
            // code that delivers messages.
            try {
                co_await firebaseMessagingBackgroundHandler(messenger, std::move(message), lines);
            } catch (const std::exception& e) {
                qWarning().noquote() << "[Push] mensaje en segundo plano:" << e.what();
            }
        });
    } catch (const std::exception& e) {
        log(QStringLiteral("Firebase init error: ") + describe(e));
    }
}

void AppStartup::initBackendClient() {
    // Without a configuration, or with a blank address or key, client_ stays null; the identity
    // handler and objects both allow for that.
    if (!config_) return;
    const auto url = config_->nonBlank(QStringLiteral("SUPABASE_URL"));
    const auto key = config_->nonBlank(QStringLiteral("SUPABASE_ANON_KEY"));
    if (!url || !key) return;
    auto plain = options_.http ? options_.http : std::make_shared<backendkit::QtHttpClient>();
    // Requests pass through the logging client, whether the transport was supplied or is the
    // default one.
    auto logging = std::make_shared<LoggingHttpClient>(plain);
    backendkit::AccessTokenProvider tokens = options_.bridge.getValidJwt;
    // The client gets a callable provider in either case; without a bridge it answers that there
    // is no token.
    if (!tokens) tokens = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    client_ = std::make_unique<backendkit::BackendClient>(QUrl(*url), *key, logging, tokens);
    if (SupabaseAuthBridge* bridge = options_.authBridge) {
        // Trailing slashes are removed before the token path is appended, so an address given as
        // "host/" or "host" gives the same endpoint.
        QString base = *url;
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        bridge->setEndpoint(QUrl(base + QString::fromLatin1(kTokenMintPath)));
        // The bridge receives a plain pointer obtained from client_, so the client has to stay
        // alive while the bridge uses it.
        bridge->setRealtimeClient(&client_->realtime());
    }
}

void AppStartup::subscribeIdentityListener() {
    if (!identityAuth_) return;
    QPointer<AppStartup> self(this);
    identityAuth_->authStateChanges(this, [self](const std::optional<IdentityUser>& user) {
        // The task is not awaited here, which is why onIdentityChanged logs token and Realtime
        // errors itself.
        if (self) self->onIdentityChanged(user);
    });
}

// The user is taken by value because the caller doesn't wait and its reference may end before the
// coroutine does. Signing out clears the bridge's token and closes Realtime; signing in fetches a
// token and reconnects with it.
QCoro::Task<> AppStartup::onIdentityChanged(std::optional<IdentityUser> user) {
    QPointer<AppStartup> self(this);
    if (!user) {
        if (options_.bridge.clear) options_.bridge.clear();
        try {
            // Thrown so that a missing client is logged by the same handler as a failed
            // disconnect.
            if (!client_) throw std::runtime_error("el cliente del back end no está inicializado");
            client_->realtime().disconnect();
        } catch (const std::exception& e) {
            log(QStringLiteral("Error al desconectar Realtime: ") + describe(e));
        }
        co_return;
    }
    try {
        if (!options_.bridge.getValidJwt) co_return;
        const std::optional<QString> token = co_await options_.bridge.getValidJwt();
        // This object may have been destroyed during the wait, so self is checked before any
        // member is touched. Without a token the Realtime connection is left as it was.
        if (!self || !token) co_return;
        if (!client_) throw std::runtime_error("el cliente del back end no está inicializado");
        // The token is set before the connection is closed and reopened, so that the new
        // connection starts with it.
        client_->realtime().setAuth(token);
        client_->realtime().disconnect();
        client_->realtime().connect();
    } catch (const std::exception& e) {
        // The exception may come from the wait itself, so the object's survival is checked again
        // before log uses it.
        if (self) log(QStringLiteral("Error al actualizar token en Realtime: ") + describe(e));
    }
}

// Refills one shared structure on each call, so a reference kept from earlier shows the newer
// values. The pointers to the preferences, client, identity and database objects don't pass
// ownership: they are valid while this object lives, and null where a step hasn't run or has
// failed.
const StartupObjects& AppStartup::objects() {
    objects_.prefs = prefs_.get();
    objects_.client = client_.get();
    objects_.identityAuth = identityAuth_.get();
    objects_.realtimeDb = realtimeDb_.get();
    objects_.messenger = options_.messenger;
    objects_.authBridge = options_.authBridge;
    objects_.localDbOpen = localDbOpen_;
    // Read at the time of the call, so it follows later sign-ins and sign-outs; none without an
    // identity object.
    objects_.initialUser = identityAuth_ ? identityAuth_->currentUser() : std::nullopt;
    return objects_;
}
