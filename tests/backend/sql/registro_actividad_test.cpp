// The activity log: entries written by the action's own function, in its
// transaction; the PIN authorisation named once; the log append-only.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

using namespace sqltest;

namespace {

using testing_support::be;

// Inserts the open till session directly through be(), so no opening entry has to be reckoned with
// by tests that count the log. The starting fund of 500 matters to the closing test, where the
// expected cash is worked out from it.
QString abrirCaja(const NegocioPrueba& n) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, estado, fondo_inicial) values ($1, $2, 'abierta', 500)"),
              {id, n.id});
    return id;
}

// Reads through be() and not through an employee's token, since Ana's own select on this table
// comes back empty. The tests index the result by position, so the order matters: when two entries
// share registrado_en, tipo_evento breaks the tie, which puts cancelacion_parcial ahead of
// devolucion_reembolso.
QJsonArray entradas(const QString& idNegocio) {
    return be().query(QStringLiteral("select * from registro_actividad where id_negocio = $1 order by registrado_en, tipo_evento"),
                      {idNegocio});
}

// The token is the one who asks and the PIN is the one who approves, so the grant ties the two
// together. If the answer carries no id_autorizacion the result is an empty string, not an error.
QString autorizar(const ComoToken& t, const NegocioPrueba& n, const QString& pin) {
    return t.queryOne(QStringLiteral("select fn_verificar_pin_autorizacion($1, $2) as r"), {n.id, pin})
        .value("r").toObject().value("id_autorizacion").toString();
}

// The fixed values come back in the log: 'Gas' as the entry's descripcion and 'gasto' as subtipo
// in detalles_json. The arguments are passed by name, so they don't depend on the order of the
// function's parameters.
QJsonObject salida(const ComoToken& t, const NegocioPrueba& n, const QString& caja, const QString& usuario, double monto,
                   const QJsonObject& auditoria) {
    return t.queryOne(QStringLiteral("select * from fn_registrar_movimiento_caja(p_id_corte := $1, p_id_negocio := $2, "
                                     "p_id_usuario := $3, p_monto := $4, p_tipo := 'salida', p_concepto := 'Gas', "
                                     "p_subtipo_salida := 'gasto', p_metodo_pago := 'efectivo', p_auditoria := $5)"),
                      {caja, n.id, usuario, monto, auditoria});
}

// The members build on one another and are initialised in declaration order: the till and the
// employees need n, and anaToken needs both ana and n. Moving a member above one it uses would
// read it before it exists. Marco's PIN, 999999, is the one the tests pass to autorizar().
struct Escena {
    NegocioPrueba n = crearNegocio();
    QString caja = abrirCaja(n);
    QString ana = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("222222"), QStringLiteral("Ana"));
    QString marco = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("999999"), QStringLiteral("Marco"));
    ComoToken anaToken{ana, n.id};
};

}  // namespace

