// Numbers where money is computed: every money function refuses NaN, infinity,
// negative amounts and non-positive quantities, naming the field and changing
// nothing; coupons count once per sale; a delivery charged line by line takes its fee
// once, as the whole charge does.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

using namespace sqltest;

namespace {

using testing_support::be;

// Builds a one-line order with a new line id. The variants keep their kind in JSON, so "NaN"
// travels as text, which matters because JSON has no such number. The subtotal stays 10 whatever
// the quantity or price, leaving the tested field as the one that varies.
QJsonArray lineas(const QString& producto, const QVariant& cantidad, const QVariant& precio = 10) {
    return QJsonArray{QJsonObject{{"id_detalle", BackendFixture::newUuid()}, {"id_producto", producto},
                                  {"cantidad", QJsonValue::fromVariant(cantidad)},
                                  {"precio_unitario", QJsonValue::fromVariant(precio)}, {"subtotal", 10}}};
}

// Everything a money function could change in the business, as one text.
QString huella(const NegocioPrueba& n) {
    // Lists are ordered by id, so two reads of unchanged data give the same text. string_agg over
    // no rows is null and concat_ws skips nulls, so a business with no rows at all reads
    // "0|0|0|0", one zero for each count. A new table that money functions write to must be added
    // here, or changes in it will go unnoticed.
    return be().queryOne(QStringLiteral(
        "select concat_ws('|', (select count(*) from ventas where id_negocio = $1), "
        " (select string_agg(concat_ws(',', estado_venta, total, subtotal, monto_pagado, propina, id_corte), ';' "
        "          order by id_venta) from ventas where id_negocio = $1), "
        " (select count(*) from detalles_venta d join ventas v using (id_venta) where v.id_negocio = $1), "
        " (select string_agg(cantidad::text, ',' order by id_detalle) from detalles_venta d join ventas v using (id_venta) "
        "   where v.id_negocio = $1), "
        " (select string_agg(en_stock::text, ',' order by id) from productos where id_negocio = $1), "
        " (select count(*) from movimientos_caja where id_negocio = $1), "
        " (select string_agg(concat_ws(',', estado, total_efectivo), ';' order by id_corte) from cortes_caja "
        "   where id_negocio = $1), "
        " (select string_agg(stock_usado::text, ',' order by id_cupon) from cupones where id_negocio = $1), "
        " (select count(*) from reglas_precio_programado where id_negocio = $1)) as h"), {n.id}).value("h").toString();
}

// The id doubles as name and code, which keeps coupons distinct without more parameters. The
// discount is a fixed 5, the figure the orders below use. Passing usado equal to stockMaximo
// creates a coupon that is already used up.
QString crearCupon(const NegocioPrueba& n, bool activo, int stockMaximo, int usado = 0) {
    const QString id = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, activo, "
                             "stock_maximo, stock_usado) values ($1::uuid, $2, $1::text, $1::text, 'fijo', 5, $3, $4::int, $5::int)"),
              {id, n.id, activo, stockMaximo, usado});
    return id;
}

// Goes through the real creation function with the business's token, so the sale has its line and
// coupon as a normal order would. One unit at 10 agrees with the subtotal and total of 10.
QString crearPedido(const NegocioPrueba& n, const QString& producto, const QVariant& cupon = {}) {
    const QString id = BackendFixture::newUuid();
    n.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                   "p_subtotal := 10, p_total := 10, p_id_cupon := $3, p_detalles := $4)"),
                    {id, n.id, cupon, lineas(producto, 1)});
    return id;
}

// Reads the stored counter directly, independent of what the order functions answer.
int usosCupon(const QString& id) {
    return be().queryOne(QStringLiteral("select stock_usado from cupones where id_cupon = $1"), {id}).value("stock_usado").toInt();
}

}  // namespace

