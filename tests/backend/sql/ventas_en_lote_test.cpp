// Queued sales sent in one call: each created under its own id and charged once,
// in the order given; a refused sale is answered with its error and neither undoes
// nor repeats the others; a repeat of the whole call changes nothing; a sale of
// another business is neither created, charged nor shown.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace sqltest;

namespace {

using testing_support::be;

// One business with its product and an open register row. The members are initialised in
// declaration order, so n must stay first: the product is created from it. The constructor body
// runs after all three, when the ids for the insert exist. The tests count stock down from the 100
// given here.
struct Caja {
    NegocioPrueba n = crearNegocio(QStringLiteral("Negocio lote"));
    QString producto = crearProducto(n, 20, true, 100);
    QString corte = BackendFixture::newUuid();
    Caja() {
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
                  {corte, n.id, n.uidDueno});
    }
};

// Builds the order part of a sale for the business and user of c. Each call makes a new
// id_detalle, so two calls with the same arguments describe the same goods under different line
// ids; only a reused object repeats a line exactly.
QJsonObject pedido(const Caja& c, int tacos, double total = -1) {
    // A negative total asks for the computed one: 3 units give 20 * 3 = 60. Zero or more is taken
    // as given and goes into the subtotal, the total and the line's subtotal, while the unit price
    // stays 20.
    const double t = total >= 0 ? total : 20.0 * tacos;
    return QJsonObject{{"p_id_negocio", c.n.id}, {"p_id_usuario", c.n.uidDueno}, {"p_tipo_entrega", "local"},
                       {"p_subtotal", t}, {"p_total", t}, {"p_costo_envio", 0}, {"p_descuento", 0},
                       {"p_propina", 0}, {"p_personas", 1}, {"p_numero_tapetes", 4}, {"p_origen_venta", "pos"},
                       {"p_vehiculo_snapshot", QJsonValue::Null}, {"p_agendado_para", QJsonValue::Null},
                       {"p_detalles", QJsonArray{QJsonObject{{"id_detalle", BackendFixture::newUuid()},
                                                             {"id_producto", c.producto}, {"cantidad", tacos},
                                                             {"precio_unitario", 20}, {"subtotal", t}}}}};
}

// Builds the charge part, with esperado sent both as the amount received and as the amount the
// cashier expects. A null corte travels as JSON null. The default idCobro is evaluated at each
// call, so charges built apart never share an id unless one is passed in.
QJsonObject cobro(const QVariant& corte, double esperado, const QString& idCobro = BackendFixture::newUuid()) {
    return QJsonObject{{"p_metodo_pago", "efectivo"}, {"p_monto_recibido", esperado},
                       {"p_id_corte", corte.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(corte.toString())},
                       {"p_total_esperado", esperado}, {"p_id_cobro", idCobro}};
}

// Joins the parts into one batch entry. A null part is left out as a key instead of being sent as
// null: without p the entry is only a charge, without c the sale is created and left unpaid.
QJsonObject venta(const QString& id, const QJsonValue& p, const QJsonValue& c) {
    QJsonObject o{{"id_venta", id}};
    if (!p.isNull()) o.insert("pedido", p);
    if (!c.isNull()) o.insert("cobro", c);
    return o;
}

// Sends the batch under the given token, so it runs with that user's rights and not with the
// fixture's. An answer that is not a list becomes an empty array, which is why callers check the
// size before they index it.
QJsonArray enviar(const ComoToken& t, const QJsonArray& lote) {
    const QJsonObject r = t.queryOne(QStringLiteral("select fn_sincronizar_ventas($1::jsonb) as r"), {lote});
    return r.value("r").toArray();
}

// Reads the stored sale through the fixture, independent of what the batch call answered. An empty
// object means there is no such sale. The charges are counted in a subquery, so an unpaid sale
// still gives a row, with cobros 0.
QJsonObject servidor(const QString& id) {
    return be().queryOne(QStringLiteral("select folio, estado_venta, monto_pagado::float8 as pagado, "
                                        "id_corte::text as corte, (select count(*) from cobros c where c.id_venta = v.id_venta) "
                                        "as cobros from ventas v where id_venta = $1"),
                         {id});
}

// The query must name its count n; under another name the lookup finds nothing and toInt gives 0.
int contar(const QString& sql, const QVariantList& params) { return be().queryOne(sql, params).value("n").toInt(); }