TEST(RegistroActividad, SalidaConPinNombraAlAutorizadorUnaVez) {
    Escena e;
    const QString grant = autorizar(e.anaToken, e.n, QStringLiteral("999999"));
    // Stops here on an empty grant; otherwise the missing authoriser would only show up further
    // down, as a less telling failure.
    ASSERT_FALSE(grant.isEmpty());
    // The client sends the requester's id but neither name nor role, and no subtipo in detalles.
    // The "Ana", "cajero" and "gasto" expected below must therefore be filled in by the function.
    const QJsonObject auditoria{{"metodo_autorizacion", "pin"}, {"id_autorizacion", grant},
                                {"id_usuario_solicitante", e.ana}, {"titulo", "Salida de efectivo"},
                                {"detalles", QJsonObject{{"nombre_empleado_propina", QJsonValue()}}}};
    const QJsonObject mov = salida(e.anaToken, e.n, e.caja, e.ana, 120, auditoria);
    QJsonArray log = entradas(e.n.id);
    // ASSERT and not EXPECT, because the lines below index the array.
    ASSERT_EQ(log.size(), 1);
    const QJsonObject r = log[0].toObject();
    EXPECT_EQ(r.value("tipo_evento").toString(), "salida_caja");
    EXPECT_DOUBLE_EQ(r.value("monto").toDouble(), 120);
    EXPECT_EQ(r.value("id_corte").toString(), e.caja);
    EXPECT_EQ(r.value("descripcion").toString(), "Gas");
    EXPECT_EQ(r.value("nombre_solicitante").toString(), "Ana");
    EXPECT_EQ(r.value("rol_solicitante").toString(), "cajero");
    EXPECT_EQ(r.value("id_admin_autorizador").toString(), e.marco);
    EXPECT_EQ(r.value("nombre_admin_autorizador").toString(), "Marco");
    EXPECT_EQ(r.value("id_usuario_registro").toString(), e.ana);
    EXPECT_EQ(r.value("detalles_json").toObject().value("subtipo").toString(), "gasto");
    EXPECT_EQ(mov.value("monto").toDouble(), 120);

    // The grant is spent: a second action with it goes on and names nobody, not even
    // whom the client names; who acts may name only itself (its own PIN).
    QJsonObject otra = auditoria;
    // QJsonObject copies by value, so auditoria keeps its first form. Both later withdrawals carry
    // the spent grant and differ only in the administrator they claim: first Marco, then Ana
    // herself.
    otra["id_admin_autorizador"] = e.marco;
    salida(e.anaToken, e.n, e.caja, e.ana, 30, otra);
    otra["id_admin_autorizador"] = e.ana;
    salida(e.anaToken, e.n, e.caja, e.ana, 10, otra);
    log = entradas(e.n.id);
    ASSERT_EQ(log.size(), 3);
    // The entries follow the calls: 0 is the 120 with the grant, 1 the 30 claiming Marco, 2 the 10
    // claiming Ana. isNull() holds for a JSON null only; a column absent from the row would be
    // Undefined and fail the check.
    EXPECT_TRUE(log[1].toObject().value("id_admin_autorizador").isNull());
    EXPECT_TRUE(log[1].toObject().value("nombre_admin_autorizador").isNull());
    EXPECT_EQ(log[2].toObject().value("nombre_admin_autorizador").toString(), "Ana");

    // Ana neither reads, edits nor deletes it; the owner reads it.
    const QString id = r.value("id_registro").toString();
    // Reading and writing are refused in different ways: the select succeeds with no rows, while
    // update and delete raise 42501, PostgreSQL's insufficient_privilege.
    EXPECT_TRUE(e.anaToken.query(QStringLiteral("select * from registro_actividad where id_registro = $1"), {id}).isEmpty());
    for (const char* sql : {"update registro_actividad set monto = 1 where id_registro = $1",
                            "delete from registro_actividad where id_registro = $1"})
        EXPECT_EQ(errorDe([&] { e.anaToken.exec(QString::fromLatin1(sql), {id}); }).code, "42501") << sql;
    EXPECT_EQ(e.n.token().query(QStringLiteral("select * from registro_actividad where id_registro = $1"), {id}).size(), 1);
    EXPECT_DOUBLE_EQ(entradas(e.n.id)[0].toObject().value("monto").toDouble(), 120);
}

TEST(RegistroActividad, OtroUsuarioNoUsaLaAutorizacion) {
    Escena e;
    const QString grant = autorizar(e.anaToken, e.n, QStringLiteral("999999"));
    const QString luis = crearEmpleado(e.n, QStringLiteral("cajero"), QStringLiteral("333333"), QStringLiteral("Luis"));
    const ComoToken luisToken(luis, e.n.id);
    // The grant is unspent and Marco's PIN was right, but Ana asked for it. Luis's withdrawal
    // still goes through and is logged, only without an authoriser.
    salida(luisToken, e.n, e.caja, luis, 10, {{"metodo_autorizacion", "pin"}, {"id_autorizacion", grant}});
    EXPECT_TRUE(entradas(e.n.id)[0].toObject().value("id_admin_autorizador").isNull());
}

TEST(RegistroActividad, SinEntradaCuandoLaAccionSeDeshace) {
    Escena e;
    // The movement is refused: no entry. The entry is refused: no movement.
    errorDe([&] { salida(e.anaToken, e.n, e.caja, e.ana, -5, {{"metodo_autorizacion", "pin"}}); });
    // The amount of 5 is valid this time, so the refusal comes from p_auditoria, which is a JSON
    // array where the other calls send an object.
    errorDe([&] {
        e.anaToken.query(QStringLiteral("select * from fn_registrar_movimiento_caja(p_id_corte := $1, p_id_negocio := $2, "
                                        "p_id_usuario := $3, p_monto := 5, p_tipo := 'salida', p_concepto := 'x', "
                                        "p_auditoria := '[1]'::jsonb)"),
                         {e.caja, e.n.id, e.ana});
    });
    EXPECT_TRUE(entradas(e.n.id).isEmpty());
    // This count has to come before the call without p_auditoria, which uses the same till and
    // registers a movement of its own.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as n from movimientos_caja where id_corte = $1"), {e.caja})
                  .value("n").toInt(), 0);
    // Without p_auditoria the movement is the original one, with no entry.
    e.anaToken.query(QStringLiteral("select * from fn_registrar_movimiento_caja($1, $2, $3, 5, 'salida', 'x')"),
                     {e.caja, e.n.id, e.ana});
    EXPECT_TRUE(entradas(e.n.id).isEmpty());
}