// Sets up one business with a sale, a charged sale, a credit sale, a cash session and two unusable
// coupons, then runs every bad call against it. As each call must be refused without effect, the
// cases can share these rows and their order doesn't matter.
TEST(Numeros, CadaFuncionDeDineroRechazaNumerosInvalidosSinCambiarNada) {
    const auto n = crearNegocio();
    const QString producto = crearProducto(n, 10, true, 10);
    const QString caja = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"), {caja, n.id});
    const QString venta = crearPedido(n, producto);
    // No case targets this sale. It is there so the fingerprint also covers one that has been
    // charged.
    const QString pagada = crearPedido(n, producto);
    n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'tarjeta', p_id_corte := $2)"),
                    {pagada, caja});
    // Editing and price overrides refer to a line by its id, so the real one is fetched; an
    // invented id could be refused for another reason.
    const QString linea = be().queryOne(QStringLiteral("select id_detalle::text as id from detalles_venta where id_venta = $1"),
                                        {venta}).value("id").toString();
    // Each coupon breaks one rule only: the first is inactive with 0 of 10 used, the second is
    // active with 2 of 2 used.
    const QString inactivo = crearCupon(n, false, 10), agotado = crearCupon(n, true, 2, 2);
    const QString credito = crearPedido(n, producto);
    // The payment method is set straight in the table, so the credit payment cases have a credit
    // sale to aim at.
    be().exec(QStringLiteral("update ventas set metodo_pago = 'credito' where id_venta = $1"), {credito});
    // The amount is pasted in as SQL text, so 'NaN' brings its own quotes while 0 and -3 go bare.
    // The sale and cash session remain bound parameters.
    const QString abonoCredito = QStringLiteral("select fn_registrar_abono_credito_venta($1, %1, 'efectivo', $2::text)");

    // The first arg fills in the business and leaves %2 for each case's own arguments. The id is
    // generated by the database on every call, so no case can fail merely for repeating a sale id.
    const QString crear = QStringLiteral("select * from fn_crear_pedido(p_id_venta := gen_random_uuid(), "
                                         "p_id_negocio := '%1', %2)").arg(n.id);
    // One bad call and the refusal it must get. To cover another function or field, add a row; the
    // loop below needs no change.
    const struct Caso {
        const char* nombre;
        QString sql;
        QVariantList params;
        // In Postgres 22023 means an invalid parameter value, while P0001 is what a plain raise
        // exception gives. The two coupon cases and the negative cash movement expect the latter.
        const char* codigo;
        // Matched as a substring, so it may be a parameter, a JSON key such as cantidad, or a
        // piece of the wording such as "mayor a 0".
        const char* campo;  // named in the message
    } casos[] = {
        {"total NaN", crear.arg("p_subtotal := 10, p_total := 'NaN'"), {}, "22023", "p_total"},
        {"subtotal infinito", crear.arg("p_subtotal := 'Infinity', p_total := 10"), {}, "22023", "p_subtotal"},
        {"envío negativo", crear.arg("p_costo_envio := -1"), {}, "22023", "p_costo_envio"},
        {"propina -infinito", crear.arg("p_propina := '-Infinity'"), {}, "22023", "p_propina"},
        {"descuento mayor al subtotal", crear.arg("p_subtotal := 10, p_total := 0, p_descuento := 11"), {}, "22023",
         "p_descuento"},
        {"cantidad negativa", crear.arg("p_subtotal := 10, p_total := 10, p_detalles := $1"), {lineas(producto, -5)},
         "22023", "cantidad"},
        {"cantidad cero", crear.arg("p_detalles := $1"), {lineas(producto, 0)}, "22023", "cantidad"},
        {"cantidad NaN en texto", crear.arg("p_detalles := $1"), {lineas(producto, "NaN")}, "22023", "cantidad"},
        {"precio negativo", crear.arg("p_detalles := $1"), {lineas(producto, 1, -10)}, "22023", "precio_unitario"},
        {"cupón inactivo", crear.arg("p_subtotal := 10, p_total := 5, p_descuento := 5, p_id_cupon := $1"), {inactivo},
         "P0001", "inactivo"},
        {"cupón agotado", crear.arg("p_subtotal := 10, p_total := 5, p_descuento := 5, p_id_cupon := $1"), {agotado},
         "P0001", "límite"},
        {"editar total NaN", QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_total := 'NaN')"), {venta},
         "22023", "p_total"},
        {"editar cantidad negativa", QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_detalles := $2)"),
         {venta, QJsonArray{QJsonObject{{"id_detalle", linea}, {"id_producto", producto}, {"cantidad", -1},
                                        {"precio_unitario", 10}, {"subtotal", -10}}}},
         "22023", "cantidad"},
        {"cobro con recibido NaN",
         QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', "
                        "p_monto_recibido := 'NaN', p_id_corte := $2)"), {venta, caja}, "22023", "p_monto_recibido"},
        {"cobro con precio negativo",
         QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'tarjeta', p_id_corte := $2, "
                        "p_precios := jsonb_build_object($3::text, -1))"), {venta, caja, linea}, "22023", "p_precios"},
        {"abono infinito",
         QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := 'Infinity', "
                        "p_id_corte := $2)"), {venta, caja}, "22023", "p_monto_recibido"},
        {"abono a crédito NaN", abonoCredito.arg("'NaN'"), {credito, caja}, "22023", "p_monto"},
        {"abono a crédito infinito", abonoCredito.arg("'Infinity'"), {credito, caja}, "22023", "p_monto"},
        {"abono a crédito cero", abonoCredito.arg("0"), {credito, caja}, "22023", "p_monto"},
        {"abono a crédito negativo", abonoCredito.arg("-3"), {credito, caja}, "22023", "p_monto"},
        {"movimiento NaN",
         QStringLiteral("select fn_registrar_movimiento_caja($1, $2, null, 'NaN', 'entrada', 'x')"), {caja, n.id}, "22023",
         "p_monto"},
        {"movimiento negativo",
         QStringLiteral("select fn_registrar_movimiento_caja($1, $2, null, -5, 'salida', 'x')"), {caja, n.id}, "P0001",
         "mayor a 0"},
        {"apertura con fondo negativo",
         QStringLiteral("select fn_abrir_corte_caja($1, null, -1)"), {n.id}, "22023", "p_fondo_inicial"},
        {"cierre con conteo NaN",
         QStringLiteral("select fn_cerrar_corte_caja($1, p_total_efectivo := 'NaN')"), {caja}, "22023", "p_total_efectivo"},
        {"propina NaN",
         QStringLiteral("select fn_actualizar_propina_venta($1, 'NaN', 10)"), {venta}, "22023", "p_propina"},
        {"anticipo infinito",
         QStringLiteral("select fn_aceptar_pedido($1, p_id_corte := $2, p_total := 100, p_es_anticipo := true, p_monto_anticipo := 'Infinity')"), {venta, caja}, "22023",
         "p_monto_anticipo"},
        {"regla con valor negativo",
         QStringLiteral("select fn_guardar_regla_precio($1, '{\"nombre\": \"Hora feliz\", \"valor\": -10}')"), {n.id},
         "22023", "valor"},
        {"producto con precio NaN",
         QStringLiteral("select fn_guardar_producto(jsonb_build_object('id_negocio', $1::text, 'nombre', 'X', "
                        "'precio_base', 'NaN'))"), {n.id}, "22023", "precio_base"},
    };
    for (const Caso& c : casos) {
        // Taken again for each case, so a change is blamed on the call that made it and not on all
        // those after it.
        const QString antes = huella(n);
        const BackendError e = errorDe([&] { n.token().query(c.sql, c.params); });
        EXPECT_EQ(e.code, c.codigo) << c.nombre << ": " << e.what();
        // Both sides are decoded as UTF-8 because some expected words, such as "límite", carry
        // accents.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf8(c.campo)), -1) << c.nombre << ": " << e.what();
        // An error alone isn't enough: the state must also match, which would catch a write that
        // outlived the refusal. These are EXPECT checks, so one failing case doesn't hide the
        // rest.
        EXPECT_EQ(huella(n), antes) << c.nombre;
    }
}

