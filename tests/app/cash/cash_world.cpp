/*
 * Seeds a new business straight into the database, then builds two clients over it, one that
 * reaches the back end and one whose connections are refused. The constructor's order matters: ids
 * come first, then the rows that carry them, then the token, the clients, the preferences and last
 * the repositories built from those. Both repositories are given the same preferences object, so
 * what one stores on the device is there for the other. The insert helpers put rows under that
 * business and return the new id, so the id from corte can be passed on to venta and movimiento.
 */
#include "cash_world.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>

#include "backend_fixture.h"
#include "backendkit/qt_http_client.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace cash_test {

// Port 0 lets the system pick a free port, and closing the server leaves a number that refuses
// connections at once. The port is read before close because a closed server reports 0.
QUrl backendApagado() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

CashWorld::CashWorld() {
    auto& be = BackendFixture::instance();
    // A random suffix keeps each world's users apart in the shared database, since the destructor
    // deletes no rows.
    uid = u"caja-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    negocio = BackendFixture::newUuid();
    // The business and its owner's profile point at each other, so both ids must exist before
    // either insert.
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Caja de prueba', $2)"_s,
            {negocio, uid});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $2::uuid)"_s,
            {uid, negocio});
    cajero = uid + u"-ana"_s;
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Ana Torres', 'cajero', $2::uuid)"_s,
            {cajero, negocio});
    be.exec(u"insert into public.empleados_negocio(id, id_negocio, nombre_pos, rol) "
            "values ($1, $2::uuid, 'Ana', 'cajero')"_s,
            {cajero, negocio});
    // Both clients carry the owner's token, even in tests that act on the cashier's sessions.
    token = be.mintToken(uid, u"authenticated"_s, negocio);
    // The lambda captures this copy, not the object, so a later change to token does not reach the
    // clients.
    const QString t = token;
    auto tokens = [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); };
    backendkit::BackendClientOptions corto;
    corto.requestTimeout = std::chrono::milliseconds(3000);
    online = std::make_unique<backendkit::BackendClient>(QUrl(be.baseUrl()), be.anonKey(),
                                                         std::make_shared<backendkit::QtHttpClient>(), tokens);
    offline = std::make_unique<backendkit::BackendClient>(backendApagado(), be.anonKey(),
                                                          std::make_shared<backendkit::QtHttpClient>(), tokens, corto);
    prefs = std::make_unique<DevicePreferences>(QDir(dirs.path()).filePath(u"prefs.json"_s));
    repo = std::make_unique<CortesCajaRepositoryImpl>(*online, *prefs);
    repoOffline = std::make_unique<CortesCajaRepositoryImpl>(*offline, *prefs);
}

// Members die in reverse order of declaration: repositories before the preferences and clients
// they were built from, the temporary folder last.
CashWorld::~CashWorld() = default;

QString CashWorld::corte(const QString& idUsuario, double fondo, const QString& estado) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
        "values ($1::uuid, $2::uuid, $3, $4::numeric, $5)"_s,
        {id, negocio, idUsuario, fondo, estado});
    return id;
}

// An empty idUsuario books the sale to the owner. An empty idCorte is sent as NULL, because an
// empty string would fail the uuid cast.
QString CashWorld::venta(const QString& idCorte, double total, const QString& metodo, double envio, double billetera,
                         bool dividida, const QString& estado, double propina, const QString& idUsuario) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, total, costo_envio, monto_billetera, "
        "metodo_pago, es_cuenta_dividida, estado_venta, propina) values ($1::uuid, $2::uuid, $3, $4::uuid, "
        "$5::numeric, $6::numeric, $7::numeric, $8, $9::boolean, $10, $11::numeric)"_s,
        {id, negocio, idUsuario.isEmpty() ? uid : idUsuario, idCorte.isEmpty() ? QVariant() : QVariant(idCorte), total,
         envio, billetera, metodo, dividida, estado, propina});
    return id;
}

// The movement is recorded under the owner even when the session belongs to somebody else.
QString CashWorld::movimiento(const QString& idCorte, const QString& tipo, double monto, const QString& metodo,
                              const QString& subtipo, const QString& idVenta) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into movimientos_caja(id_movimiento, id_corte, id_negocio, id_usuario, monto, tipo, concepto, "
        "metodo_pago, subtipo_salida, id_venta) values ($1::uuid, $2::uuid, $3::uuid, $4, $5::numeric, $6, 'mov', "
        "$7, $8, $9::uuid)"_s,
        {id, idCorte, negocio, uid, monto, tipo, metodo, subtipo.isEmpty() ? QVariant() : QVariant(subtipo),
         idVenta.isEmpty() ? QVariant() : QVariant(idVenta)});
    return id;
}

}  // namespace cash_test
