// Accepting and rejecting consumer-app orders: one decision wins, money is booked once.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QtCore/QElapsedTimer>

using namespace sqltest;

namespace {

// Calls the SQL functions that accept or reject an order and checks what they leave in the sale,
// its appointment and the cash movements. The helpers insert an order and a register directly
// through the fixture connection, the functions under test then run under a business's claims, and
// venta() and movimientos() read the stored rows back. A decision is possible only while the order
// is still "recibido"; a later one is refused with the message held here. An order therefore
// serves for one successful decision, and refused calls must leave it as it was.
const char* kAtendido = "El pedido ya fue atendido en otro dispositivo.";

using testing_support::be;

// A waiting consumer-app order of the business, scheduled, with its appointment.
QString pedidoEntrante(const NegocioPrueba& n, double total, double costoEnvio = 0) {
    const QString id = BackendFixture::newUuid();
    // $4 fills both subtotal and total, so the delivery cost is stored beside the total and not
    // added to it: 150 with 30 of delivery stays 150. estado_venta is left to the database, and
    // the tests later expect it as "pendiente_pago".
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, id_usuario, tipo_entrega, origen_venta, "
                             "estado_pedido, subtotal, total, costo_envio, agendado_para) "
                             "values ($1, $2, $3, 'agendar', 'b2c', 'recibido', $4, $4, $5, now() + interval '1 day')"),
              {id, n.id, n.uidDueno, total, costoEnvio});
    // Without this row the subquery in venta() would give a null estado_cita. Its date is
    // tomorrow, in line with agendado_para above.
    be().exec(QStringLiteral("insert into citas_agenda (id_venta, id_negocio, fecha_servicio, hora_servicio, "
                             "estado_cita) values ($1, $2, current_date + 1, '10:00', 'pendiente')"),
              {id, n.id});
    return id;
}

// The state of the register is left to the database; a test that needs a closed one updates the
// row afterwards. A business may get several, as each call makes a new id.
QString abrirCaja(const NegocioPrueba& n) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
              {id, n.id, n.uidDueno});
    return id;
}

// The parameters go in the order sale, register, total shown by the device, deposit. Transfer and
// deposit are fixed to true, so a plain payment needs its own statement.
const QString kAceptarAnticipo = QStringLiteral(
    "select fn_aceptar_pedido(p_id_venta := $1, p_id_corte := $2, p_es_transferencia := true, p_total := $3, "
    "p_es_anticipo := true, p_monto_anticipo := $4)");

// The appointment state comes from a scalar subquery, which PostgreSQL rejects if it yields more
// than one row, so a sale read here may have one appointment at most.
QJsonObject venta(const QString& id) {
    return be().queryOne(QStringLiteral("select v.*, (select estado_cita from citas_agenda c where c.id_venta = "
                                        "v.id_venta) as estado_cita from ventas v where id_venta = $1"),
                         {id});
}

// The casts give monto as a floating-point value and id_corte as text, the forms the tests
// compare. Rows come oldest first.
QJsonArray movimientos(const QString& idVenta) {
    return be().query(QStringLiteral("select tipo, monto::float8 as monto, concepto, metodo_pago, id_corte::text "
                                     "from movimientos_caja where id_venta = $1 order by creado_en"),
                      {idVenta});
}

}  // namespace

