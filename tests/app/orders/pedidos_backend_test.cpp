// The orders centre's back-end rules against the local back end: payments on
// account and their boundary, credit sales, repeated and stale confirmations,
// payments found by sale, the vehicle photo, the courier's due and the fleet
// operator of a phoneless profile.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "test_support.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Reads an amount that may arrive as a JSON number or as text, so callers needn't know how a
// numeric column was encoded. A missing or null field gives 0.
double num(const QJsonObject& o, const char* k) {
    const QJsonValue v = o.value(QString::fromLatin1(k));
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The sale as stored, read through the fixture and not through the data source under test. It is a
// snapshot: call it again after each operation.
QJsonObject fila(const QString& idVenta) {
    return BackendFixture::instance().queryOne(u"select * from ventas where id_venta = $1::uuid"_s, {idVenta});
}

// The cash movements tied to a sale, oldest first, so index 0 is the first payment made in a test.
QJsonArray movimientos(const QString& idVenta) {
    return BackendFixture::instance().query(
        u"select tipo, monto, concepto, metodo_pago, id_corte::text from movimientos_caja "
        "where id_venta = $1::uuid order by creado_en"_s,
        {idVenta});
}

// A sale of `total` with `pagado` already paid, unpaid, in `corte`.
QString abierta(CashWorld& w, const QString& corte, double total, double pagado, const QString& metodo = {}) {
    // The sale is created as unpaid, then the update sets what the test needs: the amount already
    // paid and the method. An empty `metodo` is created as "efectivo" and then stored as null, an
    // order with no method chosen yet.
    const QString id = w.venta(corte, total, metodo.isEmpty() ? u"efectivo"_s : metodo, 0, 0, false,
                               u"pendiente_pago"_s);
    BackendFixture::instance().exec(
        u"update ventas set monto_pagado = $2::numeric, metodo_pago = nullif($3, '') where id_venta = $1::uuid"_s,
        {id, pagado, metodo});
    return id;
}

// Calls a database function as the world's signed-in client and waits for it. A refusal comes out
// as an exception, which `error` turns into text.
QJsonValue rpc(CashWorld& w, const QString& fn, const QJsonObject& args) {
    return await(w.online->rpc(fn, args).execute());
}

// Runs `f` and returns the message of what it threw, or an empty string when it went through;
// callers test emptiness to tell acceptance from refusal.
QString error(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A fresh id for one confirmation. Sending the same id again means "the same charge repeated"; a
// new id means a new charge.
QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// D = 300 on a $500 order with $200 paid: an instalment below D − 0.01 stays a
// payment on account; from D − 0.01 on it is the whole balance.
struct AbonoCase {
    double monto;
    bool comoAbono;  // fn_registrar_abono_venta accepts it
};
class LimiteAbono : public ::testing::TestWithParam<AbonoCase> {};

TEST_P(LimiteAbono, SoloDebajoDelSaldoMenosUnCentavo) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    // 500 − 200 leaves the 300 sent below as `p_total_esperado`.
    const QString v = abierta(w, corte, 500, 200);
    const QJsonObject args{{u"p_id_venta"_s, v}, {u"p_monto_recibido"_s, GetParam().monto},
                           {u"p_metodo_pago"_s, u"efectivo"_s}, {u"p_id_corte"_s, corte},
                           {u"p_total_esperado"_s, 300}, {u"p_id_cobro"_s, uuid()}};
    const QString fallo = error([&] { rpc(w, u"fn_registrar_abono_venta"_s, args); });
    EXPECT_EQ(fallo.isEmpty(), GetParam().comoAbono) << fallo.toStdString();
    if (GetParam().comoAbono) {
        // An accepted instalment adds to what was paid but leaves the order open: with 100 the
        // sale goes from 200 to 300 paid and is still "pendiente_pago".
        EXPECT_EQ(fila(v).value(u"estado_venta"_s).toString(), u"pendiente_pago"_s);
        EXPECT_NEAR(num(fila(v), "monto_pagado"), 200 + GetParam().monto, 0.001);
        const QJsonArray m = movimientos(v);
        ASSERT_EQ(m.size(), 1);
        // Only the start of the concept is compared, as the order's number follows it and changes
        // from sale to sale.
        EXPECT_TRUE(m[0].toObject().value(u"concepto"_s).toString().startsWith(u"Abono efectivo · pedido #"_s));
    } else {
        // A refusal must leave no trace in the cash session.
        EXPECT_TRUE(movimientos(v).isEmpty());
    }
}

// The two middle rows stand on either side of the limit, 300 − 0.01 = 299.99: 299.98 is still an
// instalment and 299.99 no longer is.
INSTANTIATE_TEST_SUITE_P(Pedidos, LimiteAbono,
                         ::testing::Values(AbonoCase{100, true}, AbonoCase{299.98, true}, AbonoCase{299.99, false},
                                           AbonoCase{300, false}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar("abono", c.monto); }));