TEST(Numeros, UnCuponCuentaUnaVezPorVentaYSeRechazaAlAgotarse) {
    const auto n = crearNegocio();
    const QString producto = crearProducto(n, 10);
    const QString caja = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"), {caja, n.id});
    // A limit of one means the first sale uses it up, so every later step runs against an
    // exhausted coupon.
    const QString cupon = crearCupon(n, true, 1);

    // The id is kept here, not generated in the SQL, so the same sale can be sent twice.
    const QString id = BackendFixture::newUuid();
    // The total of 5 is the subtotal of 10 less the coupon's fixed 5.
    const QString sql = QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                       "p_subtotal := 10, p_total := 5, p_descuento := 5, p_id_cupon := $3, "
                                       "p_detalles := $4)");
    n.token().query(sql, {id, n.id, cupon, lineas(producto, 1)});
    EXPECT_EQ(usosCupon(cupon), 1);
    // The same sale created again (a retry) is refused by its id and counts nothing.
    EXPECT_EQ(errorDe([&] { n.token().query(sql, {id, n.id, cupon, lineas(producto, 1)}); }).code, "23505");
    // The coupon is already at its limit during the retry, yet the expected code is 23505, a
    // unique violation, and not the coupon's P0001. A client can thus tell a repeated sale from a
    // used-up coupon.
    EXPECT_EQ(usosCupon(cupon), 1);
    // Editing and charging the sale that carries it count nothing either.
    n.token().query(QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_total := 5)"), {id});
    // The charge names the coupon again although it stands at 1 of 1. It must still go through,
    // since this sale is the one that took that use.
    n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'tarjeta', "
                                   "p_id_corte := $2, p_id_cupon := $3)"), {id, caja, cupon});
    EXPECT_EQ(usosCupon(cupon), 1);
    // A second sale finds it used up.
    const BackendError e = errorDe([&] { n.token().query(sql, {BackendFixture::newUuid(), n.id, cupon, lineas(producto, 1)}); });
    // Same coupon and amounts but a new sale id, so the limit is what refuses it. The counter must
    // stay at 1 and not record the failed attempt.
    EXPECT_EQ(e.code, "P0001");
    EXPECT_EQ(usosCupon(cupon), 1);
}