TEST(PedidosEntrantes, DosDispositivosAceptanALaVezYSoloUnoCobraElAnticipo) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString id = pedidoEntrante(n, 380);
    const ComoToken t = n.token();

    // The first device holds the sale locked in an open transaction.
    be().exec(QStringLiteral("begin"));
    // The third argument true limits the claims to the current transaction, as "set local" does
    // for the role. Both need the begin above and end with the commit, after which be() reads with
    // its own role again.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {t.claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    // Sent through be() and not through t, so that it runs inside the transaction opened above and
    // its row locks last until the commit.
    be().query(kAceptarAnticipo, {id, caja, 400, 120});

    // A second connection is needed because a session never waits for its own locks.
    OtraConexion segundo;
    ASSERT_TRUE(segundo.ok());
    // Several statements travel in one string, which bound parameters do not allow, so the values
    // are quoted by literal(). The three-argument arg() replaces all places in one pass, so a
    // percent sign inside the claims is not taken for a placeholder.
    segundo.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); "
                                  "set local role authenticated; "
                                  "select fn_aceptar_pedido(p_id_venta := %2, p_id_corte := %3, "
                                  "p_es_transferencia := true, p_total := 400, p_es_anticipo := true, "
                                  "p_monto_anticipo := 120); commit;")
                       .arg(literal(t.claims()), literal(id), literal(caja)));
    // Has to be checked before the commit below, which releases the lock and lets the second call
    // go on.
    EXPECT_TRUE(segundo.esperaUnBloqueo()) << "the second acceptance must wait for the first";
    be().exec(QStringLiteral("commit"));

    // The second call resumes after the commit, finds the order already decided and fails. Its
    // answer is compared as a whole, not searched for the message.
    EXPECT_EQ(segundo.esperar(), QString::fromUtf8(kAtendido));
    const QJsonArray movs = movimientos(id);
    // One row means the losing call booked nothing. ASSERT stops the test here, as first() must
    // not be called on an empty array.
    ASSERT_EQ(movs.size(), 1);
    const QJsonObject m = movs.first().toObject();
    EXPECT_EQ(m.value("tipo").toString(), "entrada");
    EXPECT_DOUBLE_EQ(m.value("monto").toDouble(), 120.0);
    EXPECT_EQ(m.value("metodo_pago").toString(), "transferencia");
    EXPECT_EQ(m.value("id_corte").toString(), caja);
    const QJsonObject v = venta(id);
    EXPECT_TRUE(m.value("concepto").toString() == "Anticipo cita #" + QString::number(v.value("folio").toInt()));
    EXPECT_EQ(v.value("estado_pedido").toString(), "en preparación");
    // A deposit of 120 on a sale of 380 leaves it unpaid, although the order is already in
    // preparation and the appointment confirmed.
    EXPECT_EQ(v.value("estado_venta").toString(), "pendiente_pago");
    EXPECT_DOUBLE_EQ(v.value("monto_pagado").toDouble(), 120.0);
    EXPECT_EQ(v.value("metodo_pago").toString(), "transferencia");
    EXPECT_EQ(v.value("estado_cita").toString(), "confirmada");
}

TEST(PedidosEntrantes, TransferenciaPagaElTotalDeLaVentaYElEnvioSaleUnaVezDeLaCaja) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // The numbers tell the sources apart: the sale is 150, sale plus delivery would be 180, and
    // the device sends 160. Only the stored 150 may appear as paid.
    const QString id = pedidoEntrante(n, 150, 30);
    // The total the device shows is not what is paid: the sale's is.
    n.token().query(QStringLiteral("select fn_aceptar_pedido(p_id_venta := $1, p_id_corte := $2, "
                                   "p_es_transferencia := true, p_total := 160)"),
                    {id, caja});
    const QJsonObject v = venta(id);
    EXPECT_EQ(v.value("estado_venta").toString(), "Pagada");
    EXPECT_DOUBLE_EQ(v.value("monto_pagado").toDouble(), 150.0);
    // Had the device's 160 been taken as the money received, the change would be 10.
    EXPECT_DOUBLE_EQ(v.value("cambio").toDouble(), 0.0);
    const QJsonArray movs = movimientos(id);
    // The only movement is the 30 for the courier. The transferred 150 leaves no row of its own,
    // unlike the deposit in the test above.
    ASSERT_EQ(movs.size(), 1);
    EXPECT_EQ(movs.first().toObject().value("concepto").toString(),
              "Pago envío repartidor pedido #" + QString::number(v.value("folio").toInt()));
    EXPECT_DOUBLE_EQ(movs.first().toObject().value("monto").toDouble(), 30.0);
}