// The counterpart of the instalment limit: the whole balance goes through `fn_cobrar_pedido`,
// which closes the sale.
TEST(PedidosBackend, SaldoCompletoPorCobroConTotalEsperado) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    const QString v = abierta(w, corte, 500, 200);
    const QString id = uuid();
    const QJsonObject args{{u"p_id_venta"_s, v}, {u"p_metodo_pago"_s, u"efectivo"_s}, {u"p_id_corte"_s, corte},
                           {u"p_total_esperado"_s, 300}, {u"p_id_cobro"_s, id}, {u"p_monto_recibido"_s, 300}};
    // After this call nothing is owed, so the second one, still expecting 300, can pass only
    // because its `p_id_cobro` is recognized. It isn't wrapped in `error`, so a refusal would fail
    // the test.
    rpc(w, u"fn_cobrar_pedido"_s, args);
    rpc(w, u"fn_cobrar_pedido"_s, args);  // a double tap: the same confirmation charges once
    EXPECT_EQ(fila(v).value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(num(fila(v), "monto_pagado"), 500);
    ASSERT_EQ(movimientos(v).size(), 1);

    // Another device charged meanwhile: a stale amount is refused.
    const QString otra = abierta(w, corte, 500, 200);
    // The real balance drops to 500 − 300 = 200 while the call below still expects 300.
    BackendFixture::instance().exec(u"update ventas set monto_pagado = 300 where id_venta = $1::uuid"_s, {otra});
    const QString fallo = error([&] {
        // A new id is needed here: a known one would be taken for a repeat and never reach the
        // comparison of amounts.
        rpc(w, u"fn_cobrar_pedido"_s,
            {{u"p_id_venta"_s, otra}, {u"p_metodo_pago"_s, u"efectivo"_s}, {u"p_id_corte"_s, corte},
             {u"p_total_esperado"_s, 300}, {u"p_id_cobro"_s, uuid()}});
    });
    EXPECT_TRUE(fallo.contains(u"El total a cobrar cambió; vuelve a abrir el cobro."_s)) << fallo.toStdString();
    EXPECT_EQ(fila(otra).value(u"estado_venta"_s).toString(), u"pendiente_pago"_s);
}