// The sums traced: fund 500 less the withdrawal of 100 gives 400 expected, and 390 counted less
// 400 gives -10. Had the client's efectivo_esperado of 1 been used, the difference would be 389.
TEST(RegistroActividad, CierreConSusSumas) {
    Escena e;
    salida(e.anaToken, e.n, e.caja, e.ana, 100, {{"metodo_autorizacion", "admin_directo"}});
    e.anaToken.query(QStringLiteral("select * from fn_cerrar_corte_caja(p_id_corte := $1, p_auditoria := $2)"),
                     {e.caja, QJsonObject{{"metodo_autorizacion", "pin_cajero"},
                                          {"detalles", QJsonObject{{"efectivo_contado", 390}, {"efectivo_esperado", 1}}}}});
    const QJsonArray log = entradas(e.n.id);
    ASSERT_EQ(log.size(), 2);
    // A cashier acting directly names no administrator.
    EXPECT_TRUE(log[0].toObject().value("id_admin_autorizador").isNull());
    const QJsonObject cierre = log[1].toObject();
    EXPECT_EQ(cierre.value("tipo_evento").toString(), "cierre_caja");
    const QJsonObject d = cierre.value("detalles_json").toObject();
    EXPECT_DOUBLE_EQ(d.value("fondo_inicial").toDouble(), 500);
    EXPECT_DOUBLE_EQ(d.value("total_salidas").toDouble(), 100);
    EXPECT_DOUBLE_EQ(d.value("efectivo_esperado").toDouble(), 400);  // the server's, not the client's
    EXPECT_DOUBLE_EQ(d.value("diferencia").toDouble(), -10);
}

TEST(RegistroActividad, EdicionSegunSusLineas) {
    Escena e;
    const QString prod = crearProducto(e.n, 50);
    const QString venta = BackendFixture::newUuid(), la = BackendFixture::newUuid(), lb = BackendFixture::newUuid();
    // Keeps each subtotal in step with its quantity, so the totals passed by hand agree with the
    // lines: 1 + 1 units make 100, 1 + 2 make 150, and 1 alone makes 50. Reusing the ids la and lb
    // lets an edit be seen as a change to a known line or as its removal.
    auto linea = [&](const QString& id, double cantidad) {
        return QJsonObject{{"id_detalle", id}, {"id_producto", prod}, {"cantidad", cantidad}, {"precio_unitario", 50},
                           {"subtotal", cantidad * 50}};
    };
    e.n.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_id_usuario := $3, "
                                     "p_tipo_entrega := 'local', p_subtotal := 100, p_total := 100, p_detalles := $4)"),
                      {venta, e.n.id, e.n.uidDueno, QJsonArray{linea(la, 1), linea(lb, 1)}});
    // The order has to be paid before it is edited: the refund entry below depends on money
    // already received, here 100 into the open till.
    e.n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', "
                                     "p_monto_recibido := 100, p_id_corte := $2)"), {venta, e.caja});
    const QString grant = autorizar(e.anaToken, e.n, QStringLiteral("999999"));
    // $2 serves as both subtotal and total, so the edits carry no discount or surcharge.
    const QString editar = QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_subtotal := $2, p_total := $2, "
                                          "p_detalles := $3, p_tipo_entrega := 'local', p_auditoria := $4)");
    // An added line: a change without removals.
    e.anaToken.query(editar, {venta, 150, QJsonArray{linea(la, 1), linea(lb, 2)}, QJsonObject{{"metodo_autorizacion", "pin"}}});
    // A line removed from the paid order: a partial cancellation and its refund, both by Marco.
    e.anaToken.query(editar, {venta, 50, QJsonArray{linea(la, 1)},
                              QJsonObject{{"metodo_autorizacion", "pin"}, {"id_autorizacion", grant}}});
    const QJsonArray log = entradas(e.n.id);
    // Two edits make three entries: the first writes one, the second writes the partial
    // cancellation and the refund.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].toObject().value("tipo_evento").toString(), "modificacion_pedido");
    const QJsonObject parcial = log[1].toObject(), reembolso = log[2].toObject();
    EXPECT_EQ(parcial.value("tipo_evento").toString(), "cancelacion_parcial");
    EXPECT_EQ(parcial.value("detalles_json").toObject().value("items_eliminados").toArray().size(), 1);
    EXPECT_EQ(reembolso.value("tipo_evento").toString(), "devolucion_reembolso");
    // The refund is measured against what was paid: 100 received less the new total of 50. The
    // drop in the order's total, from 150 to 50, would have given 100.
    EXPECT_DOUBLE_EQ(reembolso.value("monto").toDouble(), 50);
    // A grant is spent by one action, not by one entry: both entries of the same call name Marco.
    EXPECT_EQ(parcial.value("id_admin_autorizador").toString(), e.marco);
    EXPECT_EQ(reembolso.value("id_admin_autorizador").toString(), e.marco);
    EXPECT_EQ(parcial.value("folio").toString(), reembolso.value("folio").toString());

    e.anaToken.query(QStringLiteral("select fn_cancelar_pedido(p_id_venta := $1, p_motivo := 'Se fue', p_auditoria := $2)"),
                     {venta, QJsonObject{{"metodo_autorizacion", "pin"}}});
    const QJsonObject cancelacion = entradas(e.n.id)[3].toObject();
    EXPECT_EQ(cancelacion.value("tipo_evento").toString(), "cancelacion_pedido");
    EXPECT_EQ(cancelacion.value("descripcion").toString(), "Se fue");
    // Of the 100 received, 50 went back with the removed line, so 50 is what remained paid at
    // cancellation.
    EXPECT_DOUBLE_EQ(cancelacion.value("detalles_json").toObject().value("monto_pagado").toDouble(), 50);
}

