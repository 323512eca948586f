// Sale road functions: create, edit, charge, cancel, deliver, points.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace sqltest;

namespace {

// Builds one element of the p_detalles list in the shape the create and edit functions take. The
// subtotal is derived as quantity times price, so 2 at 20 gives 40, and the fixed option costs 0
// so that it leaves that sum alone. A test that needs a weight or priced options changes the
// returned object before sending it.
QJsonObject linea(const QString& idDetalle, const QString& idProducto, double cantidad, double precio,
                  const QString& notas = {}) {
    QJsonObject o{{"id_detalle", idDetalle}, {"id_producto", idProducto}, {"cantidad", cantidad},
                  {"precio_unitario", precio}, {"subtotal", cantidad * precio},
                  {"opciones", QJsonArray{QJsonObject{{"nombre", "Salsa verde"}, {"precio_adicional", 0}}}}};
    // An empty note leaves the key out altogether, so the server sees a line without notes, not
    // one with an empty text.
    if (!notas.isEmpty()) o.insert("notas", notas);
    return o;
}

// Creates the order under the owner's token and returns the row the function answers with. The
// same total goes in as p_subtotal and p_total, and nothing here ties it to the lines: several
// tests pass an empty list with a total above zero. Without idMesa the invalid QVariant stands for
// an order with no table.
QJsonObject crearPedido(const NegocioPrueba& n, const QString& idVenta, double total, const QJsonArray& detalles,
                        const QVariant& idMesa = {}) {
    return n.token().queryOne(
        QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_id_usuario := $3, "
                       "p_tipo_entrega := 'local', p_subtotal := $4, p_total := $4, p_detalles := $5, p_id_mesa := $6)"),
        {idVenta, n.id, n.uidDueno, total, detalles, idMesa});
}

// Reads the stored sale through the fixture and not through the token, so an assertion checks what
// was written without depending on the role and claims under test.
QJsonObject venta(const QString& idVenta) {
    return BackendFixture::instance().queryOne(QStringLiteral("select * from ventas where id_venta = $1"), {idVenta});
}

// Line ids in their stored position. Ordering by orden is what lets the tests compare the result
// directly with the list they sent.
QStringList idsLineas(const QString& idVenta) {
    QStringList ids;
    for (const auto& r : BackendFixture::instance().query(
             QStringLiteral("select id_detalle from detalles_venta where id_venta = $1 order by orden"), {idVenta}))
        ids << r.toObject().value("id_detalle").toString();
    return ids;
}

// Charges the whole sale in cash under the owner's token. The 500 received exceeds every total
// charged in these tests, so monto_pagado must come from the amount due: a sale of 40 ends with 40
// paid, not 500. With idCorte left out, the charge names no register session.
void cobrar(const NegocioPrueba& n, const QString& idVenta, const QVariant& idCorte = {}) {
    n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', "
                                   "p_monto_recibido := 500, p_id_corte := $2)"),
                    {idVenta, idCorte});
}

}  // namespace