TEST(PedidosBackend, VentaACreditoSeAbonaSinPerderCredito) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    // A credit sale of 300 with nothing paid.
    const QString v = abierta(w, corte, 300, 0, u"credito"_s);
    // The instalment path refuses it: it would overwrite "credito".
    const QString fallo = error([&] {
        rpc(w, u"fn_registrar_abono_venta"_s,
            {{u"p_id_venta"_s, v}, {u"p_monto_recibido"_s, 100}, {u"p_metodo_pago"_s, u"efectivo"_s},
             {u"p_id_corte"_s, corte}});
    });
    EXPECT_FALSE(fallo.isEmpty());
    EXPECT_EQ(fila(v).value(u"metodo_pago"_s).toString(), u"credito"_s);

    VentasRemoteDataSource remote(*w.online);
    const QString id = uuid();
    // False means that a balance remains; true, further down, that the sale is settled. The
    // repeated call gives the same answer without charging again, so 100 is paid and not 200.
    EXPECT_FALSE(await(remote.registrarAbonoCreditoVenta(v, 100, MetodoPago::efectivo, corte, id)));
    EXPECT_FALSE(await(remote.registrarAbonoCreditoVenta(v, 100, MetodoPago::efectivo, corte, id)));  // repeated
    QJsonObject f = fila(v);
    EXPECT_EQ(f.value(u"metodo_pago"_s).toString(), u"credito"_s);
    // A credit sale reads "Pagada" with 200 still due, so its balance has to be taken from
    // `monto_pagado` and not from its state.
    EXPECT_EQ(f.value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_DOUBLE_EQ(num(f, "monto_pagado"), 100);
    // 0.02 over the balance is refused; the exact balance settles it.
    EXPECT_FALSE(error([&] { await(remote.registrarAbonoCreditoVenta(v, 200.02, MetodoPago::efectivo, corte, uuid())); })
                     .isEmpty());
    // 200 is due, and one cent more is still accepted. The extra cent is neither kept as paid nor
    // given as change: `monto_pagado` stops at 300 and `cambio` is 0.
    EXPECT_TRUE(await(remote.registrarAbonoCreditoVenta(v, 200.01, MetodoPago::tarjeta, corte, uuid())));
    f = fila(v);
    EXPECT_DOUBLE_EQ(num(f, "monto_pagado"), 300);
    EXPECT_DOUBLE_EQ(num(f, "cambio"), 0);
    const QJsonArray m = movimientos(v);
    // Three accepted calls but two movements, since the repeated one books nothing. The concept
    // tells a partial payment ("Abono a ticket") from the one that settles ("Cobro ticket"), and
    // the second movement keeps its own method, card.
    ASSERT_EQ(m.size(), 2);
    // Converted to an integer so that the folio is written without decimals, as it appears in the
    // concept.
    const QString folio = QString::number(qint64(num(f, "folio")));
    EXPECT_EQ(m[0].toObject().value(u"concepto"_s).toString(), u"Abono a ticket a crédito #"_s + folio + u" (Cliente)"_s);
    EXPECT_EQ(m[1].toObject().value(u"concepto"_s).toString(), u"Cobro ticket a crédito #"_s + folio + u" (Cliente)"_s);
    EXPECT_EQ(m[1].toObject().value(u"metodo_pago"_s).toString(), u"tarjeta"_s);
}

// Payments must be found by the sale's id. "12" is the beginning of "123", so a search by folio
// text could give one order the payments of the other.
TEST(PedidosBackend, AbonosPorVentaNoConfundenFolios) {
    CashWorld w;
    const QString anterior = w.corte(w.uid, 0, u"cerrada"_s);
    const QString corte = w.corte(w.uid);
    const QString a = abierta(w, corte, 500, 0);
    const QString b = abierta(w, corte, 500, 0);
    // Folio 12 and folio 123 of the same business.
    BackendFixture::instance().exec(u"update ventas set folio = 12 where id_venta = $1::uuid"_s, {a});
    BackendFixture::instance().exec(u"update ventas set folio = 123 where id_venta = $1::uuid"_s, {b});
    // This payment belongs to a closed session, yet it has to show up for its order: the search
    // isn't limited to the current `corte`.
    w.movimiento(anterior, u"entrada"_s, 50, u"efectivo"_s, {}, a);  // an earlier session's instalment
    w.movimiento(corte, u"entrada"_s, 70, u"efectivo"_s, {}, b);
    VentasRemoteDataSource remote(*w.online);
    const QList<MovimientoCaja> deA = await(remote.getAbonosPorVenta(w.negocio, a));
    ASSERT_EQ(deA.size(), 1);
    EXPECT_DOUBLE_EQ(deA[0].monto, 50);
    EXPECT_EQ(await(remote.getAbonosPorVenta(w.negocio, b)).size(), 1);
}