TEST(RegistroActividad, EntradaDelClienteUnaVezYSinAutorizadorInventado) {
    Escena e;
    const QString id = BackendFixture::newUuid();
    // The client writes straight to the table here, claiming a PIN approval by Marco without any
    // grant, and a date of its own. It gives no id_usuario_registro, so the Ana expected below can
    // only come from the token.
    const QString insertar = QStringLiteral(
        "insert into registro_actividad (id_registro, id_negocio, tipo_evento, titulo, monto, metodo_autorizacion, "
        "id_admin_autorizador, nombre_admin_autorizador, creado_en) values ($1, $2, 'descuento_aplicado', 'Descuento', 10, "
        "'pin', $3, 'Marco', '2020-01-01T00:00:00Z')");
    e.anaToken.exec(insertar, {id, e.n.id, e.marco});
    e.anaToken.exec(insertar, {id, e.n.id, e.marco});  // the queue replays it
    const QJsonArray log = entradas(e.n.id);
    ASSERT_EQ(log.size(), 1);
    const QJsonObject r = log[0].toObject();
    EXPECT_TRUE(r.value("id_admin_autorizador").isNull());
    EXPECT_TRUE(r.value("nombre_admin_autorizador").isNull());
    EXPECT_EQ(r.value("id_usuario_registro").toString(), e.ana);
    // The server's time, whatever the client says (registrado_en is the arrival too).
    EXPECT_FALSE(r.value("creado_en").toString().startsWith("2020-01-01"));
    EXPECT_EQ(r.value("creado_en"), r.value("registrado_en"));
    // Someone who is not a member of the business adds nothing.
    const ComoToken extrano(QStringLiteral("u-") + BackendFixture::newUuid(), e.n.id);
    // A fresh id_registro, so the refusal can't be put down to a repeated key.
    EXPECT_FALSE(errorDe([&] { extrano.exec(insertar, {BackendFixture::newUuid(), e.n.id, e.marco}); }).code.isEmpty());
}

