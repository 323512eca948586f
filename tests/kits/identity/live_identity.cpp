/*
 * Gives the identity tests their settings, users and businesses on the running local back end.
 * Addresses and database rows come through the shared BackendFixture, while sign-in tokens come
 * from running the back end's executable. Uids and business ids are generated anew on each call,
 * so tests can share one back end.
 */
#include "cobalu_paths.h"
#include "live_identity.h"

#include <QProcess>
#include <QUuid>

#include <stdexcept>

#include "backend_fixture.h"

namespace live_identity {

identitykit::IdentitySettings settings() {
    const QString base = testing_support::BackendFixture::instance().baseUrl();
    identitykit::IdentitySettings s;
    s.identityToolkitBase = base + QStringLiteral("/identity/v1");
    s.secureTokenBase = base + QStringLiteral("/identity/token/v1");
    s.databaseURL = base + QStringLiteral("/rtdb");
    s.functionsBase = base + QStringLiteral("/callable");
    s.googleAuthBase = base + QStringLiteral("/oauth");
    s.messagingBase = base + QStringLiteral("/push/v1");
    return s;
}

QString customToken(const QString& uid) {
    QProcess process;
    process.start(QStringLiteral(COBALU_BACKEND_EXE), {QStringLiteral("custom-token"), uid});
    // waitForFinished also returns false when the program could not be started, so that case
    // throws as well.
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        throw std::runtime_error("custom-token falló: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString createBusiness(const QString& ownerUid) {
    const QString id = testing_support::BackendFixture::newUuid();
    testing_support::BackendFixture::instance().exec(
        QStringLiteral("insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Negocio de prueba', $2)"),
        {id, ownerUid});
    return id;
}

QString newUid(const char* prefix) {
    // Twelve characters of the UUID are eight hex digits, a hyphen and three more digits, as in
    // "cajero-1a2b3c4d-5e6".
    return QString::fromLatin1(prefix) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
}

}  // namespace live_identity