double stock(const QString& producto) {
    return be().queryOne(QStringLiteral("select en_stock::float8 as s from productos where id = $1"), {producto})
        .value("s").toDouble();
}

}  // namespace

// Sends sales of 1, 2 and 3 units charged 20, 40 and 60, then the very same array again. The
// repeat carries the same sale, line and charge ids, so folios, charges, row count and stock must
// all stay as the first call left them.
TEST(VentasEnLote, CadaVentaSeCreaYCobraUnaVezEnElOrdenDadoAunqueElEnvioSeRepita) {
    Caja c;
    const QStringList ids{BackendFixture::newUuid(), BackendFixture::newUuid(), BackendFixture::newUuid()};
    QJsonArray lote;
    for (int i = 0; i < ids.size(); ++i) lote.append(venta(ids[i], pedido(c, i + 1), cobro(c.corte, 20.0 * (i + 1))));

    const QJsonArray r = enviar(c.n.token(), lote);
    ASSERT_EQ(r.size(), 3) << QJsonDocument(r).toJson().toStdString();
    for (int i = 0; i < ids.size(); ++i) {
        // Answers are matched to sales by position, and the id confirms that the order was kept.
        const QJsonObject e = r[i].toObject();
        EXPECT_EQ(e.value("id_venta").toString(), ids[i]);
        ASSERT_TRUE(e.value("venta").isObject()) << QJsonDocument(e).toJson().toStdString();
        const QJsonObject v = e.value("venta").toObject();
        // The answer is the sale as read after its charge, with its lines.
        EXPECT_EQ(v.value("folio").toInt(), i + 1);
        EXPECT_EQ(v.value("estado_venta").toString(), "Pagada");
        EXPECT_EQ(v.value("detalles_venta").toArray().size(), 1);
        EXPECT_DOUBLE_EQ(v.value("detalles_venta").toArray()[0].toObject().value("cantidad").toDouble(), i + 1);
        const QJsonObject s = servidor(ids[i]);
        EXPECT_DOUBLE_EQ(s.value("pagado").toDouble(), 20.0 * (i + 1));
        EXPECT_EQ(s.value("corte").toString(), c.corte);
    }
    // The three sales take 1 + 2 + 3 = 6 units, leaving 94.
    EXPECT_DOUBLE_EQ(stock(c.producto), 100 - 6);

    // The same call again, as a replay cut off before its answer sends it.
    const QJsonArray otra = enviar(c.n.token(), lote);
    ASSERT_EQ(otra.size(), 3);
    for (int i = 0; i < ids.size(); ++i) {
        // The repeat is answered with the sale and its first folio, neither with an error nor with
        // a new number.
        EXPECT_EQ(otra[i].toObject().value("venta").toObject().value("folio").toInt(), i + 1);
        EXPECT_EQ(servidor(ids[i]).value("cobros").toInt(), 1);
    }
    // Counting by business also catches a sale stored under an id that was not sent.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as n from ventas where id_negocio = $1"), {c.n.id}), 3);
    EXPECT_DOUBLE_EQ(stock(c.producto), 100 - 6);
}

