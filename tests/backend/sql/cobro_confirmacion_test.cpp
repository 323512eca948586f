// The charge functions: one transaction per confirmation, the amount due taken from
// the rows, the session's movements booked with the charge, a repeat applied once.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

#include <functional>

using namespace sqltest;

namespace {

using testing_support::be;

struct Linea {
    QString id;
    double cantidad;
    double precio;
};

// The defaults let a test name just the fields it cares about with designated initialisers, which
// must follow the order of declaration. The total is not a field: crearVenta() derives it. When
// lines are given, the caller keeps their sum equal to the subtotal, such as 20 + 30 for 50.
struct Pedido {
    double subtotal = 0;
    double costoEnvio = 0;
    double propina = 0;
    QString tipoEntrega = QStringLiteral("local");
    QVariant idMesa;
    QVariant idCliente;
    QList<Linea> lineas;
};

// An unpaid order through the sale road; lines default to one line of the subtotal.
QString crearVenta(const NegocioPrueba& n, Pedido p) {
    // The order parameter is taken by value, so the default line added below does not reach the
    // caller's object; several tests create more than one sale from the same Pedido.
    const QString id = BackendFixture::newUuid();
    // A subtotal of 100 without lines becomes one line of quantity 1 at 100, so that the sale has
    // a line to be marked as paid.
    if (p.lineas.isEmpty()) p.lineas.append({BackendFixture::newUuid(), 1, p.subtotal});
    QJsonArray detalles;
    for (const Linea& l : p.lineas)
        detalles.append(QJsonObject{{"id_detalle", l.id}, {"cantidad", l.cantidad},
                                    {"precio_unitario", l.precio}, {"subtotal", l.cantidad * l.precio}});
    // The sum of goods, delivery and tip: 250 + 50 + 0 gives the 300 that the delivery tests use
    // as the total.
    const double total = p.subtotal + p.costoEnvio + p.propina;
    n.token().queryOne(
        QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_subtotal := $3::numeric, "
                       "p_costo_envio := $4::numeric, p_total := $5::numeric, p_tipo_entrega := $6, p_id_mesa := $7, "
                       "p_id_cliente := $8, p_propina := $9::numeric, p_detalles := $10)"),
        {id, n.id, p.subtotal, p.costoEnvio, total, p.tipoEntrega, p.idMesa, p.idCliente, p.propina, detalles});
    return id;
}

// The register is inserted directly, which lets a test start with one that is already closed. The
// closing date is filled in for 'cerrada' and stays null for another state.
QString abrirCaja(const NegocioPrueba& n, const QString& estado = QStringLiteral("abierta")) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, estado, fecha_cierre) values ($1, $2, $3, "
                             "case when $3 = 'cerrada' then now() end)"),
              {id, n.id, estado});
    return id;
}

// No status is given, so the table starts with the column's default; the tests expect it to turn
// to "ocupada" through a sale and not through this helper.
QString crearMesa(const NegocioPrueba& n, const QString& nombre) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into mesas (id_mesa, id_negocio, nombre_mesa) values ($1, $2, $3)"), {id, n.id, nombre});
    return id;
}

// The code doubles as the coupon's name. With "porcentaje" the value is a percentage of the
// subtotal, with "monto" a fixed amount: 10 takes 20 off a sale of 200, and 30 takes 30 off a sale
// of 100. The maximum stock is the number of charges that may use it.
QString crearCupon(const NegocioPrueba& n, const QString& codigo, double valor, int stockMaximo,
                   double compraMinima = 0, const QString& tipo = QStringLiteral("porcentaje")) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, "
                             "stock_maximo, compra_minima) values ($1, $2, $3, $3, $4, $5::numeric, $6::int, $7::numeric)"),
              {id, n.id, codigo, tipo, valor, stockMaximo, compraMinima});
    return id;
}

// Reads the stored row and not the answer of a charge, so a test can tell what was written from
// what was reported. The amounts are cast to float8 to be compared as doubles.
QJsonObject venta(const QString& id) {
    return be().queryOne(QStringLiteral("select estado_venta, total::float8 as total, subtotal::float8 as subtotal, "
                                        "monto_pagado::float8 as monto_pagado, descuento::float8 as descuento, "
                                        "metodo_pago, es_cuenta_dividida, id_cupon, cambio::float8 as cambio "
                                        "from ventas where id_venta = $1"),
                         {id});
}

QString estatusMesa(const QString& id) {
    return be().queryOne(QStringLiteral("select estatus from mesas where id_mesa = $1"), {id}).value("estatus").toString();
}

// "concepto|tipo|monto" of the sale's movements, in writing order.
QStringList movimientos(const QString& idVenta) {
    QStringList out;
    for (const auto& r : be().query(QStringLiteral("select concepto, tipo, monto::float8 as monto from movimientos_caja "
                                                   "where id_venta = $1 order by creado_en"),
                                    {idVenta})) {
        const QJsonObject o = r.toObject();
        // QString::number() writes up to six significant digits without trailing zeros, so 50.0
        // becomes "50" and 500.01 stays "500.01". The expected texts in the tests have to use that
        // form.
        out << QStringLiteral("%1|%2|%3").arg(o.value("concepto").toString(), o.value("tipo").toString(),
                                              QString::number(o.value("monto").toDouble()));
    }
    return out;
}

// The folio is not among the values passed when the sale is created, so the tests read it back to
// build the expected movement texts.
QString folio(const QString& idVenta) {
    return be().queryOne(QStringLiteral("select folio::text as f from ventas where id_venta = $1"), {idVenta})
        .value("f").toString();
}

