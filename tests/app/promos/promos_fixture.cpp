/*
 * Prepares a separate business with its owner for each test and connects a client to the local
 * back end on that owner's behalf. Rows are written with direct SQL through the shared back end,
 * while the client goes through requests that carry the current token. That token sits in a shared
 * string, so changing it affects clients already created. Fresh ids keep the tests apart without
 * any clearing of tables here.
 */
#include "promos_fixture.h"

#include "backendkit/qt_http_client.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

void PromosFixture::SetUp() {
    be = &BackendFixture::instance();
    uid = u"promos-"_s + BackendFixture::newUuid();
    negocio = BackendFixture::newUuid();
    // The business and its owner point at each other, so the business goes in first without an
    // owner, then the profile, and the last update closes the circle.
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Taquería Demo')"_s, {negocio});
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
             {uid, negocio});
    be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
    *tokenActual = be->mintToken(uid, u"authenticated"_s, negocio);
    client = newClient();
}

std::unique_ptr<backendkit::BackendClient> PromosFixture::newClient() const {
    // The lambda holds its own share of the string, so it stays valid whatever the fixture's
    // lifetime, and it reads the current text on each call. Copying the text instead would freeze
    // the token.
    const std::shared_ptr<QString> actual = tokenActual;
    backendkit::BackendClientOptions options;
    options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(5000));
    return std::make_unique<backendkit::BackendClient>(
        QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
        [actual]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(*actual); }, options);
}

QString PromosFixture::nuevoNegocio(const QString& nombre) {
    const QString id = BackendFixture::newUuid();
    // The new business has the same owner, but the token still names the previous one until
    // usarNegocio is called.
    be->exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, $2, $3)"_s, {id, nombre, uid});
    return id;
}

void PromosFixture::usarNegocio(const QString& idNegocio) {
    *tokenActual = be->mintToken(uid, u"authenticated"_s, idNegocio);
}

QString PromosFixture::insertCategoria(const QString& nombre, const QString& idNegocio) {
    const QString id = BackendFixture::newUuid();
    // An empty idNegocio stands for the fixture's own business.
    be->exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
             {id, idNegocio.isEmpty() ? negocio : idNegocio, nombre});
    return id;
}

QString PromosFixture::insertProducto(const QString& nombre, double precio, const QString& idCategoria,
                                      const QString& idNegocio) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into productos (id, id_negocio, id_categoria, nombre, precio_base) "
             "values ($1::uuid, $2::uuid, $3::uuid, $4, $5)"_s,
             {id, idNegocio.isEmpty() ? negocio : idNegocio, idCategoria, nombre, precio});
    return id;
}