TEST(PedidosBackend, FotoTotalPosDevolucionYOperador) {
    CashWorld w;
    const QString corte = w.corte(w.uid);
    const QString v = abierta(w, corte, 250, 0);
    auto& be = BackendFixture::instance();
    // The snapshot starts with a model and no photo, so the check below can tell merging from
    // replacing. The delivery cost gives the expected courier amount: 250 − 20 = 230.
    be.exec(u"update ventas set tipo_entrega = 'domicilio', costo_envio = 20, "
            "vehiculo_snapshot = '{\"marca_modelo\": \"Versa\"}'::jsonb where id_venta = $1::uuid"_s,
            {v});
    VentasRemoteDataSource remote(*w.online);
    // Saving the photo must add `foto_url` and leave the other keys of the snapshot as they were.
    await(remote.guardarFotoVehiculo(v, u"https://cdn.example/veh_1.jpg"_s));
    const QJsonObject snap = fila(v).value(u"vehiculo_snapshot"_s).toObject();
    EXPECT_EQ(snap.value(u"foto_url"_s).toString(), u"https://cdn.example/veh_1.jpg"_s);
    EXPECT_EQ(snap.value(u"marca_modelo"_s).toString(), u"Versa"_s);

    // What the courier pays for a cash delivery is what the cash charge books.
    EXPECT_DOUBLE_EQ(await(remote.obtenerTotalPos(v)), 230);

    // The courier reported that the customer did not come out: the return can be confirmed.
    be.exec(u"update ventas set reporte_repartidor = 'cliente_no_salio' where id_venta = $1::uuid"_s, {v});
    // The report set just above is the state this confirmation starts from. One call changes both
    // columns: the report becomes "devolucion_confirmada" and the sale "cancelada".
    await(remote.confirmarDevolucionPedido(v));
    EXPECT_EQ(fila(v).value(u"reporte_repartidor"_s).toString(), u"devolucion_confirmada"_s);
    EXPECT_EQ(fila(v).value(u"estado_venta"_s).toString(), u"cancelada"_s);

    // A profile without phone matches no operator, not even one without phone.
    const QString flota = BackendFixture::newUuid();
    be.exec(u"insert into flotillas(id, nombre) values ($1::uuid, 'Flota')"_s, {flota});
    be.exec(u"insert into operadores_flotilla(id_flotilla, nombre, telefono) values ($1::uuid, 'Sin tel', '')"_s,
            {flota});
    // The operator just inserted has an empty phone. If empty phones were compared as equal, this
    // profile would be given a fleet that isn't its own.
    EXPECT_TRUE(rpc(w, u"fn_operador_flotilla_actual"_s, {}).isNull());
    // Ten digits: "55" and the last eight of the clock in milliseconds, padded with zeros, so 1234
    // would give 5500001234. A number that changes between runs is unlikely to match an operator
    // inserted earlier.
    const QString telefono = u"55"_s + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000).rightJustified(8, u'0');
    be.exec(u"update profiles set telefono = $2 where id = $1"_s, {w.uid, telefono});
    be.exec(u"insert into operadores_flotilla(id_flotilla, nombre, telefono) values ($1::uuid, 'Beto', $2)"_s,
            {flota, telefono});
    // Now that profile and operator share a phone, the same call finds "Beto" and his fleet; the
    // operator without phone is still there and isn't chosen.
    const QJsonObject op = rpc(w, u"fn_operador_flotilla_actual"_s, {}).toObject();
    EXPECT_EQ(op.value(u"id_flotilla"_s).toString(), flota);
    EXPECT_EQ(op.value(u"nombre"_s).toString(), u"Beto"_s);
}

}  // namespace