TEST(VentaRpc, CrearGuardaIdDelDispositivoFolioDelServidorYOrdenDeLineas) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 20);
    // Line ids deliberately out of sort order: the stored order must be the list's.
    const QString l1 = "ffffffff-0000-4000-8000-" + BackendFixture::newUuid().right(12);
    // Only the leading groups are fixed, to force the sort order; the last twelve digits come from
    // a new UUID so that repeated runs do not collide on the id.
    const QString l2 = "00000000-0000-4000-8000-" + BackendFixture::newUuid().right(12);
    const QString l3 = "88888888-0000-4000-8000-" + BackendFixture::newUuid().right(12);
    const QString v1 = BackendFixture::newUuid();
    // The total matches the lines: 2 x 20 + 20 + 20 = 80.
    const QJsonObject fila = crearPedido(n, v1, 80,
        QJsonArray{linea(l1, prod, 2, 20, "sin cebolla"), linea(l2, prod, 1, 20), linea(l3, prod, 1, 20)});
    EXPECT_EQ(fila.value("id_venta").toString(), v1);
    // Folios count per business, so the first order of a freshly created one gets 1 whatever other
    // tests have stored. The second order below gets 2.
    EXPECT_EQ(fila.value("folio").toInt(), 1);
    EXPECT_EQ(fila.value("estado_venta").toString(), "pendiente_pago");
    // Sorted by id the lines would come back as l2, l3, l1, so this holds only if orden was taken
    // from the position in the list.
    EXPECT_EQ(idsLineas(v1), (QStringList{l1, l2, l3}));
    // What the client sends as "notas" is stored in the column notas_cocina, while the options
    // keep their name and structure.
    const QJsonObject l = BackendFixture::instance().queryOne(
        QStringLiteral("select notas_cocina, opciones from detalles_venta where id_detalle = $1"), {l1});
    EXPECT_EQ(l.value("notas_cocina").toString(), "sin cebolla");
    EXPECT_EQ(l.value("opciones").toArray().first().toObject().value("nombre").toString(), "Salsa verde");

    const QString v2 = BackendFixture::newUuid();
    EXPECT_EQ(crearPedido(n, v2, 20, QJsonArray{linea(BackendFixture::newUuid(), prod, 1, 20)}).value("folio").toInt(), 2);

    // A client cannot choose or change a folio.
    n.token().exec(QStringLiteral("update ventas set folio = 999 where id_venta = $1"), {v2});
    // The update above is expected to finish without an error and still leave the folio as it was,
    // so a client gets no failure to react to.
    EXPECT_EQ(venta(v2).value("folio").toInt(), 2);
}

// Creating is not an upsert. The repeat carries a different total (99) and no lines on purpose: if
// it overwrote anything, the stored total of 10, the folio or the single line would show it.
TEST(VentaRpc, SegundoCrearConElMismoIdFallaSinDevolverLaFila) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 10);
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 10, QJsonArray{linea(BackendFixture::newUuid(), prod, 1, 10)});
    const BackendError e = errorDe([&] { crearPedido(n, id, 99, QJsonArray{}); });
    // 23505 is PostgreSQL's unique_violation, the code by which a client can tell a repeated id
    // from other failures.
    EXPECT_EQ(e.code, "23505");
    EXPECT_EQ(venta(id).value("total").toDouble(), 10.0);
    EXPECT_EQ(venta(id).value("folio").toInt(), 1);
    EXPECT_EQ(idsLineas(id).size(), 1);
}

// Stock is followed through the whole cycle for a product that controls it: 10 in stock, 3 sold
// leaves 7, and the cancellation brings it back to 10.
TEST(VentaRpc, CrearDescuentaStockYCancelarLoDevuelve) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 10, true, 10);
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 30, QJsonArray{linea(BackendFixture::newUuid(), prod, 3, 10)});
    auto stock = [&] {
        return BackendFixture::instance().queryOne(QStringLiteral("select en_stock from productos where id = $1"), {prod})
            .value("en_stock").toDouble();
    };
    EXPECT_EQ(stock(), 7.0);
    n.token().query(QStringLiteral("select fn_cancelar_pedido(p_id_venta := $1, p_motivo := 'cliente se fue')"), {id});
    EXPECT_EQ(stock(), 10.0);
    // The two state columns use different words for the same event: "cancelada" for the sale and
    // "cancelado" for the order. Comparisons elsewhere must keep them apart.
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "cancelada");
    EXPECT_EQ(venta(id).value("estado_pedido").toString(), "cancelado");
}