TEST(RegistroActividad, AbonoACreditoUnaEntradaPorOperacion) {
    Escena e;
    const QString cliente = BackendFixture::newUuid(), ticket = BackendFixture::newUuid();
    // A phone no other customer holds: phones are unique across businesses.
    const QString telefono = QString::number(5510000000LL + QRandomGenerator::global()->bounded(9999999));
    be().exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo, telefono) values ($1, $2, 'Carla', $3)"),
              {cliente, e.n.id, telefono});
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, total, subtotal, monto_pagado, metodo_pago, estado_venta, "
                             "id_cliente) values ($1, $2, 100, 100, 0, 'credito', 'Pendiente', $3)"),
              {ticket, e.n.id, cliente});
    const QString op = BackendFixture::newUuid();
    const QString abonar = QStringLiteral(
        "select fn_registrar_abono_general_cliente(p_id_negocio := $1, p_monto := 40, p_ids_ventas := $2::uuid[], "
        "p_nombre_cliente := 'Carla', p_id_operacion := $3, p_auditoria := $4) as r");
    const QJsonObject auditoria{{"metodo_autorizacion", "admin_directo"}};
    // Both rounds send the same op, so the second is a replay. The balance shows it: 100 - 40
    // leaves 60, where a payment applied twice would leave 20. The braces around ticket form a
    // PostgreSQL array literal with one element.
    for (int i = 0; i < 2; ++i)
        e.n.token().query(abonar, {e.n.id, u'{' + ticket + u'}', op, auditoria});
    const QJsonArray log = entradas(e.n.id);
    ASSERT_EQ(log.size(), 1);
    const QJsonObject r = log[0].toObject();
    EXPECT_EQ(r.value("tipo_evento").toString(), "abono_credito");
    EXPECT_DOUBLE_EQ(r.value("monto").toDouble(), 40);
    // Neither the call nor its auditoria carries the phone, so it is taken from the customer's
    // row.
    EXPECT_EQ(r.value("folio").toString(), telefono);
    EXPECT_EQ(r.value("descripcion").toString(), QStringLiteral("Abono Cartera General · Carla ($efectivo)"));
    EXPECT_DOUBLE_EQ(r.value("detalles_json").toObject().value("saldo_restante").toDouble(), 60);
    // The owner acting directly is named as authoriser, unlike the cashier who sent the same
    // admin_directo in the closing test.
    EXPECT_EQ(r.value("id_admin_autorizador").toString(), e.n.uidDueno);
}

// A voucher's payment names the account the cashier pays (its name and phone as
// the client gives them), else the voucher's own; one entry per operation.
struct CasoVale {
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* nombre;
    QJsonObject auditoria;
    const char* cliente;
    const char* descripcion;
    // Expected twice: as the entry's folio and as cliente_telefono in its details.
    const char* folio;
};

class AbonoValeActividad : public ::testing::TestWithParam<CasoVale> {};

TEST_P(AbonoValeActividad, LaEntradaNombraLaCuenta) {
    const CasoVale& caso = GetParam();
    Escena e;
    const QString vale = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into vales_clientes (id_vale, id_negocio, nombre_cliente, telefono_cliente, folio, monto) "
                             "values ($1, $2, 'C. Mostrador', '5599990000', 'V-0007', 100)"),
              {vale, e.n.id});
    const QString op = BackendFixture::newUuid();
    const QString abonar = QStringLiteral(
        "select fn_registrar_abono_vale_cliente(p_id_vale := $1, p_monto := 30, p_metodo_pago := 'tarjeta', "
        "p_id_operacion := $2, p_auditoria := $3) as r");
    // The replay with the same op must change nothing: 100 - 30 leaves 70, and a second payment
    // would leave 40.
    for (int i = 0; i < 2; ++i) e.n.token().query(abonar, {vale, op, caso.auditoria});
    const QJsonArray log = entradas(e.n.id);
    ASSERT_EQ(log.size(), 1);
    const QJsonObject r = log[0].toObject();
    EXPECT_EQ(r.value("tipo_evento").toString(), "abono_credito");
    EXPECT_EQ(r.value("descripcion").toString(), QString::fromUtf8(caso.descripcion));
    // The folio column holds the account's phone; the voucher's own V-0007 appears only in the
    // description.
    EXPECT_EQ(r.value("folio").toString(), QString::fromUtf8(caso.folio));
    const QJsonObject detalles = r.value("detalles_json").toObject();
    EXPECT_EQ(detalles.value("cliente_telefono").toString(), QString::fromUtf8(caso.folio));
    EXPECT_EQ(detalles.value("cliente_nombre").toString(), QString::fromUtf8(caso.cliente));
    EXPECT_DOUBLE_EQ(detalles.value("saldo_anterior").toDouble(), 100);
    EXPECT_DOUBLE_EQ(detalles.value("saldo_restante").toDouble(), 70);
}

// The first case sends the name with spaces around it and expects it trimmed. The second sends no
// account, so the name and phone fall back to those stored on the voucher.
INSTANTIATE_TEST_SUITE_P(
    Cuentas, AbonoValeActividad,
    ::testing::Values(
        CasoVale{"cuenta_del_cliente",
                 QJsonObject{{"metodo_autorizacion", "admin_directo"}, {"cliente_nombre", " Carla Ruiz "},
                             {"cliente_telefono", "5512345678"}},
                 "Carla Ruiz", "Abono Vale #V-0007 · Carla Ruiz ($tarjeta)", "5512345678"},
        CasoVale{"sin_cuenta_el_vale", QJsonObject{{"metodo_autorizacion", "admin_directo"}},
                 "C. Mostrador", "Abono Vale #V-0007 · C. Mostrador ($tarjeta)", "5599990000"}),
    [](const auto& info) { return std::string(info.param.nombre); });