// The arguments of one charge. A QVariant left alone is sent as null, so a test states just what
// matters to it, and a charge can be kept in a variable and sent again unchanged.
struct Cobrar {
    QString idVenta;
    QString metodo = QStringLiteral("efectivo");
    QVariant recibido;
    QVariant idCorte;
    QVariant idCupon;
    // The amount the cashier was shown. When given, it must agree with the amount worked out from
    // the rows: a sale of 100 is refused with 100.02 here. Several tests leave it null and their
    // charges go through without the comparison.
    QVariant esperado;
    // Identifies one confirmation and not one sale: sending it again returns the first answer,
    // while another sale cannot use it.
    QVariant idCobro;
    QVariant adicionales;  // "{id,id}"
    QVariant precios;      // QJsonObject
};

// The arguments are passed by name, so the binding order here has to match the $ numbers in this
// text and not the order in the function's signature. A refusal surfaces as an error, which the
// tests catch through mensaje().
QJsonObject cobrar(const NegocioPrueba& n, const Cobrar& c) {
    return n.token()
        .queryOne(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := $2, "
                                 "p_monto_recibido := $3::numeric, p_id_corte := $4, p_id_cupon := $5, "
                                 "p_total_esperado := $6::numeric, p_id_cobro := $7::uuid, "
                                 "p_ids_ventas_adicionales := $8::uuid[], p_precios := $9::jsonb) as r"),
                  {c.idVenta, c.metodo, c.recibido, c.idCorte, c.idCupon, c.esperado, c.idCobro, c.adicionales,
                   c.precios})
        .value("r").toObject();
}

// The checkout's partial payment. It passes no p_origen, which leaves the function on its default
// road; abonarServicio() below names its origin, and the two differ in concept text, in whether
// they may settle the sale and in how they treat the delivery fee.
QJsonObject abonar(const NegocioPrueba& n, const QString& id, const QString& metodo, double monto,
                   const QVariant& corte, const QVariant& esperado = {}) {
    return n.token()
        .queryOne(QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := $2::numeric, "
                                 "p_metodo_pago := $3, p_id_corte := $4, p_total_esperado := $5::numeric) as r"),
                  {id, monto, metodo, corte, esperado})
        .value("r").toObject();
}

// Runs the call and returns the text of its error, decoded as UTF-8 because the expected messages
// contain accents. The tests then look for a fragment of it, so the wording around that fragment
// may vary.
QString mensaje(const std::function<void()>& f) { return QString::fromUtf8(errorDe(f).what()); }

// The orders center's payment on account.
QJsonObject abonarServicio(const NegocioPrueba& n, const QString& id, const QString& metodo, double monto,
                           const QVariant& corte, const QVariant& esperado = {}, const QVariant& idCobro = {},
                           const QString& origen = QStringLiteral("servicio")) {
    // Besides the origin, this one can carry a confirmation id, which the test of repeated
    // payments relies on.
    return n.token()
        .queryOne(QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := $2::numeric, "
                                 "p_metodo_pago := $3, p_id_corte := $4, p_total_esperado := $5::numeric, "
                                 "p_id_cobro := $6::uuid, p_origen := $7) as r"),
                  {id, monto, metodo, corte, esperado, idCobro, origen})
        .value("r").toObject();
}

}  // namespace

// A table of calls that must be refused, each run on its own new sale of 100. After the message,
// the row and the movements are read again, so a refusal that had already written something would
// show up.
TEST(CobroConfirmacion, EachRefusalLeavesTheSaleAsItWas) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString cerrada = abrirCaja(n, QStringLiteral("cerrada"));
    // Requires a purchase of 500, which the sales of 100 in this test do not reach.
    const QString cupon = crearCupon(n, QStringLiteral("MIN500"), 10, 5, 500);
    const QString vencido = crearCupon(n, QStringLiteral("VIEJO"), 10, 5);
    // The helper has no parameter for the expiry, so the coupon is created usable and then moved
    // one day into the past.
    be().exec(QStringLiteral("update cupones set fecha_limite = now() - interval '1 day' where id_cupon = $1"), {vencido});
    // A sale that is already paid, to be slipped into a joint charge next to an unpaid one.
    const QString pagada = crearVenta(n, {.subtotal = 10});
    cobrar(n, {.idVenta = pagada, .idCorte = caja});

    // The call receives the sale id as a parameter because the loop creates a new sale for each
    // case. The name is added to each assertion's message to tell which row of the table failed.
    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> llamada;
        const char* texto;
    };
    // The amounts sit close to the limits of a sale of 100. Cash of 99.99 is one cent short; a
    // partial payment of 99.995 is below the balance but so near to it that it must go through the
    // full charge; 150 is over it.
    const QList<Caso> casos{
        {"total distinto del mostrado",
         [&](const QString& v) { cobrar(n, {.idVenta = v, .idCorte = caja, .esperado = 100.02}); },
         "El total a cobrar cambió; vuelve a abrir el cobro."},
        {"efectivo corto por un centavo",
         [&](const QString& v) { cobrar(n, {.idVenta = v, .recibido = 99.99, .idCorte = caja}); },
         "El monto recibido es menor al total."},
        {"abono de cero", [&](const QString& v) { abonar(n, v, QStringLiteral("efectivo"), 0, caja); },
         "El abono debe ser mayor a cero"},
        {"abono dentro del umbral", [&](const QString& v) { abonar(n, v, QStringLiteral("efectivo"), 99.995, caja); },
         "menor al saldo pendiente"},
        {"abono mayor al saldo", [&](const QString& v) { abonar(n, v, QStringLiteral("tarjeta"), 150, caja); },
         "menor al saldo pendiente"},
        {"cobro completo a crédito",
         [&](const QString& v) { cobrar(n, {.idVenta = v, .metodo = QStringLiteral("credito"), .idCorte = caja}); },
         "se manda a crédito, no se cobra ni se abona"},
        {"abono a crédito", [&](const QString& v) { abonar(n, v, QStringLiteral("credito"), 50, caja); },
         "se manda a crédito, no se cobra ni se abona"},
        {"caja cerrada", [&](const QString& v) { cobrar(n, {.idVenta = v, .idCorte = cerrada}); },
         "La caja ya está cerrada."},
        {"cupón con compra mínima",
         [&](const QString& v) { cobrar(n, {.idVenta = v, .idCorte = caja, .idCupon = cupon}); },
         "Compra mínima requerida: $500"},
        {"cupón vencido", [&](const QString& v) { cobrar(n, {.idVenta = v, .idCorte = caja, .idCupon = vencido}); },
         "El cupón ha expirado o está inactivo"},
        {"venta ya pagada en un cobro conjunto",
         [&](const QString& v) {
             // The braces form a PostgreSQL array literal with one id. The main sale could be
             // charged alone, so this case checks that one bad companion stops the whole charge.
             cobrar(n, {.idVenta = v, .idCorte = caja, .adicionales = QStringLiteral("{%1}").arg(pagada)});
         },
         "no está en pendiente_pago"},
    };
    for (const Caso& c : casos) {
        const QString v = crearVenta(n, {.subtotal = 100});
        const QString texto = mensaje([&] { c.llamada(v); });
        EXPECT_NE(texto.indexOf(QString::fromUtf8(c.texto)), -1) << c.nombre << ": " << texto.toStdString();
        const QJsonObject fila = venta(v);
        EXPECT_EQ(fila.value("estado_venta").toString(), "pendiente_pago") << c.nombre;
        EXPECT_EQ(fila.value("monto_pagado").toDouble(), 0) << c.nombre;
        EXPECT_TRUE(movimientos(v).isEmpty()) << c.nombre;
    }
    // The coupon under its minimum was refused without using up one of its five uses.
    EXPECT_EQ(be().queryOne(QStringLiteral("select stock_usado from cupones where id_cupon = $1"), {cupon})
                  .value("stock_usado").toInt(), 0);
}