// A weighed line takes its weight out of the stock, in the product's own unit.
TEST(VentaRpc, UnaLineaPesadaDescuentaSuPesoEnLaUnidadDelProducto) {
    // One product and one order line per case. gramos is the weight of a single unit of cantidad,
    // and an invalid QVariant means a line sold by count; queda is the stock expected after the
    // sale.
    struct Caso { const char* unidad; double stock; double cantidad; QVariant gramos; double queda; };
    // The deduction is cantidad x gramos converted to the product's unit. For kg and lts it is
    // divided by 1000: 2 x 250 = 500, so 12.5 - 0.5 = 12.0, and 1500 takes 1.5 from 10. For gr and
    // ml it is taken as it is: 1000 - 250 = 750. Without a weight the count itself is taken: 10 -
    // 3 = 7.
    const Caso casos[] = {
        {"kg", 12.5, 1, 500.0, 12.0},
        {"lts", 10, 1, 1500.0, 8.5},
        {"kg", 12.5, 2, 250.0, 12.0},  // two lines' worth on one
        {"gr", 1000, 1, 250.0, 750.0},
        {"ml", 2000, 1, 330.0, 1670.0},
        {"pza", 10, 3, QVariant(), 7.0},
    };
    const auto n = crearNegocio();
    for (const Caso& c : casos) {
        // The quantity is part of the label because "kg" appears twice in the table, and the unit
        // alone would not say which case failed.
        SCOPED_TRACE(std::string(c.unidad) + " " + std::to_string(c.cantidad));
        const QString prod = crearProducto(n, 100, true, c.stock);
        // crearProducto takes no unit, so it is set directly in the table. This has to happen
        // before the order is created, since the deduction depends on the unit.
        BackendFixture::instance().exec(QStringLiteral("update productos set unidad_medida = $2 where id = $1"),
                                        {prod, QString::fromLatin1(c.unidad)});
        QJsonObject l = linea(BackendFixture::newUuid(), prod, c.cantidad, 100);
        // The key is added only for weighed lines; the "pza" case must reach the server without it
        // to exercise the deduction by count.
        if (c.gramos.isValid()) l.insert("peso_gramos", c.gramos.toDouble());
        const QString id = BackendFixture::newUuid();
        // The total stays at 100 even where the quantity is 2 or 3, since this test looks only at
        // stock.
        crearPedido(n, id, 100, QJsonArray{l});
        auto stock = [&] {
            return BackendFixture::instance()
                .queryOne(QStringLiteral("select en_stock from productos where id = $1"), {prod})
                .value("en_stock").toDouble();
        };
        // A tolerance is used because the fractional kg and lts values pass through doubles.
        EXPECT_NEAR(stock(), c.queda, 1e-9);
        n.token().query(QStringLiteral("select fn_cancelar_pedido(p_id_venta := $1, p_motivo := 'prueba')"), {id});
        // Cancelling must return the weight and not the count. In the first case stock goes from
        // 12.0 back to 12.5; returning the count of 1 would give 13.0.
        EXPECT_NEAR(stock(), c.stock, 1e-9);
    }
}

// Input and expected outcome of one edit of an order that starts at a total of 100.
struct CasoEdicion {
    // Becomes the suffix of the test name, so it must be unique in the list and hold only
    // characters GoogleTest accepts there: letters, digits and underscores.
    const char* nombre;
    bool cobradaAntes;
    // Must be at least 50, because the kept line costs 50 and the new line is priced at the
    // remainder.
    double totalNuevo;
    bool requiereRecobro;
    // Money to hand back: the old total minus the new one when a charged sale gets cheaper,
    // otherwise 0.
    double montoDevolver;
    const char* estadoFinal;
};

// Carries only the parameter. Each case creates its own business inside the test body, so the
// cases share no rows.
class EditarPedido : public ::testing::TestWithParam<CasoEdicion> {};

