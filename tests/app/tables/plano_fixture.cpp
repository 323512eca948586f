/*
 * Prepares a separate business for each test and the objects that work on it. SetUp writes the
 * business and its owner, mints a token, opens one local store and builds the repositories over
 * it. The online and offline table repositories share that store, so what one mirrors the other
 * can read. The insert helpers write straight to the back end, so their rows reach the store only
 * through a repository.
 */
#include "plano_fixture.h"

#include "backendkit/qt_http_client.h"

#include <QtNetwork/QTcpServer>
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace {
// Port 0 lets the system pick a free port. It is read while the server listens and then closed, so
// that a connection is refused quickly instead of timing out.
QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}
}  // namespace

void PlanoFixture::SetUp() {
    be = &BackendFixture::instance();
    negocio = BackendFixture::newUuid();
    uid = u"mesas-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Fonda Rosita')"_s, {negocio});
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Rosita', 'admin', $2::uuid)"_s,
             {uid, negocio});
    // The profile names the business and the business its owner, so this link can only be set once
    // both rows exist.
    be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
    // Must come before clientFor, which copies the token into the client.
    token = be->mintToken(uid, u"authenticated"_s, negocio);
    store = LocalStore::open(dirs.path());
    client = clientFor(be->baseUrl());
    offlineClient = clientFor(deadBaseUrl());
    mesas = std::make_unique<SupabaseMesasRepository>(*client, *store);
    mesasOffline = std::make_unique<SupabaseMesasRepository>(*offlineClient, *store);
    areas = std::make_unique<SupabaseAreasRepository>(*client, *store);
    secciones = std::make_unique<SupabaseSeccionesRepository>(*client, *store);
    reservaciones = std::make_unique<SupabaseReservacionesRepository>(*client);
}

std::unique_ptr<backendkit::BackendClient> PlanoFixture::clientFor(const QString& baseUrl) const {
    // The callback captures a copy, so it does not depend on the fixture.
    const QString t = token;
    backendkit::BackendClientOptions options;
    options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(5000));
    return std::make_unique<backendkit::BackendClient>(
        QUrl(baseUrl), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
        [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
}

QString PlanoFixture::insertArea(const QString& nombre, int orden) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into areas_mesas (id_area, id_negocio, nombre, orden) values ($1::uuid, $2::uuid, $3, $4)"_s,
             {id, negocio, nombre, orden});
    return id;
}

QString PlanoFixture::insertMesa(const QString& idArea, const QString& nombre, double x, double y,
                                 const QString& estatus) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into mesas (id_mesa, id_negocio, id_area, nombre_mesa, pos_x, pos_y, ancho, alto, estatus) "
             u"values ($1::uuid, $2::uuid, $3::uuid, $4, $5, $6, 80, 80, $7)"_s,
             {id, negocio, idArea, nombre, x, y, estatus});
    return id;
}

QString PlanoFixture::insertVenta(const QString& idMesa, const QString& estadoVenta, double total) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into ventas (id_venta, id_negocio, id_usuario, id_mesa, total, estado_venta) "
             u"values ($1::uuid, $2::uuid, $3, $4::uuid, $5, $6)"_s,
             {id, negocio, uid, idMesa, total, estadoVenta});
    return id;
}