TEST(CobroConfirmacion, SameConfirmationTwiceChargesOnceAndAnswersTheSame) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString cupon = crearCupon(n, QStringLiteral("DIEZ"), 10, 5);
    // Partly paid, so the charge books its remaining-balance entry.
    const QString v = crearVenta(n, {.subtotal = 200});
    // This leaves 150 owing before the coupon, and makes the charge that follows a
    // remaining-balance one.
    abonar(n, v, QStringLiteral("efectivo"), 50, caja);
    const QString idCobro = BackendFixture::newUuid();
    // The coupon takes 10 % of 200, which is 20, so the total is 180; less the 50 already paid,
    // 130 is due. The 200 received then give 70 in change.
    const Cobrar c{.idVenta = v, .recibido = 200, .idCorte = caja, .idCupon = cupon, .esperado = 130, .idCobro = idCobro};
    const QJsonObject primera = cobrar(n, c);
    const QJsonObject segunda = cobrar(n, c);  // the replay of a queued charge, or a retry after a lost answer
    // The whole answers are compared. If the second call were treated as a new charge, it would be
    // refused, because the sale is already paid.
    EXPECT_EQ(primera, segunda);
    EXPECT_DOUBLE_EQ(primera.value("cambio").toDouble(), 70);
    EXPECT_DOUBLE_EQ(primera.value("descuento").toDouble(), 20);
    EXPECT_EQ(primera.value("estado_venta").toString(), "Pagada");
    const QJsonObject fila = venta(v);
    EXPECT_DOUBLE_EQ(fila.value("total").toDouble(), 180);
    // The 50 and the 130 add up to the discounted total; the change handed back is not counted as
    // paid.
    EXPECT_DOUBLE_EQ(fila.value("monto_pagado").toDouble(), 180);
    EXPECT_DOUBLE_EQ(fila.value("descuento").toDouble(), 20);
    EXPECT_TRUE(fila.value("es_cuenta_dividida").toBool());
    const QString f = folio(v);
    // Exactly two entries, although the charge was sent twice. The second books the 130 due and
    // not the 200 received.
    EXPECT_EQ(movimientos(v), (QStringList{QStringLiteral("Abono efectivo · pedido #%1|entrada|50").arg(f),
                                           QStringLiteral("Cobro de saldo restante (efectivo) · pedido #%1|entrada|130").arg(f)}));
    EXPECT_EQ(be().queryOne(QStringLiteral("select stock_usado from cupones where id_cupon = $1"), {cupon})
                  .value("stock_usado").toInt(), 1);

    // The same confirmation id cannot pay another sale; a new id on a paid sale is refused.
    const QString otra = crearVenta(n, {.subtotal = 10});
    EXPECT_NE(mensaje([&] { cobrar(n, {.idVenta = otra, .idCorte = caja, .idCobro = idCobro}); }).indexOf("otra venta"), -1);
    // The reverse case: the id is new but the sale is settled, so the id does not match a kept
    // answer and the state of the sale decides.
    EXPECT_NE(mensaje([&] { cobrar(n, {.idVenta = v, .idCorte = caja, .idCobro = BackendFixture::newUuid()}); })
                  .indexOf("no está en pendiente_pago"), -1);
    // The kept answer is visible to its own business only.
    EXPECT_EQ(n.token().query(QStringLiteral("select id_cobro from cobros where id_cobro = $1"), {idCobro}).size(), 1);
    // The other business gets an empty result and not an error, as when rows are filtered out by a
    // row policy.
    const auto ajeno = crearNegocio();
    EXPECT_EQ(ajeno.token().query(QStringLiteral("select id_cobro from cobros where id_cobro = $1"), {idCobro}).size(), 0);
}