// For each payment method, creates two identical deliveries, charges one whole and the other line
// by line, and compares what is collected and what leaves the cash session.
TEST(Numeros, UnDomicilioCobradoPorLineasTomaElEnvioUnaVezComoElCobroCompleto) {
    const auto n = crearNegocio();
    const QString caja = BackendFixture::newUuid();
    be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio) values ($1, $2)"), {caja, n.id});
    // Lines 60 and 40, fee 30, tip 5: total 135.
    const auto domicilio = [&](QString& l1, QString& l2) {
        const QString id = BackendFixture::newUuid();
        // The line ids are made here and handed back through the references, so the caller can
        // charge each line separately.
        l1 = BackendFixture::newUuid();
        l2 = BackendFixture::newUuid();
        // These lines name no product, so the test needs none created; only the amounts matter.
        const QJsonArray detalles{QJsonObject{{"id_detalle", l1}, {"cantidad", 1}, {"precio_unitario", 60}, {"subtotal", 60}},
                                  QJsonObject{{"id_detalle", l2}, {"cantidad", 1}, {"precio_unitario", 40}, {"subtotal", 40}}};
        n.token().query(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                       "p_tipo_entrega := 'domicilio', p_subtotal := 100, p_costo_envio := 30, "
                                       "p_propina := 5, p_total := 135, p_detalles := $3)"),
                        {id, n.id, detalles});
        return id;
    };
    // Both charging functions answer with total_a_cobrar, which lets one reader serve the whole
    // and the partial charge.
    const auto cobrado = [&](const QJsonObject& r) { return r.value("total_a_cobrar").toDouble(); };
    // Adds up the outgoing cash movements tied to one sale. A sum over no rows is null in SQL, so
    // coalesce turns a sale without any into 0.
    const auto salidas = [&](const QString& v) {
        return be().queryOne(QStringLiteral("select coalesce(sum(monto), 0)::float8 as s from movimientos_caja "
                                            "where id_venta = $1 and tipo = 'salida'"), {v}).value("s").toDouble();
    };
    for (const QString metodo : {QStringLiteral("efectivo"), QStringLiteral("tarjeta")}) {
        QString a1, a2, b1, b2;
        const QString entera = domicilio(a1, a2);
        // The whole charge sets the reference that the split charge is measured against.
        const double completo = cobrado(n.token().queryOne(
            QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := $2, p_id_corte := $3) as r"),
            {entera, metodo, caja}).value("r").toObject());
        // A second sale is needed because the first has already been charged. Its amounts are
        // identical, so any difference comes from the way of charging.
        const QString porLineas = domicilio(b1, b2);
        double sumaLineas = 0;
        QJsonObject ultima;
        for (const QString& l : {b1, b2}) {
            // The braces make a Postgres array literal holding a single id, so each pass charges
            // exactly one line: first the 60, then the 40.
            ultima = n.token().queryOne(QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, "
                                                       "p_ids_detalle := $2::uuid[], p_metodo_pago := $3, "
                                                       "p_id_corte := $4) as r"),
                                        {porLineas, "{" + l + "}", metodo, caja}).value("r").toObject();
            sumaLineas += cobrado(ultima);
        }
        // By card the customer owes 60 + 40 + 30 + 5 = 135. In cash the expected figure is 105,
        // which is that total without the fee of 30.
        EXPECT_DOUBLE_EQ(completo, metodo == "efectivo" ? 105 : 135) << metodo.toStdString();
        // Adding the fee on both lines would bring the card sum to 165, and leaving it out of both
        // would give 105.
        EXPECT_DOUBLE_EQ(sumaLineas, completo) << metodo.toStdString();
        // ultima holds the answer for the second line, the point at which nothing is left to
        // charge and the sale must read as paid.
        EXPECT_EQ(ultima.value("estado_venta").toString(), "Pagada");
        // Compares the outflows of the two sales, not a fixed figure, so a movement booked once
        // per line would show up here even if the collected sums agreed.
        EXPECT_DOUBLE_EQ(salidas(porLineas), salidas(entera)) << metodo.toStdString();
    }
}