// Starts from lines la and lb at 50 each, charges them if the case says so, then replaces the list
// with lc and lb. One edit therefore covers a removed line, an added line and a kept one, along
// with the effect on the payment.
TEST_P(EditarPedido, CalculaRecobroYDevolucion) {
    const CasoEdicion c = GetParam();
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 50);
    const QString id = BackendFixture::newUuid();
    const QString la = BackendFixture::newUuid(), lb = BackendFixture::newUuid(), lc = BackendFixture::newUuid();
    crearPedido(n, id, 100, QJsonArray{linea(la, prod, 1, 50), linea(lb, prod, 1, 50)});
    // The charge must come before the edit: the same rise to 150 asks for a new charge only if the
    // sale was already paid.
    if (c.cobradaAntes) {
        // Charged in an open register, which takes back what a lower total returns.
        const QString corte = BackendFixture::newUuid();
        BackendFixture::instance().exec(
            QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
            {corte, n.id, n.uidDueno});
        cobrar(n, id, corte);
    }
    // The kitchen marked the kept line as prepared.
    BackendFixture::instance().exec(QStringLiteral("update detalles_venta set preparado = true where id_detalle = $1"), {lb});

    // New line first, kept line second: the order follows the new list.
    const QJsonObject r = n.token().queryOne(
        QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_subtotal := $2, p_total := $2, "
                       "p_detalles := $3, p_tipo_entrega := 'local', p_id_mesa := null) as r"),
        {id, c.totalNuevo, QJsonArray{linea(lc, prod, 1, c.totalNuevo - 50), linea(lb, prod, 1, 50)}})
        .value("r").toObject();
    // True only for a charged sale whose total goes up. That sale also returns to pendiente_pago,
    // while a charged sale that gets cheaper or stays equal remains "Pagada".
    EXPECT_EQ(r.value("requiere_recobro").toBool(), c.requiereRecobro);
    // The total before the edit is reported in every case, also when the order was never charged.
    EXPECT_DOUBLE_EQ(r.value("total_anterior").toDouble(), 100.0);
    // For "CobradaBaja" this is 100 - 70 = 30.
    EXPECT_DOUBLE_EQ(r.value("monto_devolver").toDouble(), c.montoDevolver);
    EXPECT_EQ(venta(id).value("estado_venta").toString(), c.estadoFinal);
    EXPECT_DOUBLE_EQ(venta(id).value("total").toDouble(), c.totalNuevo);
    // la was not in the new list and must be gone; lc stands first although lb is the older line.
    EXPECT_EQ(idsLineas(id), (QStringList{lc, lb}));
    // A kept line is recognised by its id and keeps its kitchen state. An edit that rewrote the
    // lines without carrying preparado over would send finished food back to the kitchen.
    EXPECT_TRUE(BackendFixture::instance()
                    .queryOne(QStringLiteral("select preparado from detalles_venta where id_detalle = $1"), {lb})
                    .value("preparado").toBool());
}

// "PendienteSube" and "CobradaSube" have the same new total and end in the same state, but differ
// in requiere_recobro, which separates an order never paid from one that has to be charged again.
INSTANTIATE_TEST_SUITE_P(Casos, EditarPedido, ::testing::Values(
    CasoEdicion{"PendienteSube", false, 150, false, 0, "pendiente_pago"},
    CasoEdicion{"CobradaSube", true, 150, true, 0, "pendiente_pago"},
    CasoEdicion{"CobradaBaja", true, 70, false, 30, "Pagada"},
    CasoEdicion{"CobradaIgual", true, 100, false, 0, "Pagada"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Passes only the sale id and the scheduled time, so the other parameters of the edit function
// must keep their defaults.
TEST(VentaRpc, EditarGuardaAgendadoEnUtc) {
    const auto n = crearNegocio();
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 0, QJsonArray{});
    n.token().query(QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_agendado_para := '2026-03-10T15:05:00Z')"), {id});
    // The instant is converted to UTC inside the query, which makes the text independent of the
    // time zone of the database session.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(QStringLiteral("select to_char(agendado_para at time zone 'UTC', 'YYYY-MM-DD HH24:MI') as hora "
                                           "from ventas where id_venta = $1"), {id})
                  .value("hora").toString(),
              "2026-03-10 15:05");
}