TEST(CobroConfirmacion, CouponUsedUpMeanwhileIsRefused) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // A fixed amount of 30 with a single use, so each of the two sales of 100 shows 70 to pay
    // until one of them is charged.
    const QString cupon = crearCupon(n, QStringLiteral("UNAVEZ"), 30, 1, 0, QStringLiteral("monto"));
    const QString a = crearVenta(n, {.subtotal = 100});
    const QString b = crearVenta(n, {.subtotal = 100});
    // Both cashiers saw 70 to pay; the first charge takes the last use.
    cobrar(n, {.idVenta = a, .idCorte = caja, .idCupon = cupon, .esperado = 70});
    // The expected amount still matches what the cashier saw, yet the message must name the limit
    // of uses and not a changed total, so that the cashier learns the real reason.
    EXPECT_NE(mensaje([&] { cobrar(n, {.idVenta = b, .idCorte = caja, .idCupon = cupon, .esperado = 70}); })
                  .indexOf("límite de usos"), -1);
    // The sale stays open and can still be charged without the coupon.
    EXPECT_EQ(venta(b).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(be().queryOne(QStringLiteral("select stock_usado from cupones where id_cupon = $1"), {cupon})
                  .value("stock_usado").toInt(), 1);
}

// Each function must answer as if the sale were not there, instead of saying that it belongs to
// somebody else. The register is a valid open one of the calling business, so it gives no other
// reason to refuse.
TEST(CobroConfirmacion, AnotherBusinessSaleDoesNotExistForEveryChargeFunction) {
    const auto a = crearNegocio();
    const auto b = crearNegocio();
    const QString v = crearVenta(a, {.subtotal = 50});
    const QString cajaB = abrirCaja(b);
    // The four texts take the sale as $1 and the register as $2, which lets one loop run them with
    // the same arguments.
    const QStringList llamadas{
        QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', p_id_corte := $2)"),
        QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, p_ids_detalle := array[gen_random_uuid()], "
                       "p_metodo_pago := 'efectivo', p_id_corte := $2)"),
        QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := 10, p_id_corte := $2)"),
        QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_id_corte := $2)")};
    for (const QString& sql : llamadas)
        EXPECT_NE(mensaje([&] { b.token().query(sql, {v, cajaB}); }).indexOf("no existe"), -1) << sql.toStdString();
    // Nor can a sale of one business be slipped into another's joint charge.
    const QString propia = crearVenta(b, {.subtotal = 10});
    // The main sale is the caller's own and could be paid alone; the foreign id among the
    // additional ones must stop the whole charge, and the two checks below find both sales unpaid.
    EXPECT_NE(mensaje([&] { cobrar(b, {.idVenta = propia, .idCorte = cajaB, .adicionales = "{" + v + "}"}); })
                  .indexOf("no existe"), -1);
    EXPECT_EQ(venta(v).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(venta(propia).value("estado_venta").toString(), "pendiente_pago");
}

// Two sales on two tables, one of them partly paid, so that a charge which used totals instead of
// balances would give the wrong sum.
TEST(CobroConfirmacion, JointChargePaysEachSaleItsOwnDueAndFreesBothTables) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString m1 = crearMesa(n, "M1"), m2 = crearMesa(n, "M2");
    const QString principal = crearVenta(n, {.subtotal = 100, .idMesa = m1});
    const QString otra = crearVenta(n, {.subtotal = 80, .idMesa = m2});
    abonar(n, otra, QStringLiteral("efectivo"), 30, caja);  // owes 50 now
    EXPECT_EQ(estatusMesa(m1), "ocupada");
    // The amount due is 100 for the main sale plus the 50 still owed by the other, 150 in all; 200
    // received leave 50 in change.
    const QJsonObject r = cobrar(n, {.idVenta = principal, .recibido = 200, .idCorte = caja, .esperado = 150,
                                     .adicionales = "{" + otra + "}"});
    EXPECT_DOUBLE_EQ(r.value("cambio").toDouble(), 50);
    EXPECT_TRUE(r.value("mesa_liberada").toBool());
    // The answer also reports on the sales one by one, and each must be paid and have its table
    // freed, since the two sit at different tables.
    for (const auto& s : r.value("ventas").toArray()) {
        EXPECT_EQ(s.toObject().value("estado_venta").toString(), "Pagada");
        EXPECT_TRUE(s.toObject().value("mesa_liberada").toBool());
    }
    EXPECT_DOUBLE_EQ(venta(principal).value("monto_pagado").toDouble(), 100);
    // The 30 paid earlier plus the 50 of this charge: the money is shared out by what each sale
    // owed.
    EXPECT_DOUBLE_EQ(venta(otra).value("monto_pagado").toDouble(), 80);
    EXPECT_EQ(estatusMesa(m1), "libre");
    EXPECT_EQ(estatusMesa(m2), "libre");
}

