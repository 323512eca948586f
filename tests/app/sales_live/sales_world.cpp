/*
 * Builds the world the sale tests run in: a fresh business with its owner, products and open
 * register on the local back end, and a device-side stack on top of it. Rows are inserted first,
 * then a token is minted for that owner and business, and the clients, local store, data sources,
 * sync managers and repositories are built from there. The online and offline repositories differ
 * only in the remote they call; they share one local store and one sync manager, so a sale queued
 * by the offline one can be replayed to the reachable back end.
 */
#include "sales_world.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QTcpServer>

#include "backend_fixture.h"
#include "backendkit/qt_http_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_core.h"
#include "identity/identity_plugins.h"
#include "identitykit/identity_settings.h"
#include "live_identity.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace sales_live {

// Writes the local service addresses to the settings file before registering the plugins, so they
// are on disk by the time a plugin is used. The three plugins share this host's messenger.
IdentityHost::IdentityHost() {
    const auto s = live_identity::settings();
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Qt returns the path without creating the folder, and opening the file would fail if it were
    // absent.
    QDir().mkpath(dataDir);
    QFile file(QDir(dataDir).filePath(QString::fromLatin1(identitykit::IdentitySettings::kFileName)));
    file.open(QIODevice::WriteOnly);
    file.write(u"IDENTITY_TOOLKIT_BASE=%1\nIDENTITY_SECURE_TOKEN_BASE=%2\nIDENTITY_DATABASE_URL=%3\n"
               "IDENTITY_FUNCTIONS_BASE=%4\n"_s
                   .arg(s.identityToolkitBase, s.secureTokenBase, s.databaseURL, s.functionsBase)
                   .toUtf8());
    file.close();
    IdentityAuthPluginRegisterWithRegistrar(&auth);
    IdentityCorePluginRegisterWithRegistrar(&core);
    IdentityDatabasePluginRegisterWithRegistrar(&database);
}

// The app is initialised before authentication starts, and that before the custom token is
// exchanged. Both wrappers are local, so later users reach the session through the same messenger.
void IdentityHost::signIn(const QString& uid) {
    await(IdentityCore(&messenger).initializeApp());
    IdentityAuth a(&messenger);
    await(a.start());
    await(a.signInWithCustomToken(live_identity::customToken(uid)));
}

QUrl backendApagado() {
    // A port just freed: nothing listens there while the test runs.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    // Read before closing, since a server that is not listening reports port 0.
    const quint16 port = s.serverPort();
    s.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

SalesWorld::SalesWorld(bool withRealtime) {
    auto& be = BackendFixture::instance();
    uid = live_identity::newUid("ventas");
    negocio = live_identity::createBusiness(uid);
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
            {uid, negocio});
    producto = BackendFixture::newUuid();
    be.exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, 'Taco', 20)"_s,
            {producto, negocio});
    productoControlado = BackendFixture::newUuid();
    be.exec(u"insert into productos (id, id_negocio, nombre, precio_base, controlar_stock, en_stock) "
            "values ($1::uuid, $2::uuid, 'Refresco', 15, true, 1000)"_s,
            {productoControlado, negocio});
    // A full charge names an open register.
    corte = BackendFixture::newUuid();
    be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
            {corte, negocio, uid});
    token_ = be.mintToken(uid, u"authenticated"_s, negocio);
    // A local copy lets the lambda hold the token by value instead of capturing `this`.
    const QString token = token_;
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    backendkit::BackendClientOptions corto;
    // Bounds each request of the unreachable client to three seconds, so offline tests do not wait
    // for a longer default.
    corto.requestTimeout = std::chrono::milliseconds(3000);
    clientOnline = std::make_unique<backendkit::BackendClient>(QUrl(be.baseUrl()), be.anonKey(),
                                                               std::make_shared<backendkit::QtHttpClient>(), tokens);
    clientOffline = std::make_unique<backendkit::BackendClient>(backendApagado(), be.anonKey(),
                                                                std::make_shared<backendkit::QtHttpClient>(), tokens,
                                                                corto);
    // Without realtime `rtdb` stays null, and the kitchen data source below is built on that null
    // pointer. With it, sign-in finishes before the database handle is made.
    if (withRealtime) {
        host = std::make_unique<IdentityHost>();
        host->signIn(uid);
        rtdb = std::make_unique<RealtimeDatabase>(&host->messenger);
    }
    store = LocalStore::open(dirs.path());
    local = std::make_unique<VentasLocalDataSource>(*store);
    remoteOnline = std::make_unique<VentasRemoteDataSource>(*clientOnline);
    remoteOffline = std::make_unique<VentasRemoteDataSource>(*clientOffline);
    kds = std::make_unique<KdsRealtimeDataSource>(rtdb.get());
    // This manager sends to the reachable back end, and both repositories receive it;
    // `syncOffline` is the one tied to the dead port.
    sync = std::make_unique<SyncManager>(*local, *remoteOnline, *kds, nullptr);
    syncOffline = std::make_unique<SyncManager>(*local, *remoteOffline, *kds, nullptr);
    // Looks the key up at each call, so a preference set after construction is still seen. It
    // captures `this`, so the world must not move.
    auto prefs = [this](const QString& k) -> std::optional<QString> {
        const auto it = preferencias.constFind(k);
        if (it == preferencias.constEnd()) return std::nullopt;
        return *it;
    };
    online = std::make_unique<VentasRepositoryImpl>(*remoteOnline, *kds, *local, *sync, prefs);
    offline = std::make_unique<VentasRepositoryImpl>(*remoteOffline, *kds, *local, *sync, prefs);
}

SalesWorld::~SalesWorld() = default;

// An order of one line at the product's base price of 20: `draft(3)` gives quantity 3 and a total
// of 60.
VentaDraft SalesWorld::draft(double tacos) const {
    VentaDraft d;
    d.idNegocio = negocio;
    d.idUsuario = uid;
    d.subtotal = 20 * tacos;
    d.total = 20 * tacos;
    DetalleVentaDraft linea;
    linea.idProducto = producto;
    linea.cantidad = int(tacos);
    linea.precioUnitario = 20;
    linea.subtotal = 20 * tacos;
    linea.nombreProducto = u"Taco"_s;
    // The option costs nothing extra, so the total stays quantity times price.
    linea.opciones = {QJsonObject{{u"id"_s, u"op1"_s}, {u"nombre"_s, u"Salsa verde"_s}, {u"precioExtra"_s, 0}}};
    d.detalles = {linea};
    return d;
}

}  // namespace sales_live