// Walks one sale through pending, paid and cancelled, trying the refused calls at each stage. The
// order of the blocks matters, since each expected error depends on the state left by the step
// before. The unknown id covers the case of no sale at all.
TEST(VentaRpc, ErroresDeCobroCancelacionYEntrega) {
    const auto n = crearNegocio();
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 40, QJsonArray{});
    const QString inexistente = BackendFixture::newUuid();

    BackendError e = errorDe([&] { cobrar(n, inexistente); });
    // P0001 is the code of a plain RAISE EXCEPTION in PL/pgSQL and is shared by several refusals
    // here, so the message text is checked as well to tell them apart.
    EXPECT_EQ(e.code, "P0001");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Venta " + inexistente + " no existe"), -1) << e.what();

    // Unknown cash-register session: the foreign key names itself and the table.
    e = errorDe([&] { cobrar(n, id, BackendFixture::newUuid()); });
    // 23503 is PostgreSQL's foreign_key_violation, so this refusal comes from the constraint and
    // not from a check that raises its own message.
    EXPECT_EQ(e.code, "23503");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("ventas_id_corte_fkey"), -1) << e.what();
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("cortes_caja"), -1) << e.what();
    // The failed charge must leave nothing behind; the sale is still pending and the valid charge
    // below depends on that.
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "pendiente_pago");

    const QString corte = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
        {corte, n.id, n.uidDueno});
    cobrar(n, id, corte);
    const QJsonObject pagada = venta(id);
    EXPECT_EQ(pagada.value("estado_venta").toString(), "Pagada");
    EXPECT_EQ(pagada.value("id_corte").toString(), corte);
    // The amount recorded is the total of 40, although cobrar sends 500 as received.
    EXPECT_DOUBLE_EQ(pagada.value("monto_pagado").toDouble(), 40.0);

    e = errorDe([&] { cobrar(n, id); });
    EXPECT_EQ(e.code, "P0001");
    // The message holds accented letters, so the bytes of what() are decoded as UTF-8 before
    // searching.
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no está en pendiente_pago"), -1) << e.what();

    e = errorDe([&] { n.token().query(QStringLiteral("select fn_cancelar_pedido($1, null)"), {inexistente}); });
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no existe"), -1) << e.what();
    // A sale already paid can be cancelled. The repeat right after it is refused, as is marking
    // the cancelled sale as delivered.
    n.token().query(QStringLiteral("select fn_cancelar_pedido($1, 'error de captura')"), {id});
    e = errorDe([&] { n.token().query(QStringLiteral("select fn_cancelar_pedido($1, null)"), {id}); });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("ya está cancelada"), -1) << e.what();

    e = errorDe([&] { n.token().query(QStringLiteral("select fn_marcar_entregado(p_id_venta := $1)"), {id}); });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("está cancelada"), -1) << e.what();
    e = errorDe([&] { n.token().query(QStringLiteral("select fn_marcar_entregado(p_id_venta := $1)"), {inexistente}); });
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no existe"), -1) << e.what();
}

// Marking as delivered may be repeated: the second call on the same order is accepted and adds the
// courier's name, stored without its surrounding spaces.
TEST(VentaRpc, MarcarEntregadoConYSinRepartidor) {
    const auto n = crearNegocio();
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 40, QJsonArray{});
    n.token().query(QStringLiteral("select fn_marcar_entregado(p_id_venta := $1)"), {id});
    EXPECT_EQ(venta(id).value("estado_pedido").toString(), "entregado");
    EXPECT_FALSE(venta(id).value("entregado_en").isNull());
    n.token().query(QStringLiteral("select fn_marcar_entregado(p_id_venta := $1, p_nombre_repartidor := '  Beto ')"), {id});
    EXPECT_EQ(venta(id).value("nombre_repartidor").toString(), "Beto");
}

// Splits a bill of 60 into two payments of 30, one line each. The sale stays pending until its
// last line is paid, while monto_pagado grows from 30 to 60.
TEST(VentaRpc, CobrarSeleccionPagaLineasYAlFinalLaVenta) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 30);
    const QString id = BackendFixture::newUuid();
    const QString la = BackendFixture::newUuid(), lb = BackendFixture::newUuid();
    crearPedido(n, id, 60, QJsonArray{linea(la, prod, 1, 30), linea(lb, prod, 1, 30)});
    const QString sql = QStringLiteral(
        "select fn_cobrar_seleccion_items(p_id_venta := $1, p_ids_detalle := $2::uuid[], p_metodo_pago := 'tarjeta', "
        "p_monto_recibido := 30, p_id_corte := $3)");
    const QString caja = BackendFixture::newUuid();
    BackendFixture::instance().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"),
                                    {caja, n.id});
    // The id list travels as the text of a PostgreSQL array, "{uuid}", which the statement casts
    // to uuid[].
    n.token().query(sql, {id, "{" + la + "}", caja});
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_DOUBLE_EQ(venta(id).value("monto_pagado").toDouble(), 30.0);
    EXPECT_TRUE(venta(id).value("es_cuenta_dividida").toBool());

    // A line that was already paid cannot be paid again, so the same selection sent twice is
    // refused and not added to the amount.
    const BackendError e = errorDe([&] { n.token().query(sql, {id, "{" + la + "}", caja}); });
    EXPECT_EQ(e.code, "P0001");

    n.token().query(sql, {id, "{" + lb + "}", caja});
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "Pagada");
    EXPECT_DOUBLE_EQ(venta(id).value("monto_pagado").toDouble(), 60.0);
}