// Two things are followed at once: a sale paid line by line after a partial payment, and a table
// that must not be freed while a second order on it is open.
TEST(CobroConfirmacion, TableStaysTakenWhileAnotherOrderOnItIsUnpaid) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString m = crearMesa(n, "M1");
    const QString l1 = BackendFixture::newUuid(), l2 = BackendFixture::newUuid();
    // The lines of 20 and 30 add up to the subtotal, so that charging both would exceed the
    // balance once something has been paid on account.
    const QString v = crearVenta(n, {.subtotal = 50, .idMesa = m, .lineas = {{l1, 1, 20}, {l2, 1, 30}}});
    const QString vecina = crearVenta(n, {.subtotal = 10, .idMesa = m});
    // Charges one line by card and states the amount that the cashier would have been shown for
    // it. The braces make the single id an array literal.
    const auto seleccion = [&](const QString& linea, double esperado) {
        return n.token()
            .queryOne(QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, p_ids_detalle := $2::uuid[], "
                                     "p_metodo_pago := 'tarjeta', p_id_corte := $3, p_total_esperado := $4::numeric) as r"),
                      {v, "{" + linea + "}", caja, esperado})
            .value("r").toObject();
    };
    // The sale now owes 45. The first line takes its full 20, which leaves 25 for a line priced at
    // 30.
    abonar(n, v, QStringLiteral("efectivo"), 5, caja);
    EXPECT_EQ(seleccion(l1, 20).value("estado_venta").toString(), "pendiente_pago");
    // The last lines pay what the sale still owes, never more; the other order keeps the table.
    const QJsonObject r = seleccion(l2, 25);
    // The second line settles the sale with 25, five less than its price, because the earlier 5
    // already counts towards the total.
    EXPECT_EQ(r.value("estado_venta").toString(), "Pagada");
    // The sale itself is paid, but the neighbouring order of 10 is still open, so the answer must
    // not announce a free table.
    EXPECT_FALSE(r.value("mesa_liberada").toBool());
    EXPECT_EQ(estatusMesa(m), "ocupada");
    // A partly paid sale charged by lines books the split entry only, never a remaining-balance one.
    const QString f = folio(v);
    // The three entries, 5 + 20 + 25, add up to the 50 of the sale.
    EXPECT_EQ(movimientos(v), (QStringList{QStringLiteral("Abono efectivo · pedido #%1|entrada|5").arg(f),
                                           QStringLiteral("Pago parcial (división) · pedido #%1|entrada|20").arg(f),
                                           QStringLiteral("Pago parcial (división) · pedido #%1|entrada|25").arg(f)}));
    EXPECT_DOUBLE_EQ(venta(v).value("monto_pagado").toDouble(), 50);
    // This was the last unpaid order on the table, so its charge is the one that frees it.
    EXPECT_TRUE(cobrar(n, {.idVenta = vecina, .idCorte = caja}).value("mesa_liberada").toBool());
    EXPECT_EQ(estatusMesa(m), "libre");
}

TEST(CobroConfirmacion, DeliveryFeeMovementsFollowWhatEachPaymentCovers) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // Goods of 250 and a fee of 50, 300 in total. Payments by card or transfer cover the goods
    // first: what goes beyond 250 counts as the fee and leaves the register for the courier.
    const Pedido envio{.subtotal = 250, .costoEnvio = 50, .tipoEntrega = QStringLiteral("domicilio")};

    // Transfer 280 then 20: the fee leaves in two parts, and the rest is a remaining balance.
    const QString v = crearVenta(n, envio);
    const QString f = folio(v);
    // The 280 cover the 250 of goods and 30 of the fee, so 30 leave at once. The last argument is
    // the balance shown before paying, 300.
    abonar(n, v, QStringLiteral("transferencia"), 280, caja, 300);
    // The remaining 20 belong wholly to the fee, which completes the 50 handed to the courier.
    cobrar(n, {.idVenta = v, .metodo = QStringLiteral("transferencia"), .idCorte = caja, .esperado = 20});
    // The order of writing matters here: the partial payment books its entry before the exit,
    // while the final charge books the exit before its entry.
    EXPECT_EQ(movimientos(v),
              (QStringList{QStringLiteral("Abono transferencia · pedido #%1|entrada|280").arg(f),
                           QStringLiteral("Pago envío a repartidor (Parcial) · pedido #%1|salida|30").arg(f),
                           QStringLiteral("Pago envío a repartidor (Parcial) · pedido #%1|salida|20").arg(f),
                           QStringLiteral("Cobro de saldo restante (transferencia) · pedido #%1|entrada|20").arg(f)}));
    EXPECT_EQ(venta(v).value("estado_venta").toString(), "Pagada");

    // 200 then 100: no exit with the first payment, the whole fee with the rest.
    const QString w = crearVenta(n, envio);
    // 200 is less than the goods alone, so none of the fee has been covered yet.
    abonar(n, w, QStringLiteral("tarjeta"), 200, caja);
    // Of these 100, the first 50 finish paying the goods and the other 50 are the fee, which
    // therefore leaves in one piece and is labelled as complete.
    cobrar(n, {.idVenta = w, .metodo = QStringLiteral("tarjeta"), .idCorte = caja, .esperado = 100});
    // The filter keeps the entries that mention the courier, since the income entries were already
    // checked on the first sale.
    EXPECT_EQ(movimientos(w).filter("repartidor"),
              QStringList{QStringLiteral("Pago envío a repartidor (Completo) · pedido #%1|salida|50").arg(folio(w))});

    // Card in one charge: the whole fee; cash: the courier keeps it and the register collects 250.
    const QString t = crearVenta(n, envio);
    cobrar(n, {.idVenta = t, .metodo = QStringLiteral("tarjeta"), .idCorte = caja, .esperado = 300});
    // A sale paid in one charge books no income entry of its own; the exit of the fee is its one
    // movement.
    EXPECT_EQ(movimientos(t),
              QStringList{QStringLiteral("Pago envío a repartidor (Completo) · pedido #%1|salida|50").arg(folio(t))});
    const QString e = crearVenta(n, envio);
    // The expected amount is 250 and not 300, because in cash the register does not see the fee.
    const QJsonObject r = cobrar(n, {.idVenta = e, .idCorte = caja, .esperado = 250});
    EXPECT_DOUBLE_EQ(r.value("monto_recibido").toDouble(), 250);
    // The sale still counts as paid in full, fee included, although the register took 250. With no
    // fee going in, there is none to take out, and the list of movements stays empty.
    EXPECT_DOUBLE_EQ(venta(e).value("monto_pagado").toDouble(), 300);
    EXPECT_TRUE(movimientos(e).isEmpty());
}

