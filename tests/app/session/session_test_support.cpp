/*
 * Sets up what a session test needs: a Device wired to the local back end, and database rows for a
 * business and its staff. The constructor writes the identity endpoints to a file, registers the
 * plugins on one shared messenger, starts the identity, and then builds preferences, bridge and
 * client in that order. The client asks the bridge for its token, and the bridge is given the
 * identity, so signIn comes before requests made as a person. createBusiness writes its rows
 * through BackendFixture and needs no Device.
 */
#include "cobalu_paths.h"
#include "session_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#include <stdexcept>

#include "backend_fixture.h"
#include "backendkit/qt_http_client.h"
#include "core/platform/identity/identity_core.h"
#include "identity/identity_plugins.h"

using testing_support::await;
using testing_support::BackendFixture;

namespace session_tests {

Device::Device(const QString& endpoint) {
    auto& be = BackendFixture::instance();
    const QString base = be.baseUrl();
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataDir);
    QFile file(QDir(dataDir).filePath(QStringLiteral("identity.env")));
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("IDENTITY_TOOLKIT_BASE=%1/identity/v1\nIDENTITY_SECURE_TOKEN_BASE=%1/identity/token/v1\n"
                              "IDENTITY_DATABASE_URL=%1/rtdb\nIDENTITY_FUNCTIONS_BASE=%1/callable\nIDENTITY_GOOGLE_AUTH_BASE=%1/oauth\nIDENTITY_MESSAGING_BASE=%1/push/v1\n")
                   .arg(base)
                   .toUtf8());
    // Closing flushes the buffered text, so the whole file is on disk before the plugins are
    // registered and the identity is initialised.
    file.close();
    IdentityAuthPluginRegisterWithRegistrar(&authRegistrar);
    IdentityCorePluginRegisterWithRegistrar(&coreRegistrar);
    IdentityDatabasePluginRegisterWithRegistrar(&databaseRegistrar);
    await(IdentityCore(&messenger).initializeApp());
    auth = std::make_unique<IdentityAuth>(&messenger);
    await(auth->start());

    prefs = std::make_unique<DevicePreferences>(QDir(dirs.path()).filePath(QStringLiteral("prefs.ini")));
    bridge = std::make_unique<SupabaseAuthBridge>();
    bridge->setIdentity(auth.get());
    bridge->setEndpoint(QUrl(endpoint.isEmpty() ? base + QStringLiteral("/token-mint") : endpoint));
    bridge->init(prefs.get());
    // The client's token callback captures this raw pointer, so the bridge must outlive the
    // client.
    SupabaseAuthBridge* b = bridge.get();
    client = std::make_unique<backendkit::BackendClient>(QUrl(base), be.anonKey(),
                                                         std::make_shared<backendkit::QtHttpClient>(),
                                                         [b]() { return b->getValidJwt(); });
    bridge->setRealtimeClient(&client->realtime());
}

Device::~Device() {
    // The client goes before the bridge its callback points to; auth and prefs, which the bridge
    // was handed, are members and are destroyed only after this body.
    client.reset();
    bridge.reset();
}

void Device::signIn(const QString& uid) { await(auth->signInWithCustomToken(customToken(uid))); }

void Device::signOut() {
    await(auth->signOut());
    bridge->clear();
}

QString Device::prefsPath() const { return prefs->filePath(); }

// Runs the back end's executable and blocks for up to 15 seconds. A timeout or a non-zero exit
// code throws; otherwise the token is the output without its surrounding whitespace.
QString customToken(const QString& uid) {
    QProcess process;
    process.start(QStringLiteral(COBALU_BACKEND_EXE), {QStringLiteral("custom-token"), uid});
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        throw std::runtime_error("custom-token falló: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString newUid(const char* prefix) {
    // Twelve characters of the UUID are eight hex digits, a dash and three more, as in
    // "duena-550e8400-e29".
    return QString::fromLatin1(prefix) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
}

TestBusiness createBusiness(const QString& ownerPin, const QList<Staff>& staff) {
    auto& be = BackendFixture::instance();
    TestBusiness b{BackendFixture::newUuid(), newUid("duena"), staff};
    // Profile and business refer to each other, so the profile goes in without a business and is
    // updated once the business row exists.
    be.exec(QStringLiteral("insert into public.profiles (id, display_name, rol) values ($1, 'Dueña', 'admin')"), {b.owner});
    be.exec(QStringLiteral("insert into public.negocios (id, nombre, id_profile, bloqueado) values ($1::uuid, 'Negocio ' || left($1::text, 8), $2, false)"),
            {b.id, b.owner});
    be.exec(QStringLiteral("update public.profiles set id_negocio = $2::uuid where id = $1"), {b.owner, b.id});
    be.exec(QStringLiteral("insert into public.empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso) "
                           "values ($1, $2::uuid, 'admin', 'Dueña', $3)"),
            {b.owner, b.id, ownerPin.isEmpty() ? QVariant() : QVariant(ownerPin)});
    // Iterates by reference so that generated ids end up in the returned business; the caller's
    // list stays as it was. The role doubles as display name.
    for (Staff& s : b.staff) {
        if (s.id.isEmpty()) s.id = newUid(s.rol.toUtf8().constData());
        be.exec(QStringLiteral("insert into public.profiles (id, display_name, rol, id_negocio) values ($1, $2, $2, $3::uuid)"),
                {s.id, s.rol, b.id});
        be.exec(QStringLiteral("insert into public.empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso, estado_acceso) "
                               "values ($1, $2::uuid, $3, $3, $4, $5)"),
                {s.id, b.id, s.rol, s.pin, s.estadoAcceso});
    }
    return b;
}

}  // namespace session_tests