// Mixes five outcomes in one call: paid, created with its charge refused, not created, nothing to
// charge, and created without a charge. The second call then repairs the refused charge.
TEST(VentasEnLote, UnaVentaRechazadaNoDeshaceNiRepiteLasDemas) {
    Caja c;
    const QString buena = BackendFixture::newUuid(), malCobrada = BackendFixture::newUuid(),
                  malCreada = BackendFixture::newUuid(), soloCobro = BackendFixture::newUuid(),
                  otraBuena = BackendFixture::newUuid();
    QJsonObject negativa = pedido(c, 1);
    // Replaces only the subtotal; the total and the line still say 20. This order is refused, so
    // its charge has no sale to land on.
    negativa.insert("p_subtotal", -5);
    const QJsonArray lote{
        venta(buena, pedido(c, 1), cobro(c.corte, 20)),
        // The cashier saw another amount than the sale's: the charge is refused, the sale stays.
        venta(malCobrada, pedido(c, 2), cobro(c.corte, 10)),
        venta(malCreada, negativa, cobro(c.corte, 20)),
        // A charge of a sale the back end never received.
        venta(soloCobro, QJsonValue::Null, cobro(c.corte, 20)),
        venta(otraBuena, pedido(c, 3), QJsonValue::Null),
    };
    const QJsonArray r = enviar(c.n.token(), lote);
    ASSERT_EQ(r.size(), 5) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r[0].toObject().value("venta").toObject().value("estado_venta").toString(), "Pagada");
    const QJsonObject e1 = r[1].toObject().value("error").toObject();
    EXPECT_FALSE(e1.value("code").toString().isEmpty());
    EXPECT_FALSE(e1.value("message").toString().isEmpty());
    // In PostgreSQL 22023 is an invalid parameter value and P0002 is no data found: a bad order
    // and a missing sale are told apart by code.
    EXPECT_EQ(r[2].toObject().value("error").toObject().value("code").toString(), "22023");
    EXPECT_EQ(r[3].toObject().value("error").toObject().value("code").toString(), "P0002");
    EXPECT_EQ(r[4].toObject().value("venta").toObject().value("estado_venta").toString(), "pendiente_pago");

    EXPECT_EQ(servidor(buena).value("cobros").toInt(), 1);
    // Order and charge of one entry do not stand or fall together: the sale stays pending after
    // its charge is refused.
    EXPECT_EQ(servidor(malCobrada).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(servidor(malCobrada).value("cobros").toInt(), 0);
    EXPECT_TRUE(servidor(malCreada).isEmpty());
    EXPECT_TRUE(servidor(soloCobro).isEmpty());
    // Folios follow the sales that were created, in the order given.
    EXPECT_EQ(servidor(buena).value("folio").toInt(), 1);
    // The refused order stood between this sale and otraBuena, yet the folios run 1, 2, 3 without
    // a gap.
    EXPECT_EQ(servidor(malCobrada).value("folio").toInt(), 2);
    EXPECT_EQ(servidor(otraBuena).value("folio").toInt(), 3);
    // Units of buena, malCobrada and otraBuena: 1 + 2 + 3 = 6. A refused charge gives no stock
    // back, and the refused order took none.
    EXPECT_DOUBLE_EQ(stock(c.producto), 100 - 6);

    // The refused charge sent again with the amount due: charged once, nothing else repeated.
    const QJsonArray arreglo{venta(malCobrada, pedido(c, 2), cobro(c.corte, 40)),
                             venta(buena, pedido(c, 1), cobro(c.corte, 20))};
    // Both entries are built anew, so buena arrives with a fresh line id and a fresh charge id
    // under its old sale id. It must still end with one charge and take no more stock. The amount
    // due for malCobrada is 2 * 20 = 40.
    const QJsonArray r2 = enviar(c.n.token(), arreglo);
    EXPECT_EQ(r2[0].toObject().value("venta").toObject().value("estado_venta").toString(), "Pagada");
    EXPECT_EQ(servidor(malCobrada).value("cobros").toInt(), 1);
    EXPECT_EQ(servidor(buena).value("cobros").toInt(), 1);
    EXPECT_EQ(contar(QStringLiteral("select count(*) as n from ventas where id_negocio = $1"), {c.n.id}), 3);
    EXPECT_DOUBLE_EQ(stock(c.producto), 100 - 6);
}

// The charge names a register id that no row in cortes_caja has. Only the charge fails; the sale
// is created and stays pending.
TEST(VentasEnLote, UnCobroEnUnaCajaQueElServidorNoConoceQuedaRechazadoYLaVentaCreada) {
    Caja c;
    const QString id = BackendFixture::newUuid();
    const QJsonArray r = enviar(c.n.token(), {venta(id, pedido(c, 1), cobro(BackendFixture::newUuid(), 20))});
    ASSERT_EQ(r.size(), 1);
    // Charged only into an open register: the charge waits with the server's reason.
    const QJsonObject e = r[0].toObject().value("error").toObject();
    // The text is compared word for word, so rewording it on the server breaks this test.
    EXPECT_EQ(e.value("message").toString(), "No hay ninguna caja activa seleccionada para registrar este cobro.")
        << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(servidor(id).value("estado_venta").toString(), "pendiente_pago");
    EXPECT_EQ(servidor(id).value("cobros").toInt(), 0);
}