// Lines charged one by one by card: the last lines take the rest of the balance, the
// fee with them, and the courier's fee leaves once.
TEST(CobroConfirmacion, DeliveryFeeLeavesOnceWhenItsLinesArePaidBySelection) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString l1 = BackendFixture::newUuid(), l2 = BackendFixture::newUuid();
    // The lines add up to 80 and the fee brings the total to 100; the fee belongs to neither line.
    const QString v = crearVenta(n, {.subtotal = 80, .costoEnvio = 20, .tipoEntrega = QStringLiteral("domicilio"),
                                     .lineas = {{l1, 1, 30}, {l2, 1, 50}}});
    const auto seleccion = [&](const QString& linea, double esperado) {
        return n.token()
            .queryOne(QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, p_ids_detalle := $2::uuid[], "
                                     "p_metodo_pago := 'tarjeta', p_id_corte := $3, p_total_esperado := $4::numeric) as r"),
                      {v, "{" + linea + "}", caja, esperado})
            .value("r").toObject();
    };
    // Paying 30 stays within the 80 of goods, so the courier gets nothing yet.
    seleccion(l1, 30);
    EXPECT_TRUE(movimientos(v).filter("repartidor").isEmpty());
    // The last line costs 50, but the expected amount is 70: the balance of 100 - 30, which brings
    // the fee of 20 with it.
    EXPECT_EQ(seleccion(l2, 70).value("estado_venta").toString(), "Pagada");
    EXPECT_EQ(movimientos(v).filter("repartidor"),
              QStringList{QStringLiteral("Pago envío a repartidor (Completo) · pedido #%1|salida|20").arg(folio(v))});
}

TEST(CobroConfirmacion, ChargeTimePricesMoveTheTotalByTheSubtotalOnly) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // Half of the subtotal, with three uses, so the refused attempt and the accepted charge are
    // not limited by its stock.
    const QString cupon = crearCupon(n, QStringLiteral("MITAD"), 50, 3);
    const QString l1 = BackendFixture::newUuid(), l2 = BackendFixture::newUuid();
    // Subtotal 50, a tip of 10: total 60.
    const QString v = crearVenta(n, {.subtotal = 50, .propina = 10, .lineas = {{l1, 2, 10}, {l2, 1, 30}}});
    // The map goes from line id to new unit price. Line l2 is not in it and keeps its 30.
    const QJsonObject precios{{l1, 11.5}};  // 2 × 11.50 = 23: subtotal 53, total 63
    // Coupon: 50 % of the re-priced subtotal 53, rounded to whole pesos = 27; due 36.
    EXPECT_NE(mensaje([&] { cobrar(n, {.idVenta = v, .idCorte = caja, .idCupon = cupon, .esperado = 35, .precios = QVariant::fromValue(precios)}); })
                  .indexOf("El total a cobrar cambió"), -1);
    EXPECT_DOUBLE_EQ(venta(v).value("subtotal").toDouble(), 50);  // the refusal wrote no price
    // The same charge with the right amount: 63 less the coupon's 27 is 36, and 40 received give 4
    // in change.
    const QJsonObject r = cobrar(n, {.idVenta = v, .recibido = 40, .idCorte = caja, .idCupon = cupon, .esperado = 36,
                                     .precios = QVariant::fromValue(precios)});
    EXPECT_DOUBLE_EQ(r.value("cambio").toDouble(), 4);
    const QJsonObject fila = venta(v);
    EXPECT_DOUBLE_EQ(fila.value("subtotal").toDouble(), 53);
    EXPECT_DOUBLE_EQ(fila.value("descuento").toDouble(), 27);
    // The stored total is 53 + 10 - 27: the new subtotal, the unchanged tip and the discount.
    EXPECT_DOUBLE_EQ(fila.value("total").toDouble(), 36);
    // The new price reaches the stored line as well, 2 × 11.50, so the lines still add up to the
    // subtotal: 23 + 30 = 53.
    EXPECT_DOUBLE_EQ(be().queryOne(QStringLiteral("select subtotal::float8 as s from detalles_venta where id_detalle = $1"),
                                   {l1}).value("s").toDouble(), 23);
}

// Follows one sale from being sent to credit to being paid, and a second one to check that sending
// twice does not repeat the expense.
TEST(CobroConfirmacion, CreditFreesTheTableAndIsLaterChargedAsACreditTicket) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    const QString m = crearMesa(n, "M1");
    const QString v = crearVenta(n, {.subtotal = 90, .idMesa = m});
    // The name is sent with spaces around it on purpose; the description checked further down
    // expects it trimmed.
    const QJsonObject r = n.token()
        .queryOne(QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_id_corte := $2, "
                                 "p_nombre_cliente := ' Don Pepe ', p_total_esperado := 90) as r"), {v, caja})
        .value("r").toObject();
    // Credit does not count as payment: the sale stays pending, and the payment method is what
    // marks it as a credit ticket.
    EXPECT_EQ(r.value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(r.value("metodo_pago").toString(), "credito");
    EXPECT_TRUE(r.value("mesa_liberada").toBool());
    EXPECT_EQ(estatusMesa(m), "libre");
    // No money has come in, so the register has no entry until the ticket is charged.
    EXPECT_TRUE(movimientos(v).isEmpty());
    // The ledger's credit-granted expense comes with it, once, with the device's date.
    const QString gastos = QStringLiteral(
        "select count(*)::int as n, max(monto)::float8 as m, max(descripcion) as d, max(fecha)::text as f "
        "from erp_transacciones where id_negocio = $1 and etiquetas @> array['credito_otorgado', 'venta_' || $2]");
    QJsonObject g = be().queryOne(gastos, {n.id, v});
    EXPECT_EQ(g.value("n").toInt(), 1);
    EXPECT_DOUBLE_EQ(g.value("m").toDouble(), 90);
    EXPECT_EQ(g.value("d").toString(), QStringLiteral("Venta a Crédito: Don Pepe (Folio #%1)").arg(folio(v)));
    const QString otra = crearVenta(n, {.subtotal = 30});
    // The call is sent twice with the same arguments. The count below must still be one, and the
    // stored date must be the one given and not the time of the call.
    n.token().query(QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_id_corte := $2, "
                                   "p_fecha := '2026-03-04 09:05:00')"), {otra, caja});
    n.token().query(QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_id_corte := $2, "
                                   "p_fecha := '2026-03-04 09:05:00')"), {otra, caja});
    g = be().queryOne(gastos, {n.id, otra});
    EXPECT_EQ(g.value("n").toInt(), 1);
    EXPECT_EQ(g.value("f").toString(), QStringLiteral("2026-03-04 09:05:00"));

    cobrar(n, {.idVenta = v, .metodo = QStringLiteral("tarjeta"), .idCorte = caja, .esperado = 90});
    // An earlier credit changes the text of the entry: this charge writes the ticket concept,
    // where an ordinary sale charged in one go writes no entry of its own.
    EXPECT_EQ(movimientos(v), QStringList{QStringLiteral("Cobro ticket a crédito #%1|entrada|90").arg(folio(v))});
    // A ticket paid in one charge after the credit is not a split bill, unlike a sale that had a
    // partial payment before.
    EXPECT_FALSE(venta(v).value("es_cuenta_dividida").toBool());
}