namespace {

// An appointment moves with its agenda entry in one call; a full slot moves
// neither, and another business's order is refused.
TEST(PedidosBackend, ReprogramarCitaMueveAgendaYPedidoJuntos) {
    // The new times below are built as local time while the query reads them in Mexico City. Both
    // must be the same zone, or the expected hours would shift with the machine.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    CashWorld w;
    auto& be = BackendFixture::instance();
    const QString corte = w.corte(w.uid);
    const QString v = abierta(w, corte, 300, 0);
    const QString ocupa = abierta(w, corte, 300, 0);
    // One appointment per 30-minute slot, so a single existing entry is enough to fill it.
    be.exec(u"update negocios set capacidad_simultanea_reserva = 1, intervalo_reserva_minutos = 30 where id = $1::uuid"_s,
            {w.negocio});
    be.exec(u"update ventas set tipo_entrega = 'agendar', agendado_para = '2030-03-07 10:00-06' where id_venta = $1::uuid"_s,
            {v});
    // `v` holds the 7th at 10:00 and `ocupa` the 8th at 12:00. `ocupa` gets just its agenda entry
    // and no `agendado_para`, so what fills the slot is the agenda.
    be.exec(u"insert into citas_agenda (id_venta, id_negocio, fecha_servicio, hora_servicio) values "
            "($1::uuid, $3::uuid, '2030-03-07', '10:00'), ($2::uuid, $3::uuid, '2030-03-08', '12:00')"_s,
            {v, ocupa, w.negocio});
    VentasRemoteDataSource remote(*w.online);
    // Reads both sides of the appointment in one row, afresh on each call. The agenda's text
    // carries seconds and the sale's stops at minutes, hence the two formats compared below.
    auto cita = [&] {
        return be.queryOne(u"select c.fecha_servicio::text || ' ' || c.hora_servicio::text as agenda, "
                           "to_char(v.agendado_para at time zone 'America/Mexico_City', 'YYYY-MM-DD HH24:MI') as venta "
                           "from citas_agenda c join ventas v using (id_venta) where c.id_venta = $1::uuid"_s,
                           {v});
    };
    // 12:10 on the 8th falls in the taken 12:00 slot: refused, both rows as they were.
    const QString lleno = error([&] {
        // The 12:00 slot runs to 12:30, so 12:10 lands in it although no entry starts at that
        // minute.
        await(remote.reprogramarCita(v, QDateTime(QDate(2030, 3, 8), QTime(12, 10), Qt::LocalTime)));
    });
    EXPECT_TRUE(lleno.contains(u"CAPACIDAD_AGOTADA"_s)) << lleno.toStdString();
    EXPECT_EQ(cita().value(u"agenda"_s).toString(), u"2030-03-07 10:00:00"_s);
    EXPECT_EQ(cita().value(u"venta"_s).toString(), u"2030-03-07 10:00"_s);

    // The same day at a free hour: the day itself isn't blocked, and both rows must now show
    // 09:30.
    await(remote.reprogramarCita(v, QDateTime(QDate(2030, 3, 8), QTime(9, 30), Qt::LocalTime)));
    EXPECT_EQ(cita().value(u"agenda"_s).toString(), u"2030-03-08 09:30:00"_s);
    EXPECT_EQ(cita().value(u"venta"_s).toString(), u"2030-03-08 09:30"_s);

    // An order of another business is not this caller's to move.
    CashWorld otro;
    // This order belongs to a second world, while `remote` still acts for the first one.
    const QString ajena = abierta(otro, otro.corte(otro.uid), 100, 0);
    EXPECT_FALSE(error([&] {
                     await(remote.reprogramarCita(ajena, QDateTime(QDate(2030, 3, 9), QTime(9, 0), Qt::LocalTime)));
                 }).isEmpty());
    // The order never had a date, so a null here shows that the refused call wrote nothing.
    EXPECT_TRUE(fila(ajena).value(u"agendado_para"_s).isNull());
}

}  // namespace