// Follows a balance of 100: redeeming 30 leaves 70, a repeat for the same sale changes nothing, a
// redemption beyond the balance is refused, and cancelling the sale brings it back to 100.
TEST(VentaRpc, CanjeDePuntosCreaMovimientoUnaVezYCancelarLoDevuelve) {
    const auto n = crearNegocio();
    const QString cliente = BackendFixture::newUuid();
    auto& be = BackendFixture::instance();
    be.exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo) values ($1, $2, 'Cliente')"), {cliente, n.id});
    be.exec(QStringLiteral("insert into puntos_fidelidad_cliente (id_cliente, id_negocio, puntos_saldo) values ($1, $2, 100)"),
            {cliente, n.id});
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 50, QJsonArray{});
    const QString canje = QStringLiteral(
        "select fn_canjear_puntos_cliente(p_id_negocio := $1, p_id_cliente := $2, p_puntos_a_canjear := 30, p_id_venta := $3)");
    n.token().query(canje, {n.id, cliente, id});
    n.token().query(canje, {n.id, cliente, id});  // retried: applied once
    auto saldo = [&] {
        return be.queryOne(QStringLiteral("select puntos_saldo from puntos_fidelidad_cliente where id_cliente = $1"), {cliente})
            .value("puntos_saldo").toInt();
    };
    EXPECT_EQ(saldo(), 70);
    const QJsonArray movs = n.token().query(
        QStringLiteral("select id_venta, tipo from movimientos_puntos_fidelidad where id_venta = $1 and tipo = 'canje'"), {id});
    // Asserted and not just expected: the rename and the cancellation below make sense only with
    // exactly one redemption movement.
    ASSERT_EQ(movs.size(), 1);
    // The client names the movement after creation.
    n.token().exec(QStringLiteral("update movimientos_puntos_fidelidad set concepto = 'Canje de puntos en compra folio #1' "
                                  "where id_venta = $1 and tipo = 'canje'"), {id});

    // A second sale is needed because the first already has its redemption, and a repeat there
    // would not apply again. Asking for 500 against a balance of 70 must fail and leave the 70
    // untouched.
    const QString otra = BackendFixture::newUuid();
    crearPedido(n, otra, 50, QJsonArray{});
    const BackendError e = errorDe([&] {
        n.token().query(QStringLiteral("select fn_canjear_puntos_cliente($1, $2, 500, $3)"), {n.id, cliente, otra});
    });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_EQ(saldo(), 70);

    n.token().query(QStringLiteral("select fn_cancelar_pedido($1, null)"), {id});
    // The 30 points return even though the movement's concepto was rewritten, so the refund must
    // not depend on that text.
    EXPECT_EQ(saldo(), 100);
}

// The line is sold at 20 while the catalogue says 25, which makes the two ways of computing the
// total give different results for the same order.
TEST(VentaRpc, TotalPosAPreciosDeCatalogo) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 25);
    const QString id = BackendFixture::newUuid();
    QJsonObject l = linea(BackendFixture::newUuid(), prod, 2, 20);
    // The two options name their extra price with different keys, precio_adicional and
    // precioExtra; both have to be counted in the catalogue total.
    l.insert("opciones", QJsonArray{QJsonObject{{"nombre", "Queso"}, {"precio_adicional", 5}},
                                    QJsonObject{{"nombre", "Piña"}, {"precioExtra", 2}}});
    crearPedido(n, id, 40, QJsonArray{l});
    const auto totalPos = [&] {
        return n.token().queryOne(QStringLiteral("select fn_obtener_total_pos($1) as total"), {id}).value("total").toDouble();
    };
    // An order of the point of sale: what the charge functions would take.
    EXPECT_DOUBLE_EQ(totalPos(), 40.0);
    // An order of the consumer app: its lines at today's catalogue prices.
    BackendFixture::instance().exec(QStringLiteral("update ventas set origen_venta = 'b2c' where id_venta = $1"), {id});
    // Per unit 25 from the catalogue plus 5 and 2 for the options is 32, and two units make 64.
    // Missing the precioExtra key would give 60.
    EXPECT_DOUBLE_EQ(totalPos(), 64.0);
}

