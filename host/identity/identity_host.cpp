/*
 * Keeps one identity host per messenger and, inside it, at most one project. Adapters reach the
 * same host through forMessenger(), whichever asks first, so a project created through one is
 * visible to the others. Asynchronous replies and the "no-app" answer are also shared here.
 */
#include "identity/identity_host.h"

#include <QStandardPaths>

#include "engine/binary_messenger.h"
#include "identitykit/identity_app.h"
#include "identitykit/identity_error.h"
#include "identitykit/identity_settings.h"

// The parent and the object name set here are what forMessenger() searches by; changing either
// would give each adapter its own host. The messenger, as parent, also deletes the host.
IdentityHost::IdentityHost(BinaryMessenger* messenger) : QObject(messenger), messenger_(messenger) {
    setObjectName(QStringLiteral("cobalu.identity.host"));
}

IdentityHost::~IdentityHost() = default;

IdentityHost* IdentityHost::forMessenger(BinaryMessenger* messenger) {
    if (auto* existing = messenger->findChild<IdentityHost*>(QStringLiteral("cobalu.identity.host"), Qt::FindDirectChildrenOnly))
        return existing;
    return new IdentityHost(messenger);
}

identitykit::IdentityApp* IdentityHost::initialize() {
    if (!app_) {
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // app_ is set before the signal goes out, so slots already find the project through app().
        // If loading throws, app_ stays null and a later call tries again.
        app_ = std::make_unique<identitykit::IdentityApp>(identitykit::IdentitySettings::load(dataDir), dataDir);
        Q_EMIT initialized();
    }
    return app_.get();
}

void IdentityHost::noApp(const MethodResult& result) {
    result.error(QStringLiteral("no-app"), QStringLiteral("La plataforma de identidad no está inicializada."));
}

QCoro::Task<> IdentityHost::respond(QCoro::Task<QVariant> task, MethodResult result) {
    try {
        const QVariant value = co_await std::move(task);
        result.success(value);
    } catch (const identitykit::IdentityError& e) {
        result.error(e.code, e.message);
    } catch (const std::exception& e) {
        result.error(QStringLiteral("unknown"), QString::fromUtf8(e.what()));
    }
}