TEST(PedidosEntrantes, RechazarCancelaElPedidoYSuCitaPeroNoUnoYaAceptado) {
    const auto n = crearNegocio();
    const QString rechazado = pedidoEntrante(n, 90);
    n.token().query(QStringLiteral("select fn_rechazar_pedido($1, 'Sin repartidor')"), {rechazado});
    QJsonObject v = venta(rechazado);
    EXPECT_EQ(v.value("estado_venta").toString(), "cancelada");
    EXPECT_EQ(v.value("estado_pedido").toString(), "cancelado");
    EXPECT_EQ(v.value("motivo_cancelacion").toString(), "Sin repartidor");
    EXPECT_EQ(v.value("estado_cita").toString(), "cancelada");

    // Accepted on one device, then rejected on another: refused, nothing changes.
    const QString aceptado = pedidoEntrante(n, 90);
    // No register and no transfer are given, so nothing is paid and the sale stays
    // "pendiente_pago" while the order moves on.
    n.token().query(QStringLiteral("select fn_aceptar_pedido(p_id_venta := $1, p_total := 90)"), {aceptado});
    const BackendError e = errorDe([&] {
        n.token().query(QStringLiteral("select fn_rechazar_pedido($1, 'tarde')"), {aceptado});
    });
    // The message is searched for inside what(), so text around it does not matter.
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf8(kAtendido)), -1) << e.what();
    v = venta(aceptado);
    EXPECT_EQ(v.value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(v.value("estado_pedido").toString(), "en preparación");
    EXPECT_EQ(v.value("estado_cita").toString(), "confirmada");

    // A rejected order cannot be accepted afterwards.
    const BackendError e2 = errorDe([&] {
        n.token().query(QStringLiteral("select fn_aceptar_pedido(p_id_venta := $1, p_total := 90)"), {rechazado});
    });
    EXPECT_NE(QString::fromUtf8(e2.what()).indexOf(QString::fromUtf8(kAtendido)), -1) << e2.what();
}

TEST(PedidosEntrantes, AceptacionesRechazadasNoCambianNada) {
    const auto n = crearNegocio();
    const auto otro = crearNegocio(QStringLiteral("Otro negocio"));
    const QString caja = abrirCaja(n);
    // Both registers belong to the same business, so the closed one can be refused only for its
    // state.
    const QString cerrada = abrirCaja(n);
    be().exec(QStringLiteral("update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1"),
              {cerrada});
    const QString cajaAjena = abrirCaja(otro);
    // All cases share this order. That works only because every refusal leaves it "recibido"; a
    // case accepted by mistake would change the error of those after it.
    const QString id = pedidoEntrante(n, 380);
    // P0001 is PostgreSQL's code for an error raised by a function without a code of its own;
    // 22023 stands for an invalid parameter value.
    const QString pos = QStringLiteral("P0001");
    const QString valor = QStringLiteral("22023");

    struct Caso {
        const char* nombre;
        ComoToken token;
        QVariantList params;  // id_venta, id_corte, total, anticipo
        QString codigo;
        const char* mensaje;
    };
    // The foreign sale is tried with the caller's own register, so that only the sale is wrong. In
    // the last case the deposit of 0 also exceeds the total of -1, yet the error has to name
    // p_total.
    const Caso casos[] = {
        {"caja cerrada", n.token(), {id, cerrada, 400, 120}, pos, "La caja ya está cerrada."},
        {"venta de otro negocio", otro.token(), {id, cajaAjena, 400, 120}, pos, "no existe"},
        {"caja de otro negocio", n.token(), {id, cajaAjena, 400, 120}, pos, "no pertenece a este negocio"},
        {"anticipo mayor que el total", n.token(), {id, caja, 400, 400.5}, valor, "no puede ser mayor que el total"},
        {"total negativo", n.token(), {id, caja, -1, 0}, valor, "p_total"},
    };
    for (const Caso& c : casos) {
        const BackendError e = errorDe([&] { c.token.query(kAceptarAnticipo, c.params); });
        EXPECT_EQ(e.code, c.codigo) << c.nombre << ": " << e.what();
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf8(c.mensaje)), -1) << c.nombre << ": " << e.what();
        // Read again after each case, so a partial write is reported under the name of the case
        // that caused it.
        const QJsonObject v = venta(id);
        EXPECT_EQ(v.value("estado_pedido").toString(), "recibido") << c.nombre;
        EXPECT_DOUBLE_EQ(v.value("monto_pagado").toDouble(), 0.0) << c.nombre;
        EXPECT_TRUE(movimientos(id).isEmpty()) << c.nombre;
    }
    // A foreign business cannot reject it either.
    const BackendError e = errorDe([&] { otro.token().query(QStringLiteral("select fn_rechazar_pedido($1)"), {id}); });
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no existe"), -1) << e.what();
    // The foreign call left the sale open instead of cancelling it.
    EXPECT_EQ(venta(id).value("estado_venta").toString(), "pendiente_pago");
}