// Sending a sale to credit sets the payment method and the trimmed customer name but does not pay
// it: it stays pendiente_pago, and the washing phases can still advance.
TEST(VentaRpc, CreditoYFasesDeLavado) {
    const auto n = crearNegocio();
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 90, QJsonArray{});
    n.token().query(QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_nombre_cliente := ' Don Pepe ')"), {id});
    EXPECT_EQ(venta(id).value("metodo_pago").toString(), "credito");
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(venta(id).value("nombre_cliente_mostrador").toString(), "Don Pepe");

    n.token().query(QStringLiteral("select fn_avanzar_fase_lavado($1, 'iniciar_lavado')"), {id});
    n.token().query(QStringLiteral("select fn_avanzar_fase_lavado($1, 'terminar_lavado')"), {id});
    EXPECT_EQ(venta(id).value("estado_pedido").toString(), "preparado");
    const QJsonObject st = n.token().queryOne(QStringLiteral("select fn_estadisticas_tiempo_lavado($1) as s"), {n.id})
                               .value("s").toObject();
    // The count is exact because the statistics are asked for a business that has had just this
    // one wash.
    EXPECT_EQ(st.value("dia").toObject().value("total_lavados").toInt(), 1);
    EXPECT_TRUE(st.contains("seis_meses"));
    const BackendError e = errorDe([&] { n.token().query(QStringLiteral("select fn_avanzar_fase_lavado($1, 'secar')"), {id}); });
    EXPECT_EQ(e.code, "P0001");
}

// Pays 40 of 100 on account and the rest with a normal charge. The server works out the balance,
// 100 - 40 = 60, and the final charge adds what is missing, so monto_pagado ends at 100 whatever
// cash was handed over.
TEST(VentaRpc, AbonoSumaEnElServidorYElCobroDelRestoCompletaLaVenta) {
    const auto n = crearNegocio();
    const QString id = BackendFixture::newUuid();
    crearPedido(n, id, 100, QJsonArray{});
    BackendFixture::instance().exec(
        QStringLiteral("insert into citas_agenda (id_venta, id_negocio, fecha_servicio, hora_servicio, estado_cita) "
                       "values ($1, $2, '2026-07-01', '10:00', 'pendiente')"), {id, n.id});
    const QString caja = BackendFixture::newUuid();
    BackendFixture::instance().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"),
                                    {caja, n.id});
    const QString abono = QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := $2, "
                                         "p_metodo_pago := 'efectivo', p_id_corte := $3) as r");
    const QJsonObject r = n.token().queryOne(abono, {id, 40, caja}).value("r").toObject();
    EXPECT_EQ(r.value("estado_venta").toString(), "pendiente_pago");
    EXPECT_DOUBLE_EQ(r.value("saldo_pendiente").toDouble(), 60.0);
    // The rest is a charge, not a payment on account.
    EXPECT_NE(QString::fromUtf8(errorDe([&] { n.token().query(abono, {id, 60, caja}); }).what()).indexOf("menor al saldo"), -1);
    cobrar(n, id, caja);
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "Pagada");
    EXPECT_DOUBLE_EQ(venta(id).value("monto_pagado").toDouble(), 100.0);
    // The linked appointment started as "pendiente". It is read only after the final charge, so
    // this check does not tell which of the two payments confirmed it.
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(QStringLiteral("select estado_cita from citas_agenda where id_venta = $1"), {id})
                  .value("estado_cita").toString(), "confirmada");
    // Once paid, even a payment of 1 is refused, and with a different message from the one for an
    // amount that is too large.
    EXPECT_NE(QString::fromUtf8(errorDe([&] { n.token().query(abono, {id, 1, caja}); }).what()).indexOf("no está en pendiente_pago"), -1);
}

