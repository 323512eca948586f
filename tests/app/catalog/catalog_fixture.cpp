/*
 * Gives each catalogue test a new business with its owner in the shared back end, and two
 * repositories over one local store. One repository's client reaches the back end and the other's
 * cannot, so what the first mirrors can be read through the second. SetUp works in order of need:
 * rows, token, store, clients, repositories. The insert helpers write with SQL, past the
 * repositories, and return the new id.
 */
#include "catalog_fixture.h"

#include "backendkit/qt_http_client.h"

#include <QtNetwork/QTcpServer>
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

void CatalogFixture::SetUp() {
    be = &BackendFixture::instance();
    negocio = BackendFixture::newUuid();
    uid = u"catalogo-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Tacos Lupita')"_s, {negocio});
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lupita', 'admin', $2::uuid)"_s,
             {uid, negocio});
    // The business and its owner's profile point at each other, so the business is inserted
    // without an owner and gets one here, once the profile exists.
    be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
    // token and *tokenActual must be equal before the clients are built below; clientFor would
    // otherwise tie them to a fixed token.
    token = be->mintToken(uid, u"authenticated"_s, negocio);
    *tokenActual = token;
    store = LocalStore::open(dirs.path());
    local = std::make_unique<CatalogoLocalDataSource>(*store);
    client = clientFor(be->baseUrl());
    offlineClient = clientFor(deadBaseUrl());
    repo = std::make_unique<CatalogoRepositoryImpl>(*client, *local);
    offlineRepo = std::make_unique<CatalogoRepositoryImpl>(*offlineClient, *local);
}

// The token is looked up when the client asks for it. After SetUp both values match, fijo is empty
// and a change to *tokenActual reaches existing clients. If a test sets token to "B" while
// *tokenActual is "A", a client built then keeps sending "B".
std::unique_ptr<backendkit::BackendClient> CatalogFixture::clientFor(const QString& baseUrl) const {
    // A client built after `token` changed keeps that token; the others follow tokenActual.
    const QString fijo = token != *tokenActual ? token : QString();
    // The lambda holds its own share of the token, so it does not depend on the fixture object.
    const std::shared_ptr<QString> actual = tokenActual;
    backendkit::BackendClientOptions options;
    options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(5000));
    return std::make_unique<backendkit::BackendClient>(
        QUrl(baseUrl), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
        [fijo, actual]() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(fijo.isEmpty() ? *actual : fijo);
        },
        options);
}

QString CatalogFixture::deadBaseUrl() {
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the probe then leaves an address that
    // refuses connections.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

QString CatalogFixture::insertCategoria(const QString& nombre) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
             {id, negocio, nombre});
    return id;
}

QString CatalogFixture::insertProducto(const QString& nombre, double precio, bool activo, const QString& tipo) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into productos (id, id_negocio, nombre, precio_base, activo, tipo_producto) "
             "values ($1::uuid, $2::uuid, $3, $4, $5, $6)"_s,
             {id, negocio, nombre, precio, activo, tipo});
    return id;
}

// The group goes in before its options, which carry its id. The option ids are appended in the
// order of opciones, after whatever the list already holds.
QString CatalogFixture::insertGrupo(const QString& nombre, const QStringList& opciones, QStringList* idsOpciones) {
    const QString id = BackendFixture::newUuid();
    be->exec(u"insert into grupos_modificadores (id, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
             {id, negocio, nombre});
    for (const QString& o : opciones) {
        const QString idOpcion = BackendFixture::newUuid();
        be->exec(u"insert into opciones_modificadores (id, id_grupo, nombre) values ($1::uuid, $2::uuid, $3)"_s,
                 {idOpcion, id, o});
        if (idsOpciones) idsOpciones->append(idOpcion);
    }
    return id;
}

void CatalogFixture::waitRevalidaciones(const CatalogoRepositoryImpl& r) {
    ASSERT_TRUE(testing_support::waitUntil([&] { return r.revalidacionesEnCurso() == 0; }, std::chrono::seconds(10)));
}