// Tries three ways into another business: creating an order there, charging its existing sale, and
// sending an order of one's own under that sale's id.
TEST(VentasEnLote, LasVentasDeOtroNegocioNiSeCreanNiSeCobranNiSeMuestran) {
    Caja mia, ajena;
    const QString suya = BackendFixture::newUuid();
    enviar(ajena.n.token(), {venta(suya, pedido(ajena, 1), QJsonValue::Null)});
    // Taken after the other business has its sale and before the foreign call, so the comparison
    // at the end covers that sale too.
    const std::string antes = huellaDeNegocios({ajena.n.id});

    const QString nueva = BackendFixture::newUuid();
    const QJsonArray r = enviar(mia.n.token(), {venta(nueva, pedido(ajena, 1), cobro(ajena.corte, 20)),
                                                venta(suya, QJsonValue::Null, cobro(ajena.corte, 20)),
                                                venta(suya, pedido(mia, 1), cobro(mia.corte, 20))});
    ASSERT_EQ(r.size(), 3) << QJsonDocument(r).toJson().toStdString();
    // Each entry must be refused with 42501, PostgreSQL's insufficient privilege, and must have no
    // venta key, since the sale's contents would otherwise show in the answer.
    for (const QJsonValue& e : r) {
        EXPECT_FALSE(e.toObject().contains("venta")) << QJsonDocument(e.toObject()).toJson().toStdString();
        EXPECT_EQ(e.toObject().value("error").toObject().value("code").toString(), "42501");
    }
    EXPECT_EQ(huellaDeNegocios({ajena.n.id}), antes);
    // The third entry was an order for this business under a taken id; it must not leave a sale
    // here either.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as n from ventas where id_negocio = $1"), {mia.n.id}), 0);
}

// Here the call itself fails with an error, unlike a refused sale, which is answered inside the
// list.
TEST(VentasEnLote, UnEnvioQueNoEsUnaListaODemasiadoGrandeSeRechaza) {
    Caja c;
    EXPECT_EQ(errorDe([&] {
                  // An empty JSON object is valid jsonb but not a list.
                  c.n.token().queryOne(QStringLiteral("select fn_sincronizar_ventas('{}'::jsonb) as r"));
              }).code,
              "22023");
    QJsonArray muchas;
    // The 201 entries are ordinary orders, so their number is the reason for the refusal. The
    // count of 0 below shows that no leading part of the batch was kept.
    for (int i = 0; i < 201; ++i) muchas.append(venta(BackendFixture::newUuid(), pedido(c, 1), QJsonValue::Null));
    EXPECT_EQ(errorDe([&] { enviar(c.n.token(), muchas); }).code, "22023");
    EXPECT_EQ(contar(QStringLiteral("select count(*) as n from ventas where id_negocio = $1"), {c.n.id}), 0);
}

namespace {

// Reads the counter stored on the business row, which the tests compare with the folios on the
// sales.
int ultimoFolio(const NegocioPrueba& n) {
    return be().queryOne(QStringLiteral("select ultimo_folio from negocios where id = $1"), {n.id})
        .value("ultimo_folio").toInt();
}

// A sale written by the server itself, outside any batch.
QString ventaSuelta(const NegocioPrueba& n) {
    const QString id = BackendFixture::newUuid();
    // The insert gives no folio; the tests read back the one that the database assigned.
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta) "
                             "values ($1, $2, 20, 20, 'pendiente_pago')"),
              {id, n.id});
    return id;
}

// Gives the batch as JSON text, for statements that take it as a literal or as a plain string
// parameter.
QString loteComoTexto(const QJsonArray& lote) {
    return QString::fromUtf8(QJsonDocument(lote).toJson(QJsonDocument::Compact));
}

}  // namespace