// Two orders share table M1. Moving the first away must not free it; only when the second leaves
// as well does it become "libre".
TEST(VentaRpc, CambioDeMesaLiberaSoloSiNoQuedanPendientes) {
    const auto n = crearNegocio();
    auto& be = BackendFixture::instance();
    const QString m1 = BackendFixture::newUuid(), m2 = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into mesas (id_mesa, id_negocio, nombre_mesa) values ($1, $3, 'M1'), ($2, $3, 'M2')"),
            {m1, m2, n.id});
    const QString va = BackendFixture::newUuid(), vb = BackendFixture::newUuid();
    crearPedido(n, va, 10, QJsonArray{}, m1);
    crearPedido(n, vb, 10, QJsonArray{}, m1);
    auto estatus = [&](const QString& m) {
        return be.queryOne(QStringLiteral("select estatus from mesas where id_mesa = $1"), {m}).value("estatus").toString();
    };
    // The tables were inserted without an estatus, so it is the creation of orders on M1 that has
    // to mark it as occupied.
    EXPECT_EQ(estatus(m1), "ocupada");
    const QString mover = QStringLiteral("select fn_transferir_pedido_mesa(p_id_venta := $1, p_id_mesa_destino := $2, "
                                         "p_nombre_cliente := $3)");
    n.token().query(mover, {va, m2, QStringLiteral("  ")});
    EXPECT_EQ(estatus(m1), "ocupada");  // vb is still there
    EXPECT_EQ(estatus(m2), "ocupada");
    EXPECT_EQ(venta(va).value("id_mesa").toString(), m2);
    // A null destination takes the order off its table without seating it elsewhere, and the name
    // given is then stored as the counter customer's name.
    n.token().query(mover, {vb, QVariant(), QStringLiteral("Mesa de Juan")});
    EXPECT_EQ(estatus(m1), "libre");
    EXPECT_TRUE(venta(vb).value("id_mesa").isNull());
    EXPECT_EQ(venta(vb).value("nombre_cliente_mostrador").toString(), "Mesa de Juan");
    // A table of another business is not a destination.
    const auto otro = crearNegocio();
    const QString ajena = BackendFixture::newUuid();
    be.exec(QStringLiteral("insert into mesas (id_mesa, id_negocio, nombre_mesa) values ($1, $2, 'X')"), {ajena, otro.id});
    // va sits on M2 at this point, so the refusal is about the owner of the destination and not
    // about the state of the order.
    EXPECT_EQ(errorDe([&] { n.token().query(mover, {va, ajena, QVariant()}); }).code, "P0001");
}

// The link between a cash movement and its sale is worked out from the "#number" in the concept
// text, which the server matches against the folios of the business.
TEST(VentaRpc, MovimientoDeCajaConFolioQuedaLigadoASuVenta) {
    const auto n = crearNegocio();
    const QString corte = BackendFixture::newUuid();
    BackendFixture::instance().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"),
                                    {corte, n.id});
    // Orders are created in sequence in a new business, so ids[k] has folio k + 1: ids[0] is folio
    // 1 and ids[11] is folio 12. At least twelve are needed for "#12" to exist.
    QString ids[13];
    for (auto& id : ids) {
        id = BackendFixture::newUuid();
        crearPedido(n, id, 10, QJsonArray{});
    }
    // Folio 1 and folio 12: "#1" must not pick up the payments of "#12".
    const QString insertar = QStringLiteral("select * from fn_registrar_movimiento_caja($1, $2, null, 5, 'entrada', $3)");
    n.token().query(insertar, {corte, n.id, QStringLiteral("Abono a servicio #1")});
    n.token().query(insertar, {corte, n.id, QStringLiteral("Abono a servicio #12")});
    n.token().query(insertar, {corte, n.id, QStringLiteral("Fondo extra")});
    const QJsonArray del1 = n.token().query(
        QStringLiteral("select concepto from movimientos_caja where id_venta = $1"), {ids[0]});
    // A match by prefix would find two rows here, "#1" and "#12". The movement without a folio
    // must not be attached to this sale either.
    ASSERT_EQ(del1.size(), 1);
    EXPECT_EQ(del1.first().toObject().value("concepto").toString(), "Abono a servicio #1");
    EXPECT_EQ(n.token().query(QStringLiteral("select 1 from movimientos_caja where id_venta = $1"), {ids[11]}).size(), 1);
}
