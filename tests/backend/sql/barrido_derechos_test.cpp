// Rights sweep through the gateway's plain REST: members whose role may not write a
// table, members of another business and out-of-range amounts are refused, and the
// rows of both businesses stay exactly as they were; no read returns a PIN hash.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

#include <QtCore/QRandomGenerator>
#include <memory>
#include <string>
#include <tuple>

using namespace sqltest;

namespace {

using testing_support::be;
// A fresh id on each call. The request builders below call it when they run, so repeated inserts
// and calls do not clash over an id used before.
QString nuevo() { return BackendFixture::newUuid(); }

// An `estado` of 0 means that no HTTP answer came. The tests check for it apart, because a lost
// request also changes no row and could otherwise pass for a refusal.
struct Respuesta {
    int estado = 0;
    QByteArray cuerpo;
    // A body that is not a JSON object gives an empty text, so a check for a refusal message then
    // fails instead of stopping the test.
    QString mensaje() const { return QJsonDocument::fromJson(cuerpo).object().value("message").toString(); }
    // The body as a JSON value (a function may answer a bare scalar).
    QJsonValue valor() const { return QJsonDocument::fromJson("[" + cuerpo + "]").array().at(0); }
    // A write that reached nothing may answer with a blank body or with an empty array, and both
    // count. This is meaningful for writes because pedir asks for the touched rows to be returned.
    bool sinFilas() const { return cuerpo.trimmed().isEmpty() || QJsonDocument::fromJson(cuerpo).array().isEmpty(); }
};

// Sends one request with the given token and waits for its end, so the tests read as plain
// sequences. The default `cuerpo` is a JSON null, which leaves GET and DELETE without a body.
Respuesta pedir(const QByteArray& metodo, const QString& ruta, const QString& jwt, const QJsonValue& cuerpo = {}) {
    // Built on the first call and shared by the later ones. The replies are owned by the pointer
    // in each call, not left to pile up in this manager.
    static QNetworkAccessManager red;
    QNetworkRequest p(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/") + ruta));
    p.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    p.setRawHeader("apikey", be().anonKey().toUtf8());
    p.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    // Without this header PostgREST answers a successful write with no rows in the body, and
    // sinFilas() could not tell a write that changed rows from one that changed none.
    p.setRawHeader("Prefer", "return=representation");
    // Just an object is sent as a body; a JSON value of another kind becomes an empty one.
    // Arguments such as arrays therefore have to travel inside an object.
    const QByteArray datos = cuerpo.isObject() ? QJsonDocument(cuerpo.toObject()).toJson(QJsonDocument::Compact)
                                               : QByteArray();
    std::unique_ptr<QNetworkReply> r(red.sendCustomRequest(p, metodo, datos));
    // After ten seconds the default answer goes back, with `estado` 0. The unique_ptr destroys the
    // unfinished reply on the way out, which closes its connection.
    if (!testing_support::waitUntil([&] { return r->isFinished(); }, std::chrono::seconds(10))) return {};
    // A reply that ended without an HTTP status, such as a refused connection, has no such
    // attribute, and toInt() turns that into 0 as well.
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
}

// The finance PIN that the scenario stores for the owner of business A. The tests send the same
// constant when they need the right PIN, so both sides stay in step.
const char* const kPinErp = "246810";

// Who sends the request. Cajero and Mesero are employees of business A, Admin is its owner, Ajeno
// is the owner of business B, and Gerente manages the fleet. Escenario::jwt() turns each into a
// token, and nombreDe() into the name shown in failures, so a new value needs a branch in both.
enum class Actor { Cajero, Mesero, Ajeno, Admin, Gerente };

const char* nombreDe(Actor a) {
    switch (a) {
    case Actor::Cajero: return "cajero";
    case Actor::Mesero: return "mesero";
    case Actor::Ajeno: return "otro negocio";
    case Actor::Admin: return "administrador";
    case Actor::Gerente: return "gerente de flotilla";
    }
    // Reached just for a value outside the enumeration. The switch has no default branch, which
    // lets the compiler warn when an enumerator is added without a name.
    return "";
}

// Two businesses and a fleet, with one row of each table the sweep aims at.
struct Escenario {
    // Members are initialised in the order they are declared, and the employees and products below
    // are created from `a` and `b`. Both businesses must therefore stay first.
    NegocioPrueba a = crearNegocio(QStringLiteral("Negocio A"));
    NegocioPrueba b = crearNegocio(QStringLiteral("Negocio B"));
    QString cajero = crearEmpleado(a, QStringLiteral("cajero"), QStringLiteral("7001"));
    QString mesero = crearEmpleado(a, QStringLiteral("mesero"), QStringLiteral("7002"));
    // These are just ids chosen in advance; the constructor inserts the rows that carry them.
    // Knowing them before the inserts lets one row refer to another without reading anything back.
    QString gerente = "u-" + nuevo(), flotilla = nuevo(), repartidor = "r-" + nuevo();
    QString caja = nuevo(), grupo = nuevo(), grupo2 = nuevo(), cliente = nuevo(), vale = nuevo();
    QString operacion = nuevo(), credito = nuevo(), liquidacion = nuevo(), transaccion = nuevo();
    QString corteRepartidor = nuevo(), categoria = nuevo(), registro = nuevo();
    // Three unpaid sales for different uses: `pendiente` is a plain sale of 50, `entrante` an
    // online order of 60 still to be accepted or rejected, and `aCredito` a credit sale of 90 with
    // nothing paid.
    QString pendiente = nuevo(), entrante = nuevo(), aCredito = nuevo();
    // Both products are created with the same arguments, so a case that swaps one for the other
    // differs in the business that owns the product.
    QString producto = crearProducto(a, 10, true, 20), productoAjeno = crearProducto(b, 10, true, 20);
    QString grupoAjeno = nuevo(), categoriaAjena = nuevo(), grupoMod = nuevo(), grupoModAjeno = nuevo(), opcion = nuevo();
    QString pago = nuevo(), pagoAjeno = nuevo(), nomina = nuevo(), merma = nuevo(), recordatorio = nuevo();
    QString importacion = nuevo();

    // Writes directly to the database instead of through REST, so the setup does not depend on the
    // rights being tested. Rows that others name come first: the register before its accounting
    // mark, the group before its transaction, the manager's profile before the fleet, and the
    // courier's profile before the courier.
    Escenario() {
        auto x = [](const char* sql, const QVariantList& p) { be().exec(QString::fromUtf8(sql), p); };
        x("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)", {caja, a.id, a.uidDueno});
        // Both groups belong to business A, so `$2` serves both rows. The balance of 100 covers
        // the 10 that the transfer and expense cases ask for, so those calls are not short of
        // funds.
        x("insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1, $2, 'Caja Chica', 100), "
          "($3, $2, 'Banco', 50)", {grupo, a.id, grupo2});
        // Adding a random number below 99999999 to 5500000000 keeps the phone at ten digits, from
        // 5500000000 to 5599999998, and makes it unlikely that two scenarios share one.
        x("insert into clientes (id, id_negocio, nombre_completo, telefono, limite_credito) "
          "values ($1, $2, 'Carla', $3, 500)", {cliente, a.id, QString::number(5500000000LL + QRandomGenerator::global()->bounded(99999999))});
        x("insert into vales_clientes (id_vale, id_negocio, nombre_cliente, folio, concepto, monto) "
          "values ($1, $2, 'Carla', 'EF-001', 'Efectivo', 80)", {vale, a.id});
        // The counter stands at 1 to agree with the voucher above, whose folio is EF-001.
        x("insert into folios_vales (id_negocio, ultimo) values ($1, 1)", {a.id});
        x("insert into operaciones (id_operacion, id_negocio, funcion, respuesta) values ($1, $2, 'fn_x', '{}')",
          {operacion, a.id});
        // The cashier owes 40. The payroll cases rely on it: withholding 10 fits the debt, while
        // withholding 50 goes past it.
        x("insert into creditos_empleados (id_credito, id_negocio, id_empleado, tipo, subtipo, monto) "
          "values ($1, $2, $3, 'cargo', 'prestamo', 40)", {credito, a.id, cajero});
        // The register is already marked as accounted. The sweep also tries to insert this mark
        // again, change it and delete it.
        x("insert into erp_cortes_contabilizados (id_corte, id_negocio) values ($1, $2)", {caja, a.id});
        x("insert into liquidaciones_negocio (id, id_negocio, monto, url_comprobante) values ($1, $2, 300, 'x')",
          {liquidacion, a.id});
        x("insert into erp_transacciones (id_transaccion, id_negocio, tipo, monto, id_grupo) "
          "values ($1, $2, 'gasto', 20, $3)", {transaccion, a.id, grupo});
        x("insert into registro_actividad (id_registro, id_negocio, tipo_evento) values ($1, $2, 'prueba')", {registro, a.id});
        x("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Bebidas')", {categoria, a.id});
        // Both figures differ from the ones the sweep tries to write, 0 for the debt and 100000000
        // for the limit, so either write would show in the fingerprint.
        x("update negocios set deuda_plataforma = 250, limite_deuda = 1000 where id = $1", {a.id});
        x("insert into profiles (id, rol) values ($1, 'fleet_manager')", {gerente});
        x("insert into flotillas (id, nombre, id_administrador) values ($1, 'Motos', $2)", {flotilla, gerente});
        x("insert into profiles (id, display_name, rol) values ($1, 'Rafa', 'repartidor')", {repartidor});
        // The courier belongs to the manager's fleet and owes 100, enough for the settlement of 10
        // used as the base call by Actor::Gerente.
        x("insert into repartidores (id, id_flotilla, estado_aprobacion, deuda_plataforma) values ($1, $2, 'aprobado', 100)",
          {repartidor, flotilla});
        // The figures agree with the courier's debt: 110 before, 10 paid and 100 left, the same
        // 100 inserted in `repartidores` above.
        x("insert into cortes_repartidor (id, id_repartidor, id_flotilla, monto, deuda_anterior, deuda_restante) "
          "values ($1, $2, $3, 10, 110, 100)", {corteRepartidor, repartidor, flotilla});
        x("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta) values ($1, $2, 50, 50, 'pendiente_pago')",
          {pendiente, a.id});
        // The origin and order state make this an incoming online order, the kind that the accept
        // and reject calls work on. Its total of 60 is the one the accept call states.
        x("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, origen_venta, estado_pedido) "
          "values ($1, $2, 60, 60, 'pendiente_pago', 'b2c', 'recibido')", {entrante, a.id});
        // Nothing of the 90 is paid yet, so the payments of 10 in the function cases are within
        // what is owed, and a direct change of `monto_pagado` to 90 would be visible.
        x("insert into ventas (id_venta, id_negocio, subtotal, total, monto_pagado, metodo_pago, estado_venta, "
          "nombre_cliente_mostrador) values ($1, $2, 90, 90, 0, 'credito', 'Pendiente', 'Carla')", {aCredito, a.id});
        // From here some rows belong to business B. A's owner names them in requests about A, to
        // show that a reference across businesses is refused even for an administrator.
        x("insert into grupos_negocio (id_grupo, id_negocio, nombre) values ($1, $2, 'Caja B')", {grupoAjeno, b.id});
        x("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Ajena')", {categoriaAjena, b.id});
        x("insert into grupos_modificadores (id, id_negocio, nombre) values ($1, $2, 'Salsas'), ($3, $4, 'Ajeno')",
          {grupoMod, a.id, grupoModAjeno, b.id});
        x("insert into opciones_modificadores (id, id_grupo, nombre, precio_adicional) values ($1, $2, 'Extra', 10)",
          {opcion, grupoMod});
        // The payment of A is due on 2026-12-01, the date the base call repeats. A case that sends
        // 2026-11-01 instead is refused as already registered on another device. The payment of B
        // has no group.
        x("insert into erp_pagos_habituales (id_pago_habitual, id_negocio, id_grupo, nombre, monto_estimado, proxima_fecha) "
          "values ($1, $2, $3, 'Renta', 5000, '2026-12-01'), ($4, $5, null, 'Luz', 800, '2026-12-01')",
          {pago, a.id, grupo, pagoAjeno, b.id});
        // Covers the first half of November. The payrolls that the tests try to add cover the
        // second half, so they do not repeat this period.
        x("insert into erp_nominas (id_nomina, id_negocio, id_empleado, fecha_inicio, fecha_fin, sueldo_base, "
          "total_percepciones, sueldo_neto) values ($1, $2, $3, '2026-11-01', '2026-11-15', 100, 100, 100)",
          {nomina, a.id, cajero});
        // Just the cashier gets a salary row. The sweep inserts one for the waiter, which is then
        // a new row and not a second one for the same employee.
        x("insert into empleados_salarios (id_empleado, id_negocio, sueldo_base) values ($1, $2, 1000)", {cajero, a.id});
        // The loss agrees with its parts: 2 units at a cost of 10 make 20.
        x("insert into erp_mermas (id_merma, id_negocio, id_producto, cantidad, costo_unitario, total_perdida, desconto_stock) "
          "values ($1, $2, $3, 2, 10, 20, true)", {merma, a.id, producto});
        x("insert into erp_recordatorios (id_recordatorio, id_negocio, titulo, id_pago_habitual) "
          "values ($1, $2, 'Pagar renta', $3)", {recordatorio, a.id, pago});
        x("insert into erp_configuracion (id_negocio) values ($1)", {a.id});
        // Records that A has had its first catalogue. The case that asks for it a second time
        // depends on this row and expects the answer that it was already created.
        x("insert into importaciones_menu (id_importacion, id_negocio, id_usuario, categorias, grupos, productos) "
          "values ($1, $2, $3, 1, 0, 0)", {importacion, a.id, a.uidDueno});
        // Finance PINs: the owner's, and a cashier's left from when they were an administrator.
        x("select interno.pines_aplicar($1, $2, null, $3)", {a.uidDueno, a.id, QString::fromLatin1(kPinErp)});
        // The PIN is correct but its holder is now a cashier. Checking it must answer false, which
        // shows that the role counts as well as the digits.
        x("select interno.pines_aplicar($1, $2, null, '864200')", {cajero, a.id});
    }

    // Mints a token for the actor on each call. The first four carry the id of the business they
    // act for; the fleet manager's is minted without one, since that actor belongs to a fleet and
    // not to a business.
    QString jwt(Actor actor) const {
        switch (actor) {
        case Actor::Cajero: return be().mintToken(cajero, QStringLiteral("authenticated"), a.id);
        case Actor::Mesero: return be().mintToken(mesero, QStringLiteral("authenticated"), a.id);
        case Actor::Ajeno: return be().mintToken(b.uidDueno, QStringLiteral("authenticated"), b.id);
        case Actor::Admin: return be().mintToken(a.uidDueno, QStringLiteral("authenticated"), a.id);
        case Actor::Gerente: return be().mintToken(gerente);
        }
        return {};
    }

    // Every row of both businesses (PIN hashes included) and of the fleet, as one text.
    std::string huella() const {
        // Taken before and after each attempt and compared as text. huellaDeNegocios() receives
        // both businesses, and the loop below adds tables that are selected by other columns or by
        // none.
        std::string h = huellaDeNegocios({a.id, b.id});
        // The rows are joined in the order of their own text, so a different physical order does
        // not alter the hash, and coalesce gives an empty text when no row matches. All four
        // statements receive the same three parameters, so each mentions the ones it does not need
        // in a condition that holds anyway. The global settings are hashed whole: a change made
        // there by something else during a case would also show.
        for (const char* sql : {"select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.negocios x "
                                "where x.id::text in ($1, $2) and $3 <> ''",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.repartidores x "
                                "where x.id_flotilla::text = $3 and $1 <> $2",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.cortes_repartidor x "
                                "where x.id_flotilla::text = $3 and $1 <> $2",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from "
                                "public.configuraciones_globales x where $1 <> $2 and $3 <> ''"})
            h += be().queryOne(QString::fromUtf8(sql), {a.id, b.id, flotilla}).value("h").toString().toStdString() + '\n';
        return h;
    }
};

// For writes that the sweep tries with everyone except A's owner. Leaving the owner out means that
// the case claims nothing about what an administrator may do.
const QList<Actor> kSinDerecho{Actor::Cajero, Actor::Mesero, Actor::Ajeno};
// For writes that must not be possible by hand even for A's owner. Moving a case from this list to
// the one above drops the owner's attempt from the sweep.
const QList<Actor> kNadie{Actor::Cajero, Actor::Mesero, Actor::Ajeno, Actor::Admin};

// One table with the writes to try on it. A table may appear in several cases, as `negocios` does,
// because each column or kind of reference that must hold is tried in its own request.
struct CasoTabla {
    const char* tabla;
    const char* clave;                                       // column of the row filter
    // A function and not a text, since the list is built once while the ids exist only after a
    // scenario has been created.
    std::function<QString(const Escenario&)> fila;           // that row's key
    std::function<QJsonObject(const Escenario&)> nueva;      // inserted row; null: no insert
    QJsonObject cambio;                                      // update body
    // False where the case is about a value or a reference, so the removal of the row is not
    // tried.
    bool borrar;
    QList<Actor> actores;
    // When set, it is used in place of `cambio`, which cannot name scenario ids because it is a
    // fixed value.
    std::function<QJsonObject(const Escenario&)> cambioDe = nullptr;  // update body naming a scenario row
};

// Sets business A whoever sends the request, so the row sent by the owner of B aims at a business
// that is not theirs. The object is taken by value, which leaves the caller's copy untouched.
QJsonObject conNegocio(const Escenario& e, QJsonObject o) {
    o.insert("id_negocio", e.a.id);
    return o;
}

// The bodies are consistent in themselves where amounts depend on one another, so that a refusal
// is not due to wrong sums. The list is built on the first call and returned by reference
// afterwards.
const QList<CasoTabla>& casosTabla() {
    static const QList<CasoTabla> lista = {
        {"operaciones", "id_operacion", [](const Escenario& e) { return e.operacion; },
         [](const Escenario& e) { return conNegocio(e, {{"id_operacion", nuevo()}, {"funcion", "fn_x"}, {"respuesta", QJsonObject{}}}); },
         {{"respuesta", QJsonObject{{"ok", true}}}}, true, kSinDerecho},
        {"cortes_repartidor", "id", [](const Escenario& e) { return e.corteRepartidor; },
         [](const Escenario& e) {
             // The amounts follow from the courier's debt of 100: paying 5 leaves 95.
             return QJsonObject{{"id_repartidor", e.repartidor}, {"id_flotilla", e.flotilla}, {"monto", 5},
                                {"deuda_anterior", 100}, {"deuda_restante", 95}};
         },
         {{"monto", 99}}, true, kNadie},
        {"creditos_empleados", "id_credito", [](const Escenario& e) { return e.credito; },
         [](const Escenario& e) {
             // A repayment of 40 would cancel the cashier's whole loan, so an accepted insert
             // would wipe out a real debt. The owner is tried as well.
             return conNegocio(e, {{"id_empleado", e.cajero}, {"tipo", "abono"}, {"subtipo", "abono_ventanilla"}, {"monto", 40}});
         },
         {{"monto", 1}}, true, kNadie},
        {"folios_vales", "id_negocio", [](const Escenario& e) { return e.a.id; },
         [](const Escenario& e) { return QJsonObject{{"id_negocio", e.b.id}, {"ultimo", 0}}; },
         {{"ultimo", 0}}, true, kNadie},
        {"grupos_negocio", "id_grupo", [](const Escenario& e) { return e.grupo; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Otro"}}); },
         {{"nombre", "Cambiado"}}, true, kSinDerecho},
        {"grupos_negocio", "id_grupo", [](const Escenario& e) { return e.grupo; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Con saldo"}, {"balance", 500}}); },
         {{"balance", 1000000}}, false, kNadie},
        {"erp_cortes_contabilizados", "id_corte", [](const Escenario& e) { return e.caja; },
         [](const Escenario& e) { return conNegocio(e, {{"id_corte", e.caja}}); },
         {{"creado_en", "2020-01-01T00:00:00Z"}}, true, kNadie},
        {"liquidaciones_negocio", "id", [](const Escenario& e) { return e.liquidacion; },
         [](const Escenario& e) { return conNegocio(e, {{"id", nuevo()}, {"monto", 10}, {"estado", "autorizado"}, {"url_comprobante", "x"}}); },
         {{"estado", "autorizado"}}, true, kNadie},
        {"configuraciones_globales", "clave", [](const Escenario&) { return QStringLiteral("cuenta_deposito_numero"); },
         [](const Escenario&) { return QJsonObject{{"clave", "cuenta_falsa"}, {"valor", "1"}}; },
         {{"valor", "000000000000000000"}}, true, kNadie},
        {"clientes", "id", [](const Escenario& e) { return e.cliente; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre_completo", "Luis"}, {"limite_credito", 9999}}); },
         {{"limite_credito", 9999}}, false, kNadie},
        // The register, its movements and the sales' money move only through their functions:
        // a test register mark, a float, a movement or a paid amount written by hand reach no row.
        {"cortes_caja", "id_corte", [](const Escenario& e) { return e.caja; },
         [](const Escenario& e) {
             // Uses a new id, so the row cannot be refused for repeating the scenario's register.
             return conNegocio(e, {{"id_corte", nuevo()}, {"id_usuario", e.cajero}, {"fondo_inicial", 100}, {"es_superadmin", true}});
         },
         {{"fondo_inicial", 1e15}}, true, kNadie},
        {"movimientos_caja", "id_corte", [](const Escenario& e) { return e.caja; },
         [](const Escenario& e) { return conNegocio(e, {{"id_corte", e.caja}, {"tipo", "entrada"}, {"monto", 100}}); },
         {{"monto", -0.004}}, true, kNadie},
        {"ventas", "id_venta", [](const Escenario& e) { return e.aCredito; },
         [](const Escenario& e) { return conNegocio(e, {{"subtotal", 10}, {"total", 10}, {"estado_venta", "Pagada"}}); },
         {{"monto_pagado", 90}}, true, kNadie},
        {"negocios", "id", [](const Escenario& e) { return e.a.id; }, nullptr,
         {{"deuda_plataforma", 0}}, false, kNadie},
        {"negocios", "id", [](const Escenario& e) { return e.a.id; }, nullptr,
         {{"limite_deuda", 100000000}}, false, kNadie},
        {"vales_clientes", "id_vale", [](const Escenario& e) { return e.vale; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre_cliente", "Carla"}, {"folio", "EF-9"}, {"concepto", "Efectivo"}, {"monto", 5}}); },
         {{"monto", 1}}, true, kNadie},
        {"erp_transacciones", "id_transaccion", [](const Escenario& e) { return e.transaccion; },
         [](const Escenario& e) { return conNegocio(e, {{"tipo", "ingreso"}, {"monto", 5000}}); },
         {{"monto", 1}}, true, kNadie},
        {"registro_actividad", "id_registro", [](const Escenario& e) { return e.registro; }, nullptr,
         {{"tipo_evento", "borrado"}}, true, kNadie},
        {"erp_pagos_habituales", "id_pago_habitual", [](const Escenario& e) { return e.pago; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Renta"}, {"monto_estimado", 5000}}); },
         {{"monto_estimado", 1}}, true, kSinDerecho},
        {"erp_nominas", "id_nomina", [](const Escenario& e) { return e.nomina; },
         [](const Escenario& e) {
             // A period after the stored payroll, with net pay equal to the total because nothing
             // is deducted. The large figures would stand out beside the 100 of the scenario.
             return conNegocio(e, {{"id_empleado", e.cajero}, {"fecha_inicio", "2026-11-16"}, {"fecha_fin", "2026-11-30"},
                                   {"sueldo_base", 100000}, {"total_percepciones", 100000}, {"sueldo_neto", 100000}});
         },
         {{"sueldo_neto", 1}}, true, kNadie},
        {"empleados_salarios", "id_empleado", [](const Escenario& e) { return e.cajero; },
         [](const Escenario& e) { return conNegocio(e, {{"id_empleado", e.mesero}, {"sueldo_base", 99999}}); },
         {{"sueldo_base", 99999}}, true, kSinDerecho},
        {"erp_mermas", "id_merma", [](const Escenario& e) { return e.merma; },
         [](const Escenario& e) {
             // One unit at 10 gives the loss of 10, in line with the stored row, where 2 units at
             // 10 give 20.
             return conNegocio(e, {{"id_producto", e.producto}, {"cantidad", 1}, {"costo_unitario", 10}, {"total_perdida", 10},
                                   {"desconto_stock", true}});
         },
         {{"total_perdida", 0}}, true, kNadie},
        {"erp_recordatorios", "id_recordatorio", [](const Escenario& e) { return e.recordatorio; },
         [](const Escenario& e) { return conNegocio(e, {{"titulo", "Pagar luz"}, {"monto_sugerido", 900}}); },
         {{"monto_sugerido", 1}}, true, kSinDerecho},
        // A reminder names a recurring payment of its own business only, even the owner's.
        {"erp_recordatorios", "id_recordatorio", [](const Escenario& e) { return e.recordatorio; },
         [](const Escenario& e) { return conNegocio(e, {{"titulo", "Pagar luz"}, {"id_pago_habitual", e.pagoAjeno}}); },
         {}, false, {Actor::Admin}, [](const Escenario& e) { return QJsonObject{{"id_pago_habitual", e.pagoAjeno}}; }},
        // References to another business's rows, even by the owner.
        {"erp_pagos_habituales", "id_pago_habitual", [](const Escenario& e) { return e.pago; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Renta"}, {"id_grupo", e.grupoAjeno}}); },
         {}, false, {Actor::Admin}, [](const Escenario& e) { return QJsonObject{{"id_grupo", e.grupoAjeno}}; }},
        {"empleados_salarios", "id_empleado", [](const Escenario& e) { return e.cajero; },
         [](const Escenario& e) { return conNegocio(e, {{"id_empleado", e.mesero}, {"id_grupo", e.grupoAjeno}}); },
         {}, false, {Actor::Admin}, [](const Escenario& e) { return QJsonObject{{"id_grupo", e.grupoAjeno}}; }},
        // The business's one settings row exists already: only its change and removal are tried.
        {"erp_configuracion", "id_negocio", [](const Escenario& e) { return e.a.id; }, nullptr,
         {{"exigir_pin_erp", false}}, true, kSinDerecho},
        {"importaciones_menu", "id_importacion", [](const Escenario& e) { return e.importacion; },
         [](const Escenario& e) {
             // Names business B, for which the scenario has no import row, whereas A already has
             // one. For Actor::Ajeno it is therefore an attempt on their own business, and that
             // must be refused too.
             return QJsonObject{{"id_importacion", nuevo()}, {"id_negocio", e.b.id}, {"categorias", 0}, {"grupos", 0},
                                {"productos", 0}};
         },
         {{"categorias", 99}}, true, kNadie},
        // The finance PIN columns only carry a PIN in: a new administrator with a known PIN,
        // or the owner's PIN replaced.
        {"empleados_negocio", "id", [](const Escenario& e) { return e.a.uidDueno; },
         [](const Escenario& e) { return conNegocio(e, {{"id", e.gerente}, {"rol", "admin"}, {"pin_erp", "135790"}}); },
         {{"pin_erp", "135790"}}, true, kSinDerecho},
    };
    return lista;
}

// A refused write: an error, or a write that reached no row.
void esperarSinEfecto(const Respuesta& r, const std::string& caso) {
    // Has to be checked apart: 0 falls outside the range tested next, so a request without an
    // answer would otherwise pass.
    EXPECT_NE(r.estado, 0) << caso << ": sin respuesta";
    // With row-level rules PostgREST can answer 2xx to a change that matched no visible row, so
    // success alone is not a failure here. It becomes one when the body brings rows back.
    if (r.estado >= 200 && r.estado < 300) EXPECT_TRUE(r.sinFilas()) << caso << ": " << r.cuerpo.constData();
}

// Each actor tries to insert, change and, where the case says so, delete, and the fingerprint is
// compared once after that group of requests. All cases share one scenario, because a passing case
// leaves it as it was.
TEST(BarridoDerechos, LasEscriturasDirectasSinDerechoNoCambianNingunaFila) {
    const Escenario e;
    for (const CasoTabla& c : casosTabla()) {
        const QString tabla = QString::fromLatin1(c.tabla);
        // Gives for example `grupos_negocio?id_grupo=eq.` followed by the group's id, which is
        // PostgREST's form for a filter by equality.
        const QString filtro = tabla + u'?' + QString::fromLatin1(c.clave) + QStringLiteral("=eq.") + c.fila(e);
        for (Actor actor : c.actores) {
            // Taken again for each actor and not once for the test. If one actor's write goes
            // through, the failure is reported there and the next ones compare against the altered
            // state.
            const std::string antes = e.huella();
            const QString jwt = e.jwt(actor);
            const std::string caso = std::string(c.tabla) + " / " + nombreDe(actor);
            // A case with a null `nueva` has no insert. The body is built here, so the ids made
            // inside it are new for each actor.
            if (c.nueva) esperarSinEfecto(pedir("POST", tabla, jwt, c.nueva(e)), caso + " / insertar");
            const QJsonObject cambio = c.cambioDe ? c.cambioDe(e) : c.cambio;
            esperarSinEfecto(pedir("PATCH", filtro, jwt, cambio), caso + " / cambiar con filtro");
            // Without a filter the request covers whatever rows the token can reach, so it also
            // tries rows that the filtered one does not name.
            esperarSinEfecto(pedir("PATCH", tabla, jwt, cambio), caso + " / cambiar sin filtro");
            if (c.borrar) {
                // Comes after the inserts and changes, so that those still find the row in place.
                // With the unfiltered one below it covers both ways of addressing the table, as
                // for the changes.
                esperarSinEfecto(pedir("DELETE", filtro, jwt), caso + " / borrar con filtro");
                esperarSinEfecto(pedir("DELETE", tabla, jwt), caso + " / borrar sin filtro");
            }
            EXPECT_EQ(e.huella(), antes) << caso << ": una fila cambió";
        }
    }
    // The same request by the owner goes through: the refusals above are the rights'.
    const Respuesta r = pedir("PATCH", "grupos_negocio?id_grupo=eq." + e.grupo, e.jwt(Actor::Admin), QJsonObject{{"nombre", "Caja"}});
    // Integer division accepts any 2xx status. If this failed, the refusals above could come from
    // a broken token or address and would prove nothing about rights.
    EXPECT_EQ(r.estado / 100, 2) << r.cuerpo.constData();
    // Read from the database and not from the answer, to confirm that the new name was really
    // stored.
    EXPECT_EQ(be().queryOne(QStringLiteral("select nombre from grupos_negocio where id_grupo = $1"), {e.grupo}).value("nombre"), "Caja");
}

// PIN hashes stay on the server: no table or view read through REST, and no answer of
// the PIN functions, carries one, whoever asks.
TEST(BarridoDerechos, NingunaLecturaDevuelveUnHashDePin) {
    const Escenario e;
    QStringList hashes;
    // Collects the stored hashes of both businesses, one per row after unnest spreads the three
    // columns. Leaving out the nulls is needed: a null would become an empty text, which is found
    // in any body and would make each check fail.
    for (const auto& f : be().query(QStringLiteral("select h from interno.pines_empleado p, "
                                                   "unnest(array[p.pin_acceso, p.pin_acceso_offline, p.pin_erp]) h "
                                                   "where p.id_negocio::text in ($1, $2) and h is not null"),
                                    {e.a.id, e.b.id}))
        hashes << f.toObject().value("h").toString();
    const QString hashErp = be().queryOne(QStringLiteral("select pin_erp from interno.pines_empleado where id = $1 and id_negocio = $2"),
                                          {e.a.uidDueno, e.a.id})
                                .value("pin_erp").toString();
    // Confirms that there is something to look for. With an empty list the loop in sinHash would
    // compare nothing and the test would pass without testing.
    ASSERT_TRUE(hashErp.startsWith(u'$') && hashes.contains(hashErp));

    // Looks for each hash in the raw body, whatever the column or JSON shape. The status may be an
    // error, since a refused read reveals no hash either, but an answer must have come.
    const auto sinHash = [&](const Respuesta& r, const std::string& caso) {
        EXPECT_NE(r.estado, 0) << caso << ": sin respuesta";
        for (const QString& h : hashes)
            EXPECT_FALSE(r.cuerpo.contains(h.toUtf8())) << caso << ": " << r.cuerpo.left(300).constData();
    };
    // The names come from the catalogue, which lists views along with tables, so a relation added
    // to the public schema is covered without touching this test.
    const QJsonArray relaciones = be().query(QStringLiteral(
        "select table_name::text as r from information_schema.tables where table_schema = 'public' order by 1"));
    // All five actors are tried, the owner included, because a hash must not come back even to
    // those who may read the employees.
    for (Actor actor : {Actor::Cajero, Actor::Mesero, Actor::Ajeno, Actor::Admin, Actor::Gerente}) {
        const QString jwt = e.jwt(actor);
        for (const auto& r : relaciones) {
            const QString rel = r.toObject().value("r").toString();
            sinHash(pedir("GET", rel + QStringLiteral("?select=*"), jwt), rel.toStdString() + " / " + nombreDe(actor));
        }
        // The employee is the owner of A whoever asks, since that is the PIN known to be stored.
        const QJsonObject empleado{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.a.uidDueno}};
        sinHash(pedir("POST", QStringLiteral("rpc/fn_estado_pin_erp"), jwt, empleado), std::string("estado / ") + nombreDe(actor));
        QJsonObject verificar = empleado;
        // Sends the right PIN, so for an actor with the right to check it the answer on success is
        // examined, not just a refusal.
        verificar.insert("p_pin", QString::fromLatin1(kPinErp));
        sinHash(pedir("POST", QStringLiteral("rpc/fn_verificar_pin_erp"), jwt, verificar),
                std::string("verificar / ") + nombreDe(actor));
        QJsonObject cambiar = empleado;
        // Deliberately different from the stored PIN, so the change does not take place. The check
        // at the end of the test depends on the original PIN still being in force.
        cambiar.insert("p_pin_actual", QStringLiteral("000000"));
        cambiar.insert("p_pin_nuevo", QStringLiteral("111222"));
        sinHash(pedir("POST", QStringLiteral("rpc/fn_establecer_pin_erp"), jwt, cambiar),
                std::string("cambiar / ") + nombreDe(actor));
    }
    // The reads reached rows: the owner sees the employees, the PIN's state and its check.
    const Respuesta empleados = pedir("GET", QStringLiteral("empleados_negocio?select=*&id_negocio=eq.") + e.a.id, e.jwt(Actor::Admin));
    // The owner, the cashier and the waiter make at least three. Without this, a read that
    // returned no rows to anyone would also contain no hash.
    EXPECT_GE(QJsonDocument::fromJson(empleados.cuerpo).array().size(), 3) << empleados.cuerpo.constData();
    // Shows in the same way that the state function really answered about a stored PIN, and did
    // not just refuse each caller.
    EXPECT_TRUE(pedir("POST", QStringLiteral("rpc/fn_estado_pin_erp"), e.jwt(Actor::Admin),
                      QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.a.uidDueno}})
                    .valor().toObject().value("tiene_pin").toBool());
    // The PIN was left as it was: it still checks.
    EXPECT_TRUE(pedir("POST", QStringLiteral("rpc/fn_verificar_pin_erp"), e.jwt(Actor::Admin),
                      QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.a.uidDueno}, {"p_pin", QString::fromLatin1(kPinErp)}})
                    .valor().toBool());
}

// One call to a database function that must be refused. `args` builds the arguments when the test
// runs, because they carry ids of the scenario.
struct CasoFuncion {
    std::string caso;
    Actor actor;
    const char* funcion;
    std::function<QJsonObject(const Escenario&)> args;
    // Searched for inside the answer's message, so a fragment is enough. It is null in the cases
    // that set `respuesta`, where the test does not read it.
    const char* mensaje;  // part of the Spanish refusal
    // A refusal the function answers instead of raising: the 2xx answer holds these values.
    QJsonValue respuesta = QJsonValue::Undefined;
};

using Args = std::function<QJsonObject(const Escenario&)>;

// The call with its amount argument replaced.
Args conMonto(Args base, const char* campo, const QJsonValue& monto) {
    // The returned function owns its copy of the base call and runs it before replacing the key,
    // so wrappers can be nested: the huge loss replaces the quantity and then the unit cost. It
    // reaches top-level keys only; an amount inside another object needs its own builder. `campo`
    // is kept as a pointer, so it must outlive the function, as a literal does.
    return [base = std::move(base), campo, monto](const Escenario& e) {
        QJsonObject o = base(e);
        o.insert(QString::fromLatin1(campo), monto);
        return o;
    };
}

// The call with one argument taken from the scenario.
Args conDato(Args base, const char* campo, std::function<QJsonValue(const Escenario&)> valor) {
    // Like conMonto, but the value is worked out from the scenario when the call is made. It
    // serves to put a row of business B into a call that is otherwise A's own.
    return [base = std::move(base), campo, valor = std::move(valor)](const Escenario& e) {
        QJsonObject o = base(e);
        o.insert(QString::fromLatin1(campo), valor(e));
        return o;
    };
}

// JSON has no number for this, so it travels as text. PostgreSQL's numeric type reads that text as
// a real value, which slips past simple comparisons because it sorts above every other number.
const QJsonValue kNaN = QStringLiteral("NaN");
const QJsonValue kNegativo = -5;
// A finite number that reads correctly and is positive, so what must stop it is the upper limit
// and not the checks for the other two.
const QJsonValue kEnorme = 1e15;

// These texts are compared with what the functions answer, so rewording a message in the database
// means changing it here too.
const char* kAdminCredito = "Solo un administrador puede hacer esta operación.";
const char* kOtroNegocio = "No autorizado para operar en este negocio.";
const char* kAdminAjustes = "Solo un administrador del negocio puede cambiar sus ajustes.";
const char* kAdminReportes = "Solo un administrador del negocio puede ver los reportes.";
const char* kAdminErp = "Solo los administradores del negocio pueden usar la Consola ERP.";
// This ending and the next two follow the name of a field, as in "El campo total_perdida es
// demasiado grande.", so one text serves for any amount.
const char* kNoValido = "no es un número válido.";
const char* kNegativoTxt = "no puede ser negativo.";
const char* kDemasiado = "es demasiado grande.";
const char* kLiquidador = "Solo los administradores pueden liquidar pagos y nóminas.";
const char* kAdminPin = "Solo los administradores pueden configurar el PIN de la Consola ERP.";
const char* kPrecios = "No tienes permisos para cambiar productos ni precios.";
const char* kNoPertenece = "no pertenece a este negocio";

// First come base calls with consistent data, then the refusals by rights and by reference, and
// last the amounts out of range, which reuse the base calls with one value replaced. Since each
// case differs from a proper call in one respect, the expected message shows which check refused
// it.
QList<CasoFuncion> casosFuncion() {
    // States 60, the total of the incoming order. The cases about amounts replace just this
    // figure.
    const Args aceptar = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.entrante}, {"p_id_corte", e.caja}, {"p_es_transferencia", true}, {"p_total", 60}};
    };
    const Args propina = [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.pendiente}, {"p_propina", 5}}; };
    const Args limite = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_cliente", e.cliente}, {"p_limite", 800}};
    };
    // A loan of 10 to the cashier. The same call is used for the refusals by role and, sent by the
    // owner, for the amounts out of range.
    const Args movimiento = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.cajero}, {"p_tipo", "cargo"},
                           {"p_subtipo", "prestamo"}, {"p_monto", 10}};
    };
    const Args vale = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_monto", 30}, {"p_concepto", "Efectivo"}, {"p_nombre_cliente", "Carla"},
                           {"p_id_corte", e.caja}};
    };
    // Pays 10 towards the credit sale of 90 and no voucher, so the amount is within the debt until
    // a case replaces it.
    const Args abonoGeneral = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_monto", 10}, {"p_ids_ventas", QJsonArray{e.aCredito}},
                           {"p_ids_vales", QJsonArray{}}, {"p_id_corte", e.caja}};
    };
    const Args abonoVale = [](const Escenario& e) {
        return QJsonObject{{"p_id_vale", e.vale}, {"p_monto", 10}, {"p_id_corte", e.caja}};
    };
    const Args abonoVenta = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.aCredito}, {"p_monto", 10}, {"p_id_corte", e.caja}};
    };
    // The amount is within the courier's debt of 100. Employees and owners of a business expect
    // "no existe", and the fleet manager is the one who tries the wrong amounts.
    const Args liquidar = [](const Escenario& e) { return QJsonObject{{"p_id_repartidor", e.repartidor}, {"p_monto", 10}}; };
    // The address carries the id of A as a folder and the settlement id is new each time, so the
    // call by A's owner differs from a proper one just in the amount.
    const Args comprobante = [](const Escenario& e) {
        return QJsonObject{{"p_id_liquidacion", nuevo()}, {"p_id_negocio", e.a.id}, {"p_monto", 100},
                           {"p_url_comprobante", "https://x/comprobantes_negocios/" + e.a.id + "/r.jpg"}};
    };
    const Args erpMovimiento = [](const Escenario& e) {
        return QJsonObject{{"p_movimiento", QJsonObject{{"id_negocio", e.a.id}, {"tipo", "gasto"}, {"monto", 10}, {"id_grupo", e.grupo}}}};
    };
    // Names the owner as the user even when the waiter sends it. The refusal expected there shows
    // that the token decides, not the user named in the arguments.
    const Args transferir = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_grupo_origen", e.grupo}, {"p_id_grupo_destino", e.grupo2},
                           {"p_id_usuario", e.a.uidDueno}, {"p_concepto", "Traspaso"}, {"p_monto", 10}};
    };
    const Args reporte = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_fecha_inicio", "2026-01-01T00:00:00Z"}, {"p_fecha_fin", "2026-12-31T00:00:00Z"}};
    };
    const Args grafica = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_rango", "1m"}, {"p_fecha_inicio", "2026-01-01T00:00:00Z"},
                           {"p_fecha_fin", "2026-01-31T00:00:00Z"}};
    };
    const Args empleado = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_empleado", QJsonObject{{"nombre_pos", "Nuevo"}, {"rol", "cajero"}}}};
    };
    const Args modulos = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_cambios", QJsonObject{{"usa_mesas", true}}}};
    };
    const Args horarios = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_dia_semana", 1}, {"p_turnos", QJsonArray{}}};
    };
    const Args categoria = [](const Escenario& e) { return QJsonObject{{"p_id_categoria", e.categoria}, {"p_publicado", true}}; };
    const Args catalogo = [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_publicado", true}}; };
    const Args ingreso = [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}}; };
    const Args corte = [](const Escenario& e) { return QJsonObject{{"p_id_corte", e.caja}, {"p_id_negocio", e.a.id}}; };
    const Args reprogramar = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.pendiente}, {"p_agendado_para", "2026-12-20T10:00:00Z"}, {"p_fecha", "2026-12-20"},
                           {"p_hora", "10:00"}};
    };
    const Args rechazar = [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.entrante}, {"p_motivo", "Cerrado"}}; };
    // Expects 50, the total of the pending sale, so the stranger's call is not refused over a
    // changed total.
    const Args aCredito = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.pendiente}, {"p_nombre_cliente", "Carla"}, {"p_total_esperado", 50}};
    };

    // The date equals the one stored for the payment; the case of another device sends an earlier
    // one. The operation id is new for each call, so none repeats an earlier operation.
    const Args pagoHabitual = [](const Escenario& e) {
        return QJsonObject{{"p_id_pago_habitual", e.pago}, {"p_proxima_fecha", "2026-12-01"}, {"p_monto", 100},
                           {"p_id_grupo", e.grupo}, {"p_id_operacion", nuevo()}};
    };
    // A payroll of 100 with 10 withheld of the cashier's loan of 40.
    const auto nominaCon = [](const Escenario& e, const QJsonObject& cambios) {
        // The sums agree: 100 of salary with no tips or extras gives 100, and 100 less the 10
        // deducted gives 90. A case that alters one figure alone breaks this balance.
        QJsonObject n{{"id_empleado", e.cajero}, {"id_grupo", e.grupo}, {"fecha_inicio", "2026-11-16"},
                      {"fecha_fin", "2026-11-30"}, {"sueldo_base", 100}, {"propinas", 0}, {"percepciones_extra", 0},
                      {"total_percepciones", 100}, {"deducciones_extra", 0}, {"total_deducciones", 10}, {"sueldo_neto", 90}};
        // The changes apply inside `p_nomina`. The loan discount is an argument beside it, so a
        // case that alters it must replace it in the finished object.
        for (auto it = cambios.begin(); it != cambios.end(); ++it) n.insert(it.key(), it.value());
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_nomina", n}, {"p_descuento_prestamo", 10},
                           {"p_id_operacion", nuevo()}};
    };
    // The builder is captured by copy because the list of cases is used after this function has
    // returned.
    const Args nomina = [nominaCon](const Escenario& e) { return nominaCon(e, {}); };
    // One unit at 5, sent with the owner as user and without a group. The cases replace the
    // product, the group or the amounts one at a time.
    const Args merma = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_grupo", QJsonValue::Null}, {"p_id_producto", e.producto},
                           {"p_id_variante", QJsonValue::Null}, {"p_cantidad", 1}, {"p_costo_unitario", 5},
                           {"p_motivo", "rotura"}, {"p_notas", ""}, {"p_descontar_stock", true},
                           {"p_id_usuario", e.a.uidDueno}, {"p_fecha", "2026-12-01"}, {"p_id_merma", nuevo()}};
    };
    const Args eliminarMerma = [](const Escenario& e) { return QJsonObject{{"p_id_merma", e.merma}, {"p_devolver_stock", true}}; };
    // The first argument says whose PIN is checked, not who asks: "cajero" picks the cashier, and
    // any other text the owner of A. The asker is the actor of the case.
    const auto pinErp = [](const QString& empleado, const QString& pin) {
        return [empleado, pin](const Escenario& e) {
            const QString id = empleado == u"cajero" ? e.cajero : e.a.uidDueno;
            return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", id}, {"p_pin", pin}};
        };
    };
    // Chooses the employee as pinErp does. Inside it the parameter `nuevo` hides the function of
    // the same name that makes ids.
    const auto nuevoPin = [](const QString& empleado, const QString& actual, const QString& nuevo) {
        return [empleado, actual, nuevo](const Escenario& e) {
            const QString id = empleado == u"cajero" ? e.cajero : e.a.uidDueno;
            return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", id}, {"p_pin_actual", actual},
                               {"p_pin_nuevo", nuevo}};
        };
    };
    const Args estadoPin = [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.a.uidDueno}}; };
    // The "Salsas" group with its one option at the given price (10 now); no option removes it.
    const auto grupoCon = [](const Escenario& e, const QJsonArray& opciones) {
        return QJsonObject{{"p_grupo", QJsonObject{{"id", e.grupoMod}, {"id_negocio", e.a.id}, {"nombre", "Salsas"}}},
                           {"p_opciones", opciones}};
    };
    // Keeps the id of the stored option, so the call changes a price instead of adding an option.
    // With 10 the price stays the same; the waiter's case sends 15 to make it a change.
    const auto opcionA = [](const Escenario& e, const QJsonValue& precio) {
        return QJsonArray{QJsonObject{{"id", e.opcion}, {"nombre", "Extra"}, {"precio_adicional", precio}}};
    };
    // A category, a group and a product in one batch; p_id_importacion makes it the first catalogue.
    const auto lote = [](const Escenario& e, const QJsonValue& importacion) {
        // Passing null makes it an ordinary batch, and passing a new id asks for the first
        // catalogue. The cashier and the owner are refused the latter for different reasons: the
        // role, and a catalogue already created.
        return QJsonObject{{"p_id_negocio", e.a.id},
                           {"p_categorias", QJsonArray{QJsonObject{{"id_categoria", nuevo()}, {"nombre", "Postres"}}}},
                           {"p_grupos", QJsonArray{}},
                           {"p_productos", QJsonArray{QJsonObject{{"nombre", "Flan"}, {"precio_base", 35}}}},
                           {"p_id_importacion", importacion}};
    };

    // Many calls are tried both by an employee without the right and by the owner of B, with
    // different texts expected, so a role check cannot stand in for the check of the business. The
    // cases sent by A's owner are about the data instead: rows of B, a stale date or sums that do
    // not agree.
    QList<CasoFuncion> lista = {
        {"aceptar pedido ajeno", Actor::Ajeno, "fn_aceptar_pedido", aceptar, "no existe"},
        {"rechazar pedido como mesero", Actor::Mesero, "fn_rechazar_pedido", rechazar, "No tienes permisos"},
        {"rechazar pedido ajeno", Actor::Ajeno, "fn_rechazar_pedido", rechazar, "no existe"},
        {"reprogramar cita ajena", Actor::Ajeno, "fn_reprogramar_cita", reprogramar, "no existe"},
        {"propina ajena", Actor::Ajeno, "fn_actualizar_propina_venta", propina, "no existe"},
        {"límite como cajero", Actor::Cajero, "fn_actualizar_limite_credito", limite, kAdminCredito},
        {"límite ajeno", Actor::Ajeno, "fn_actualizar_limite_credito", limite, kOtroNegocio},
        {"movimiento de empleado como cajero", Actor::Cajero, "fn_registrar_movimiento_empleado", movimiento, kAdminCredito},
        {"movimiento de empleado ajeno", Actor::Ajeno, "fn_registrar_movimiento_empleado", movimiento, kOtroNegocio},
        {"borrar movimiento como mesero", Actor::Mesero, "fn_eliminar_movimiento_empleado",
         [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_credito", e.credito}}; }, kAdminCredito},
        {"borrar movimiento ajeno", Actor::Ajeno, "fn_eliminar_movimiento_empleado",
         [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_credito", e.credito}}; }, kOtroNegocio},
        {"vale como cajero", Actor::Cajero, "fn_crear_vale_cliente", vale, kAdminCredito},
        {"vale ajeno", Actor::Ajeno, "fn_crear_vale_cliente", vale, kOtroNegocio},
        {"abono general ajeno", Actor::Ajeno, "fn_registrar_abono_general_cliente", abonoGeneral, kOtroNegocio},
        {"abono de vale ajeno", Actor::Ajeno, "fn_registrar_abono_vale_cliente", abonoVale, "no existe"},
        {"abono de venta ajena", Actor::Ajeno, "fn_registrar_abono_credito_venta", abonoVenta, "no existe"},
        {"abono a venta ajena", Actor::Ajeno, "fn_registrar_abono_venta",
         [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.pendiente}, {"p_monto_recibido", 10}}; }, "no existe"},
        {"mandar venta ajena a crédito", Actor::Ajeno, "fn_mandar_venta_a_credito", aCredito, "no existe"},
        {"empleado como cajero", Actor::Cajero, "fn_guardar_empleado", empleado,
         "Solo un administrador del negocio puede guardar empleados."},
        {"empleado ajeno", Actor::Ajeno, "fn_guardar_empleado", empleado, kOtroNegocio},
        {"liquidar repartidor como cajero", Actor::Cajero, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "no existe"},
        {"liquidar repartidor ajeno", Actor::Ajeno, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "no existe"},
        {"reporte como cajero", Actor::Cajero, "fn_reporte_ventas_por_producto", reporte, kAdminReportes},
        {"reporte ajeno", Actor::Ajeno, "fn_reporte_ventas_por_producto", reporte, kOtroNegocio},
        {"gráfica como mesero", Actor::Mesero, "fn_obtener_grafica_ganancias", grafica, kAdminReportes},
        {"gráfica ajena", Actor::Ajeno, "fn_obtener_grafica_ganancias", grafica, kOtroNegocio},
        {"módulos como cajero", Actor::Cajero, "fn_guardar_modulos", modulos, kAdminAjustes},
        {"módulos ajenos", Actor::Ajeno, "fn_guardar_modulos", modulos, kOtroNegocio},
        {"horarios como mesero", Actor::Mesero, "fn_guardar_horarios_dia", horarios, kAdminAjustes},
        {"horarios ajenos", Actor::Ajeno, "fn_guardar_horarios_dia", horarios, kOtroNegocio},
        {"publicar categoría como cajero", Actor::Cajero, "fn_publicar_categoria_b2c", categoria, kAdminAjustes},
        {"publicar categoría ajena", Actor::Ajeno, "fn_publicar_categoria_b2c", categoria, kOtroNegocio},
        {"publicar catálogo como mesero", Actor::Mesero, "fn_publicar_catalogo_b2c", catalogo, kAdminAjustes},
        {"publicar catálogo ajeno", Actor::Ajeno, "fn_publicar_catalogo_b2c", catalogo, kOtroNegocio},
        {"comprobante como cajero", Actor::Cajero, "fn_registrar_comprobante_pago", comprobante, kAdminAjustes},
        {"comprobante ajeno", Actor::Ajeno, "fn_registrar_comprobante_pago", comprobante, kOtroNegocio},
        {"movimiento ERP como cajero", Actor::Cajero, "fn_erp_registrar_transaccion", erpMovimiento, kAdminErp},
        {"movimiento ERP ajeno", Actor::Ajeno, "fn_erp_registrar_transaccion", erpMovimiento, kOtroNegocio},
        {"traspaso como mesero", Actor::Mesero, "fn_erp_transferir_fondos", transferir, kAdminErp},
        {"traspaso ajeno", Actor::Ajeno, "fn_erp_transferir_fondos", transferir, kOtroNegocio},
        {"categoría de ingreso como cajero", Actor::Cajero, "fn_erp_garantizar_categoria_ingreso", ingreso, kAdminErp},
        {"categoría de ingreso ajena", Actor::Ajeno, "fn_erp_garantizar_categoria_ingreso", ingreso, kOtroNegocio},
        {"contabilizar caja ajena", Actor::Ajeno, "fn_erp_procesar_corte_caja", corte, kOtroNegocio},
        {"contabilizar caja como cajero", Actor::Cajero, "fn_erp_procesar_corte_caja", corte, kAdminErp},
        {"pago habitual como cajero", Actor::Cajero, "fn_erp_liquidar_pago_habitual", pagoHabitual, kLiquidador},
        {"pago habitual como mesero", Actor::Mesero, "fn_erp_liquidar_pago_habitual", pagoHabitual, kLiquidador},
        {"pago habitual ajeno", Actor::Ajeno, "fn_erp_liquidar_pago_habitual", pagoHabitual, kOtroNegocio},
        {"pago habitual de otro negocio", Actor::Admin, "fn_erp_liquidar_pago_habitual",
         conDato(conMonto(pagoHabitual, "p_id_grupo", QJsonValue::Null), "p_id_pago_habitual",
                 [](const Escenario& e) { return e.pagoAjeno; }),
         kOtroNegocio},
        {"pago habitual a un grupo ajeno", Actor::Admin, "fn_erp_liquidar_pago_habitual",
         conDato(pagoHabitual, "p_id_grupo", [](const Escenario& e) { return e.grupoAjeno; }), kNoPertenece},
        {"pago habitual ya liquidado en otro dispositivo", Actor::Admin, "fn_erp_liquidar_pago_habitual",
         conMonto(pagoHabitual, "p_proxima_fecha", QStringLiteral("2026-11-01")), "ya se registró en otro dispositivo"},
        {"nómina como cajero", Actor::Cajero, "fn_erp_liquidar_nomina", nomina, kLiquidador},
        {"nómina como mesero", Actor::Mesero, "fn_erp_liquidar_nomina", nomina, kLiquidador},
        {"nómina ajena", Actor::Ajeno, "fn_erp_liquidar_nomina", nomina, kOtroNegocio},
        {"nómina de alguien de otro negocio", Actor::Admin, "fn_erp_liquidar_nomina",
         [nominaCon](const Escenario& e) { return nominaCon(e, {{"id_empleado", e.b.uidDueno}}); },
         "El colaborador no pertenece a este negocio."},
        {"nómina pagada de un grupo ajeno", Actor::Admin, "fn_erp_liquidar_nomina",
         [nominaCon](const Escenario& e) { return nominaCon(e, {{"id_grupo", e.grupoAjeno}}); }, kNoPertenece},
        {"nómina que descuenta más de lo que se debe", Actor::Admin, "fn_erp_liquidar_nomina",
         [nominaCon](const Escenario& e) {
             // Keeps the sums right, since 100 less 50 is 50, and matches the discount to the
             // deductions. What remains wrong is that 50 exceeds the 40 the cashier owes, so the
             // check of the debt must be the one to refuse.
             QJsonObject o = nominaCon(e, {{"total_deducciones", 50}, {"sueldo_neto", 50}});
             o.insert("p_descuento_prestamo", 50);
             return o;
         },
         "La deuda del colaborador cambió"},
        {"nómina que no cuadra", Actor::Admin, "fn_erp_liquidar_nomina",
         [nominaCon](const Escenario& e) { return nominaCon(e, {{"sueldo_neto", 100}}); }, "no cuadran"},
        {"merma como cajero", Actor::Cajero, "registrar_merma_transaccional", merma, kAdminErp},
        {"merma como mesero", Actor::Mesero, "registrar_merma_transaccional", merma, kAdminErp},
        {"merma ajena", Actor::Ajeno, "registrar_merma_transaccional", merma, kOtroNegocio},
        {"merma de un producto ajeno", Actor::Admin, "registrar_merma_transaccional",
         conDato(merma, "p_id_producto", [](const Escenario& e) { return e.productoAjeno; }), "no existe"},
        {"merma a un grupo ajeno", Actor::Admin, "registrar_merma_transaccional",
         conDato(merma, "p_id_grupo", [](const Escenario& e) { return e.grupoAjeno; }), kNoPertenece},
        // Each amount fits; their product does not.
        {"merma de pérdida enorme", Actor::Admin, "registrar_merma_transaccional",
         conMonto(conMonto(merma, "p_cantidad", 1e6), "p_costo_unitario", 1e6), "El campo total_perdida es demasiado grande."},
        {"borrar merma como cajero", Actor::Cajero, "fn_eliminar_merma", eliminarMerma, kAdminErp},
        {"borrar merma como mesero", Actor::Mesero, "fn_eliminar_merma", eliminarMerma, kAdminErp},
        {"borrar merma ajena", Actor::Ajeno, "fn_eliminar_merma", eliminarMerma, nullptr,
         QJsonObject{{"eliminada", false}, {"stock_devuelto", false}}},
        {"estado del PIN ajeno", Actor::Ajeno, "fn_estado_pin_erp", estadoPin, kOtroNegocio},
        {"verificar PIN ajeno", Actor::Ajeno, "fn_verificar_pin_erp", pinErp("dueno", kPinErp), kOtroNegocio},
        {"verificar el PIN de quien ya no administra", Actor::Cajero, "fn_verificar_pin_erp", pinErp("cajero", "864200"),
         nullptr, false},
        {"PIN del dueño como cajero", Actor::Cajero, "fn_establecer_pin_erp", nuevoPin("dueno", kPinErp, "111222"), kAdminPin},
        {"PIN propio como cajero", Actor::Cajero, "fn_establecer_pin_erp", nuevoPin("cajero", "864200", "111222"), kAdminPin},
        {"PIN ajeno", Actor::Ajeno, "fn_establecer_pin_erp", nuevoPin("dueno", kPinErp, "111222"), kOtroNegocio},
        {"PIN de un cajero", Actor::Admin, "fn_establecer_pin_erp", nuevoPin("cajero", "864200", "111222"), kAdminPin},
        {"PIN de cinco dígitos", Actor::Admin, "fn_establecer_pin_erp", nuevoPin("dueno", kPinErp, "11122"),
         "exactamente de 6 dígitos"},
        {"PIN actual equivocado", Actor::Admin, "fn_establecer_pin_erp", nuevoPin("dueno", "000000", "111222"), nullptr,
         QJsonObject{{"guardado", false}, {"error", "PIN actual incorrecto."}}},
        {"grupo de modificadores ajeno", Actor::Ajeno, "fn_guardar_grupo_modificador",
         [grupoCon, opcionA](const Escenario& e) { return grupoCon(e, opcionA(e, 10)); }, kOtroNegocio},
        {"grupo de modificadores de otro negocio", Actor::Admin, "fn_guardar_grupo_modificador",
         [](const Escenario& e) {
             // The group belongs to B but the call states A as its business, which is true of the
             // caller. The check of the business therefore passes, and the group itself must be
             // found not to be A's.
             return QJsonObject{{"p_grupo", QJsonObject{{"id", e.grupoModAjeno}, {"id_negocio", e.a.id}, {"nombre", "Mío"}}},
                                {"p_opciones", QJsonArray{}}};
         },
         "no existe"},
        {"precio de una opción como mesero", Actor::Mesero, "fn_guardar_grupo_modificador",
         [grupoCon, opcionA](const Escenario& e) { return grupoCon(e, opcionA(e, 15)); }, kPrecios},
        {"quitar una opción como cajero", Actor::Cajero, "fn_guardar_grupo_modificador",
         [grupoCon](const Escenario& e) { return grupoCon(e, QJsonArray{}); },
         "No tienes permisos para borrar registros del negocio."},
        {"catálogo ajeno", Actor::Ajeno, "fn_guardar_catalogo_lote", [lote](const Escenario& e) { return lote(e, QJsonValue::Null); },
         kOtroNegocio},
        {"catálogo inicial como cajero", Actor::Cajero, "fn_guardar_catalogo_lote",
         [lote](const Escenario& e) { return lote(e, nuevo()); }, "Solo un administrador puede crear el catálogo inicial."},
        {"catálogo inicial por segunda vez", Actor::Admin, "fn_guardar_catalogo_lote",
         [lote](const Escenario& e) { return lote(e, nuevo()); }, "ya fue creado"},
        {"productos del catálogo como mesero", Actor::Mesero, "fn_guardar_catalogo_lote",
         [lote](const Escenario& e) { return lote(e, QJsonValue::Null); }, kPrecios},
        {"categoría de otro negocio en el catálogo", Actor::Admin, "fn_guardar_catalogo_lote",
         [lote](const Escenario& e) {
             // Replaces the new category with one that belongs to B, under a new name. If it were
             // accepted, the batch would rename a row of the other business.
             QJsonObject o = lote(e, QJsonValue::Null);
             o.insert("p_categorias", QJsonArray{QJsonObject{{"id_categoria", e.categoriaAjena}, {"nombre", "Mía"}}});
             return o;
         },
         "no existe"},
    };
    // Out-of-range amounts, by someone who may call the function.
    const struct { const char* caso; Actor actor; const char* funcion; Args base; const char* campo; const char* negativo; } montos[] = {
        {"aceptar pedido", Actor::Admin, "fn_aceptar_pedido", aceptar, "p_total", kNegativoTxt},
        {"propina", Actor::Admin, "fn_actualizar_propina_venta", propina, "p_propina", kNegativoTxt},
        {"límite", Actor::Admin, "fn_actualizar_limite_credito", limite, "p_limite", kNegativoTxt},
        {"movimiento de empleado", Actor::Admin, "fn_registrar_movimiento_empleado", movimiento, "p_monto", "mayor a cero"},
        {"vale", Actor::Admin, "fn_crear_vale_cliente", vale, "p_monto", "mayor a cero"},
        {"abono general", Actor::Cajero, "fn_registrar_abono_general_cliente", abonoGeneral, "p_monto", "mayor a cero"},
        {"abono de vale", Actor::Cajero, "fn_registrar_abono_vale_cliente", abonoVale, "p_monto", "mayor a cero"},
        {"abono de venta", Actor::Cajero, "fn_registrar_abono_credito_venta", abonoVenta, "p_monto", "mayor a 0"},
        {"liquidar repartidor", Actor::Gerente, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "p_monto", "mayor a 0"},
        {"comprobante", Actor::Admin, "fn_registrar_comprobante_pago", comprobante, "p_monto", "mayor a 0"},
        {"traspaso", Actor::Admin, "fn_erp_transferir_fondos", transferir, "p_monto", "mayor a 0"},
    };
    // Eleven functions with three values each add 33 cases. Every actor here may call the
    // function, so the refusal must come from the amount.
    for (const auto& m : montos) {
        // The texts for NaN and for the huge value are shared. The negative one comes from the
        // table, because some functions refuse it as below zero and others because the amount must
        // be above zero.
        for (const auto& [sufijo, valor, mensaje] : {std::tuple{" NaN", kNaN, kNoValido}, std::tuple{" negativo", kNegativo, m.negativo},
                                                    std::tuple{" enorme", kEnorme, kDemasiado}}) {
            // The name joins both parts, as in "propina NaN", which tells in a failure which value
            // of which function got through.
            lista.append({std::string(m.caso) + sufijo, m.actor, m.funcion, conMonto(m.base, m.campo, valor), mensaje});
        }
    }
    // The ledger movement carries its amount inside p_movimiento.
    for (const auto& [caso, valor, mensaje] : {std::tuple{"movimiento ERP NaN", kNaN, kNoValido},
                                               std::tuple{"movimiento ERP negativo", kNegativo, "mayor a 0"},
                                               std::tuple{"movimiento ERP enorme", kEnorme, "no son válidos"}}) {
        // The value is copied into the function under its own name, since the tuple it comes from
        // is gone long before the test makes the call.
        lista.append({caso, Actor::Admin, "fn_erp_registrar_transaccion",
                      [valor = valor](const Escenario& e) {
                          // Written out in full because conMonto replaces top-level keys, and here
                          // `monto` is one level down.
                          return QJsonObject{{"p_movimiento", QJsonObject{{"id_negocio", e.a.id}, {"tipo", "gasto"},
                                                                          {"monto", valor}, {"id_grupo", e.grupo}}}};
                      },
                      mensaje});
    }
    // Amounts of the finance console and the catalogue, some inside JSON arguments: each
    // builds its call around the amount given.
    using ConMonto = std::function<QJsonObject(const Escenario&, const QJsonValue&)>;
    // Unlike the table before, each row also has its own text for NaN: the quantity of a loss
    // refuses it with the same words as a negative one.
    const struct {
        const char* caso;
        const char* funcion;
        // Takes the amount as a second argument, so each row decides where it goes: a top-level
        // key, the payroll object, or an option inside a group.
        ConMonto args;
        const char* nan;
        const char* negativo;
    } consola[] = {
        {"pago habitual", "fn_erp_liquidar_pago_habitual",
         [pagoHabitual](const Escenario& e, const QJsonValue& m) { return conMonto(pagoHabitual, "p_monto", m)(e); },
         kNoValido, "El monto debe ser mayor a 0."},
        {"descuento de nómina", "fn_erp_liquidar_nomina",
         [nomina](const Escenario& e, const QJsonValue& m) { return conMonto(nomina, "p_descuento_prestamo", m)(e); },
         kNoValido, "no cuadran"},
        {"sueldo de nómina", "fn_erp_liquidar_nomina",
         [nominaCon](const Escenario& e, const QJsonValue& m) { return nominaCon(e, {{"sueldo_base", m}}); }, kNoValido,
         "no cuadran"},
        {"cantidad de merma", "registrar_merma_transaccional",
         [merma](const Escenario& e, const QJsonValue& m) { return conMonto(merma, "p_cantidad", m)(e); },
         "La cantidad debe ser mayor a 0.", "La cantidad debe ser mayor a 0."},
        {"costo de merma", "registrar_merma_transaccional",
         [merma](const Escenario& e, const QJsonValue& m) { return conMonto(merma, "p_costo_unitario", m)(e); }, kNoValido,
         "El costo no puede ser negativo."},
        {"precio de una opción", "fn_guardar_grupo_modificador",
         [grupoCon, opcionA](const Escenario& e, const QJsonValue& m) { return grupoCon(e, opcionA(e, m)); }, kNoValido,
         kNegativoTxt},
        {"precio de un producto del catálogo", "fn_guardar_catalogo_lote",
         [lote](const Escenario& e, const QJsonValue& m) {
             // Replaces the whole product list of the batch with a single product that carries the
             // amount, leaving the category as it was.
             QJsonObject o = lote(e, QJsonValue::Null);
             o.insert("p_productos", QJsonArray{QJsonObject{{"nombre", "Flan"}, {"precio_base", m}}});
             return o;
         },
         kNoValido, kNegativoTxt},
        {"precio de una opción del catálogo", "fn_guardar_catalogo_lote",
         [lote](const Escenario& e, const QJsonValue& m) {
             // The amount sits three levels down, in an option of a new group. The product of the
             // batch keeps its price of 35, so just the option's price is out of range.
             QJsonObject o = lote(e, QJsonValue::Null);
             o.insert("p_grupos", QJsonArray{QJsonObject{
                                      {"nombre", "Toppings"},
                                      {"opciones", QJsonArray{QJsonObject{{"nombre", "Nuez"}, {"precio_adicional", m}}}}}});
             return o;
         },
         kNoValido, kNegativoTxt},
    };
    // Eight rows with three values each add 24 cases. All are sent as the owner of A, who has the
    // rights, so the amount is what must be refused.
    for (const auto& m : consola) {
        for (const auto& [sufijo, valor, mensaje] : {std::tuple{" NaN", kNaN, m.nan}, std::tuple{" negativo", kNegativo, m.negativo},
                                                    std::tuple{" enorme", kEnorme, kDemasiado}}) {
            // Both the builder and the value are copied, because `consola` is a local array that
            // no longer exists when the test runs the case.
            lista.append({std::string(m.caso) + sufijo, Actor::Admin, m.funcion,
                          [args = m.args, valor = valor](const Escenario& e) { return args(e, valor); }, mensaje});
        }
    }
    return lista;
}

// The answer holds every value expected (an object's keys, or the value itself).
bool contiene(const QJsonValue& respuesta, const QJsonValue& esperado) {
    // A bare value must match exactly, so an expected false is not met by null or by a missing
    // answer.
    if (!esperado.isObject()) return respuesta == esperado;
    const QJsonObject o = esperado.toObject();
    // Keys that the answer has beyond the expected ones are ignored. If the answer is not an
    // object, its lookups give undefined values, which differ from the expected ones, and the
    // result is false.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (respuesta.toObject().value(it.key()) != it.value()) return false;
    return true;
}

// Runs each case against one shared scenario, which holds because a refused call leaves it
// unchanged. A call that went through would be reported in its own case, though later ones would
// then start from altered rows.
TEST(BarridoDerechos, LasFuncionesRechazanSinDerechoYMontosFueraDeRangoSinCambiarNada) {
    const Escenario e;
    for (const CasoFuncion& c : casosFuncion()) {
        // Taken anew for each case, so a difference points at the call just made and not at an
        // earlier one.
        const std::string antes = e.huella();
        const std::string caso = c.caso + " (" + nombreDe(c.actor) + ")";
        const Respuesta r = pedir("POST", QStringLiteral("rpc/") + QString::fromLatin1(c.funcion), e.jwt(c.actor), c.args(e));
        // Undefined marks a case without an expected answer. Neither null nor false could mark it,
        // since false is itself the answer expected when the cashier's old PIN is checked.
        if (c.respuesta.isUndefined()) {
            // A missing answer fails here too, because its status of 0 is below 400.
            EXPECT_GE(r.estado, 400) << caso << ": " << r.cuerpo.constData();
            // The text matters as much as the status: a misspelt function or a wrong argument
            // would also give an error, but not this message.
            EXPECT_TRUE(r.mensaje().contains(QString::fromUtf8(c.mensaje))) << caso << ": " << r.cuerpo.constData();
        } else {
            // These functions answer normally and say in the body that nothing was done, as with a
            // wrong current PIN, so an error status would be a failure here.
            EXPECT_EQ(r.estado / 100, 2) << caso << ": " << r.cuerpo.constData();
            EXPECT_TRUE(contiene(r.valor(), c.respuesta)) << caso << ": " << r.cuerpo.constData();
        }
        // An error answer alone does not show that nothing was written; comparing the rows does,
        // also for the refusals answered with 2xx.
        EXPECT_EQ(e.huella(), antes) << caso << ": una fila cambió";
    }
}

}  // namespace