// A joint charge locks its sales in id order whichever one is the main sale: while
// it waits for the lower sale it holds none, so two joint charges over the same
// sales, named the other way round, cannot deadlock.
TEST(CobroConfirmacion, JointChargeLocksItsSalesInIdOrderWhicheverIsMain) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    QString bajo = crearVenta(n, {.subtotal = 40});
    QString alto = crearVenta(n, {.subtotal = 60});
    // The ids are compared as text. For uuids written in the same form, hexadecimal text sorts as
    // the values do, so this matches the order used by the database.
    if (alto < bajo) std::swap(alto, bajo);

    be().exec(QStringLiteral("begin"));
    // The open transaction on be() keeps the lower sale locked, so the charge must stop when it
    // reaches that row.
    be().exec(QStringLiteral("select 1 from ventas where id_venta = $1 for update"), {bajo});
    // The charge goes over HTTP because be() is busy holding the lock. post() returns at once,
    // which leaves this thread free to look at the locks while the charge waits.
    QNetworkAccessManager red;
    QNetworkRequest peticion(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/rpc/fn_cobrar_pedido")));
    peticion.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    peticion.setRawHeader("apikey", be().anonKey().toUtf8());
    peticion.setRawHeader("Authorization", "Bearer " + be().mintToken(n.uidDueno, QStringLiteral("authenticated"), n.id).toUtf8());
    // The higher sale is named as the main one. A charge that locked its main sale first would
    // then hold it while waiting, which is what the test must be able to detect. The amount is 40
    // + 60.
    const QJsonObject cuerpo{{"p_id_venta", alto},
                             {"p_metodo_pago", "efectivo"},
                             {"p_monto_recibido", 100},
                             {"p_id_corte", caja},
                             {"p_total_esperado", 100},
                             {"p_ids_ventas_adicionales", QJsonArray{bajo}}};
    QNetworkReply* respuesta = red.post(peticion, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact));
    // A lock request that has not been granted is the sign that the charge has arrived at the held
    // row; probing earlier would prove nothing.
    const bool espera = testing_support::waitUntil([&] {
        return be().queryOne(QStringLiteral("select count(*)::int as n from pg_locks where not granted"))
                   .value("n").toInt() > 0;
    });
    bool altoLibre = false;
    // The probe makes sense just while the charge is waiting: if it had not started, the higher
    // sale would be free for the wrong reason.
    if (espera) {
        try {
            // With nowait a locked row gives an error at once instead of blocking the test.
            // Success means that the waiting charge does not hold the higher sale; an error leaves
            // the flag false.
            be().exec(QStringLiteral("select 1 from ventas where id_venta = $1 for update nowait"), {alto});
            altoLibre = true;
        } catch (const BackendError&) {
        }
    }
    // This must come before the assertions. A failing ASSERT leaves the test at once, and be()
    // would stay inside the transaction with the row locked. It also undoes the probe's own lock,
    // so the charge can go on.
    be().exec(QStringLiteral("rollback"));
    ASSERT_TRUE(espera) << "the charge never waited for the lower sale";
    EXPECT_TRUE(altoLibre) << "the charge held the main sale while it waited for the lower one";
    // With the lock gone the charge should finish by itself; the rows are read after the reply has
    // arrived.
    ASSERT_TRUE(testing_support::waitUntil([&] { return respuesta->isFinished(); }));
    EXPECT_EQ(respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << respuesta->readAll().toStdString();
    EXPECT_EQ(venta(alto).value("estado_venta").toString(), "Pagada");
    EXPECT_EQ(venta(bajo).value("estado_venta").toString(), "Pagada");
    // The caller owns the reply that post() returns, and deleteLater() is Qt's way of disposing of
    // it.
    respuesta->deleteLater();
}