// Refused orders stand between and after the good ones, so the counter has to follow the sales
// created and not the entries tried.
TEST(VentasEnLote, ElContadorDeFoliosQuedaEnElUltimoCreadoYLasVentasSueltasSiguen) {
    Caja c;
    QJsonObject negativa = pedido(c, 1);
    negativa.insert("p_subtotal", -5);
    const QString a = BackendFixture::newUuid(), b = BackendFixture::newUuid();
    const QJsonArray r = enviar(c.n.token(), {venta(a, pedido(c, 1), cobro(c.corte, 20)),
                                              venta(BackendFixture::newUuid(), negativa, QJsonValue::Null),
                                              venta(b, pedido(c, 2), QJsonValue::Null),
                                              venta(BackendFixture::newUuid(), negativa, QJsonValue::Null)});
    ASSERT_EQ(r.size(), 4) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(servidor(a).value("folio").toInt(), 1);
    EXPECT_EQ(servidor(b).value("folio").toInt(), 2);
    // Four entries were sent and two created: the counter is 2, and the loose sale that follows
    // gets 3.
    EXPECT_EQ(ultimoFolio(c.n), 2);
    EXPECT_EQ(servidor(ventaSuelta(c.n)).value("folio").toInt(), 3);

    // A batch whose every sale is refused takes no folio.
    enviar(c.n.token(), {venta(BackendFixture::newUuid(), negativa, QJsonValue::Null)});
    EXPECT_EQ(ultimoFolio(c.n), 3);
    const QString d = BackendFixture::newUuid();
    enviar(c.n.token(), {venta(d, pedido(c, 1), QJsonValue::Null)});
    EXPECT_EQ(servidor(d).value("folio").toInt(), 4);
    EXPECT_EQ(ultimoFolio(c.n), 4);
}

// Two sessions contend for the counter, first with a loose sale ahead of a batch, then the
// reverse. The test must see the second session blocked before it commits the first, or it would
// not show any waiting. Folios come out as 1 for the loose sale, 2 and 3 for the batch, then 4 and
// 5.
TEST(VentasEnLote, UnLoteYUnaVentaSueltaALaVezSeEsperanYNoRepitenFolio) {
    Caja c;
    // A sale of the server holds the counter; the batch on another session waits for it.
    be().exec(QStringLiteral("begin"));
    // Written inside the open transaction, so its folio is taken but not yet committed.
    const QString suelta = ventaSuelta(c.n);
    const QString a = BackendFixture::newUuid(), b = BackendFixture::newUuid();
    OtraConexion segunda;
    ASSERT_TRUE(segunda.ok());
    // Claims and role are both set for the current transaction only, so they have to share one
    // begin and commit with the batch. The call must return before the statements finish, because
    // the commit that frees them comes later from this same thread.
    segunda.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                                  "select fn_sincronizar_ventas(%2::jsonb); commit;")
                       .arg(literal(c.n.token().claims()),
                            literal(loteComoTexto({venta(a, pedido(c, 1), QJsonValue::Null),
                                                   venta(b, pedido(c, 1), QJsonValue::Null)}))));
    EXPECT_TRUE(segunda.esperaUnBloqueo()) << "the batch must wait for the business row";
    be().exec(QStringLiteral("commit"));
    // An empty string from esperar means that the other session ended without an error.
    EXPECT_EQ(segunda.esperar(), QString());
    EXPECT_EQ(servidor(suelta).value("folio").toInt(), 1);
    EXPECT_EQ(servidor(a).value("folio").toInt(), 2);
    EXPECT_EQ(servidor(b).value("folio").toInt(), 3);

    // The other way round: a batch open on this session, a sale of the server waiting.
    be().exec(QStringLiteral("begin"));
    // The same identity is set on this session. It ends with the commit below, after which the
    // fixture reads with its own rights again.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {c.n.token().claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    const QString e = BackendFixture::newUuid();
    be().query(QStringLiteral("select fn_sincronizar_ventas($1::jsonb)"),
               {loteComoTexto({venta(e, pedido(c, 1), QJsonValue::Null)})});
    const QString otra = BackendFixture::newUuid();
    OtraConexion tercera;
    ASSERT_TRUE(tercera.ok());
    tercera.enviar(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta) "
                                  "values (%1, %2, 20, 20, 'pendiente_pago')")
                       .arg(literal(otra), literal(c.n.id)));
    // The batch has taken its folio but not committed, so the loose insert cannot number itself
    // yet.
    EXPECT_TRUE(tercera.esperaUnBloqueo()) << "the sale must wait for the batch's counter";
    be().exec(QStringLiteral("commit"));
    EXPECT_EQ(tercera.esperar(), QString());
    EXPECT_EQ(servidor(e).value("folio").toInt(), 4);
    EXPECT_EQ(servidor(otra).value("folio").toInt(), 5);
    EXPECT_EQ(ultimoFolio(c.n), 5);
}
