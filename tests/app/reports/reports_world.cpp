/*
 * Builds a business of its own in the local back end and hands tests ready-made clients and
 * repositories for its owner and its cashier. The constructor writes the business, people,
 * categories and products, then mints one token per person and builds the clients and repositories
 * on them. Rows are written by direct SQL, while the repositories go through the clients with the
 * person's token. Sales and register sessions are added afterwards, on request, and refer to the
 * ids the constructor left in the members. New ids in each world keep tests apart.
 */
#include "reports_world.h"

#include <QtCore/QUuid>

#include "backend_fixture.h"
#include "backendkit/qt_http_client.h"
#include "data/models/row_reader.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace reports_test {

// The token is captured by value because the client asks for it after this function has returned.
// The provider gives the same token each time and doesn't renew it.
std::unique_ptr<backendkit::BackendClient> clienteCon(const QString& token) {
    auto& be = BackendFixture::instance();
    auto tokens = [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
    return std::make_unique<backendkit::BackendClient>(QUrl(be.baseUrl()), be.anonKey(),
                                                       std::make_shared<backendkit::QtHttpClient>(), tokens);
}

namespace {
// The base price is fixed at 10 because sale lines carry their own amounts; report figures come
// from those, not from here.
QString producto(const QString& negocio, const QString& categoria, const QString& nombre, const QString& unidad) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into productos(id, id_negocio, id_categoria, nombre, unidad_medida, precio_base) "
        "values ($1::uuid, $2::uuid, $3::uuid, $4, $5, 10)"_s,
        {id, negocio, categoria, nombre, unidad});
    return id;
}
QString categoria(const QString& negocio, const QString& nombre) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into categorias(id_categoria, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
        {id, negocio, nombre});
    return id;
}
}  // namespace

ReportsWorld::ReportsWorld() {
    auto& be = BackendFixture::instance();
    // Twelve characters of the UUID, eight hex digits, a dash and three more, make the user id
    // unique between worlds yet short enough to read.
    uid = u"rep-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    negocio = BackendFixture::newUuid();
    otroNegocio = BackendFixture::newUuid();
    be.exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Reportes de prueba', $2)"_s,
            {negocio, uid});
    be.exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Otro negocio')"_s, {otroNegocio});
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lucía', 'admin', $2::uuid)"_s,
            {uid, negocio});
    // The cashier's id derives from the owner's and is used in both tables below, so the profile
    // and the employee row describe the same person.
    cajero = uid + u"-ana"_s;
    be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Ana', 'cajero', $2::uuid)"_s,
            {cajero, negocio});
    be.exec(u"insert into public.empleados_negocio(id, id_negocio, nombre_pos, rol) values ($1, $2::uuid, 'Ana', 'cajero')"_s,
            {cajero, negocio});
    // Categories come first because the products store their ids.
    bebidas = categoria(negocio, u"Bebidas"_s);
    comida = categoria(negocio, u"Comida"_s);
    refresco = producto(negocio, bebidas, u"Refresco"_s, u"pza"_s);
    agua = producto(negocio, bebidas, u"Agua"_s, u"pza"_s);
    cafe = producto(negocio, bebidas, u"Café en grano"_s, u"gr"_s);
    tacos = producto(negocio, comida, u"Tacos"_s, u"pza"_s);
    queso = producto(negocio, comida, u"Queso"_s, u"kg"_s);
    // The two tokens differ in the user alone. The roles admin and cajero are not passed here;
    // they stand in the rows written above.
    tokenDueno = be.mintToken(uid, u"authenticated"_s, negocio);
    tokenCajero = be.mintToken(cajero, u"authenticated"_s, negocio);
    dueno = clienteCon(tokenDueno);
    cajeroCliente = clienteCon(tokenCajero);
    // The repositories use the clients created just before. The header declares the clients first,
    // so they are destroyed after the repositories.
    repo = std::make_unique<DashboardRepositoryImpl>(*dueno);
    repoCajero = std::make_unique<DashboardRepositoryImpl>(*cajeroCliente);
    socios = std::make_unique<SociosRepositoryImpl>(*dueno);
    sociosCajero = std::make_unique<SociosRepositoryImpl>(*cajeroCliente);
}

// Deletes no rows: what a world wrote stays in the database under its own ids.
ReportsWorld::~ReportsWorld() = default;

QString ReportsWorld::corte(const QString& idUsuario) {
    const QString id = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
        "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
        {id, negocio, idUsuario});
    return id;
}

// Writes the sale first and its lines after, since they carry its id, and returns that id. The
// seller is the owner even when another business is given.
QString ReportsWorld::venta(const Venta& v, const QString& idNegocio) {
    auto& be = BackendFixture::instance();
    const QString id = BackendFixture::newUuid();
    double suma = 0;
    for (const Linea& l : v.lineas) suma += l.subtotal;
    // A negative total means "add it up": lines of 96 and 50 without delivery give 146. An
    // explicit 0 is kept as 0.
    const double total = v.total >= 0 ? v.total : suma + v.costoEnvio;
    be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, estado_venta, total, subtotal, costo_envio, "
            "origen_venta, total_pos, id_corte, monto_pagado, creado_en) values ($1::uuid, $2::uuid, $3, $4, "
            "$5::numeric, $6::numeric, $7::numeric, $8, $9::numeric, $10::uuid, $11::numeric, $12::timestamptz)"_s,
            {id, idNegocio.isEmpty() ? negocio : idNegocio, uid, v.estado, total, suma, v.costoEnvio, v.origen,
             v.totalPos ? QVariant(*v.totalPos) : QVariant(), v.idCorte ? QVariant(*v.idCorte) : QVariant(),
             v.montoPagado, RowReader::toIsoUtc(v.creadoEn)});
    // The unit price is worked back from the line, 96 / 3 = 32, and a line with quantity 0 gets
    // price 0 instead of a division by zero.
    for (const Linea& l : v.lineas)
        be.exec(u"insert into detalles_venta(id_venta, id_producto, cantidad, precio_unitario, subtotal, peso_gramos) "
                "values ($1::uuid, $2::uuid, $3, $4::numeric, $5::numeric, $6)"_s,
                {id, l.idProducto, l.cantidad, l.cantidad > 0 ? l.subtotal / l.cantidad : 0, l.subtotal,
                 l.pesoGramos ? QVariant(*l.pesoGramos) : QVariant()});
    return id;
}

}  // namespace reports_test