// A payment on account from the orders center writes "Abono a servicio #folio" and
// may take the whole balance, delivery fee included; the checkout's own partial
// payment keeps its text and its rule.
TEST(CobroConfirmacion, OrdersCenterPaymentOnAccountWritesItsConceptAndMaySettle) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // The payments are applied in order to one new sale, and the movements are listed in that same
    // order, with the folio filled in later because it is not known until the sale exists.
    struct Caso {
        const char* nombre;
        Pedido pedido;
        QString metodo;
        QList<double> pagos;
        QString estado;
        double pagado;
        QStringList movs;  // "%1" is the folio
    };
    const Pedido agenda{.subtotal = 500, .tipoEntrega = QStringLiteral("agendar")};
    const Pedido envio{.subtotal = 250, .costoEnvio = 50, .tipoEntrega = QStringLiteral("domicilio")};
    // The payments show what this road allows: 200 + 300 settle a sale that a checkout partial
    // payment could not settle, and 500.01 is accepted on a balance of 500. The delivery cases
    // take the fee as plain income, with no exit for the courier.
    const QList<Caso> casos{
        {"dos abonos liquidan", agenda, QStringLiteral("efectivo"), {200, 300}, QStringLiteral("Pagada"), 500,
         {QStringLiteral("Abono a servicio #%1|entrada|200"), QStringLiteral("Abono a servicio #%1|entrada|300")}},
        {"un abono deja saldo", agenda, QStringLiteral("efectivo"), {100}, QStringLiteral("pendiente_pago"), 100,
         {QStringLiteral("Abono a servicio #%1|entrada|100")}},
        {"un centavo de más se acepta", agenda, QStringLiteral("tarjeta"), {500.01}, QStringLiteral("Pagada"), 500.01,
         {QStringLiteral("Abono a servicio #%1|entrada|500.01")}},
        {"envío en efectivo entra completo", envio, QStringLiteral("efectivo"), {300}, QStringLiteral("Pagada"), 300,
         {QStringLiteral("Abono a servicio #%1|entrada|300")}},
        {"envío por transferencia sin salida al repartidor", envio, QStringLiteral("transferencia"), {280, 20},
         QStringLiteral("Pagada"), 300,
         {QStringLiteral("Abono a servicio #%1|entrada|280"), QStringLiteral("Abono a servicio #%1|entrada|20")}},
    };
    for (const Caso& c : casos) {
        const QString v = crearVenta(n, c.pedido);
        double pagado = 0;
        // The tip is left out of this sum because none of these orders has one.
        const double total = c.pedido.subtotal + c.pedido.costoEnvio;
        for (double m : c.pagos) {
            // The balance shown before each payment: 500 and then 300 in the first case. It is
            // held at zero so that an overpaid cent cannot turn it negative.
            abonarServicio(n, v, c.metodo, m, caja, std::max(total - pagado, 0.0));
            pagado += m;
        }
        const QJsonObject fila = venta(v);
        EXPECT_EQ(fila.value("estado_venta").toString(), c.estado) << c.nombre;
        // A tolerance is used because an amount such as 500.01 has no exact binary form.
        EXPECT_NEAR(fila.value("monto_pagado").toDouble(), c.pagado, 0.001) << c.nombre;
        QStringList esperados;
        for (const QString& m : c.movs) esperados << m.arg(folio(v));
        EXPECT_EQ(movimientos(v), esperados) << c.nombre;
        const QJsonObject lineas = be().queryOne(
            QStringLiteral("select bool_and(pagado) as todas from detalles_venta where id_venta = $1"), {v});
        // The lines follow the sale as a whole: they are marked as paid when it is settled, and a
        // payment of 100 out of 500 does not mark them all.
        EXPECT_EQ(lineas.value("todas").toBool(), c.estado == QStringLiteral("Pagada")) << c.nombre;
    }

    // The checkout's partial payment of the same delivery keeps its text and its fee exit.
    const QString pos = crearVenta(n, envio);
    // The same 280 by transfer as in the last case of the table, but through the checkout's
    // function, to show that the origin makes the difference.
    abonar(n, pos, QStringLiteral("transferencia"), 280, caja, 300);
    EXPECT_EQ(movimientos(pos).first(), QStringLiteral("Abono transferencia · pedido #%1|entrada|280").arg(folio(pos)));
}

TEST(CobroConfirmacion, OrdersCenterPaymentRefusalsAndRepeatsChangeNothing) {
    const auto n = crearNegocio();
    const QString caja = abrirCaja(n);
    // The refusals share this one sale. That works because each must leave it untouched, which the
    // loop checks every time, and the repeated payment at the end needs its full balance of 500.
    const QString v = crearVenta(n, {.subtotal = 500, .tipoEntrega = QStringLiteral("agendar")});
    struct Caso {
        const char* nombre;
        std::function<void()> llamada;
        const char* texto;
    };
    // The limit is tried from the other side: 500.02 is two cents over and refused, where the
    // previous test had 500.01 accepted. The stated balance of 450 differs from the 500 owed, and
    // a null register is refused as well.
    const QList<Caso> casos{
        {"dos centavos de más", [&] { abonarServicio(n, v, QStringLiteral("efectivo"), 500.02, caja); },
         "El monto no puede exceder el saldo restante."},
        {"cero", [&] { abonarServicio(n, v, QStringLiteral("efectivo"), 0, caja); }, "El monto debe ser mayor a 0."},
        {"saldo distinto del mostrado", [&] { abonarServicio(n, v, QStringLiteral("efectivo"), 100, caja, 450); },
         "El total a cobrar cambió"},
        {"sin caja", [&] { abonarServicio(n, v, QStringLiteral("efectivo"), 100, QVariant()); },
         "No hay ninguna caja activa"},
        {"origen desconocido",
         [&] { abonarServicio(n, v, QStringLiteral("efectivo"), 100, caja, {}, {}, QStringLiteral("otro")); },
         "Origen de cobro desconocido"},
    };
    for (const Caso& c : casos) {
        const QString texto = mensaje(c.llamada);
        EXPECT_NE(texto.indexOf(QString::fromUtf8(c.texto)), -1) << c.nombre << ": " << texto.toStdString();
        EXPECT_EQ(venta(v).value("monto_pagado").toDouble(), 0) << c.nombre;
        EXPECT_TRUE(movimientos(v).isEmpty()) << c.nombre;
    }

    // The same payment twice (a retry after a lost answer) is booked once and answers the same.
    const QString id = BackendFixture::newUuid();
    // Both calls state a balance of 500, although 300 is left by the time of the second. It must
    // be recognised by its id before the balance is compared, or the retry would be refused.
    const QJsonObject primera = abonarServicio(n, v, QStringLiteral("efectivo"), 200, caja, 500, id);
    const QJsonObject segunda = abonarServicio(n, v, QStringLiteral("efectivo"), 200, caja, 500, id);
    EXPECT_EQ(primera, segunda);
    EXPECT_DOUBLE_EQ(venta(v).value("monto_pagado").toDouble(), 200);
    EXPECT_EQ(movimientos(v).size(), 1);
}
