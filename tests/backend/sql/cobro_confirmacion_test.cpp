// A charge confirmation id is applied once: a repeat succeeds and changes nothing.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

using namespace sqltest;

namespace {

void crear(const NegocioPrueba& n, const QString& idVenta, const QString& prod) {
    const QJsonArray detalles{QJsonObject{{"id_detalle", BackendFixture::newUuid()}, {"id_producto", prod},
                                          {"cantidad", 2}, {"precio_unitario", 20}, {"subtotal", 40}}};
    n.token().queryOne(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                      "p_id_usuario := $3, p_subtotal := 40, p_total := 40, p_detalles := $4)"),
                       {idVenta, n.id, n.uidDueno, detalles});
}

void cobrar(const NegocioPrueba& n, const QString& idVenta, const QString& idCobro) {
    n.token().query(QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', "
                                   "p_monto_recibido := 50, p_cambio := 10, p_total := 40, p_id_cobro := $2)"),
                    {idVenta, idCobro});
}

int cobros(const QString& idVenta) {
    return BackendFixture::instance()
        .queryOne(QStringLiteral("select count(*) as n from interno.cobros_venta where id_venta = $1"), {idVenta})
        .value("n")
        .toInt();
}

}  // namespace

TEST(CobroConfirmacion, RepeatedConfirmationSucceedsOnceAnotherOneIsRefused) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 20);
    const QString v = BackendFixture::newUuid();
    crear(n, v, prod);
    const QString c1 = BackendFixture::newUuid();
    cobrar(n, v, c1);
    EXPECT_NO_THROW(cobrar(n, v, c1));  // the replay of the same confirmation
    EXPECT_EQ(cobros(v), 1);
    EXPECT_EQ(BackendFixture::instance().queryOne(QStringLiteral("select monto_pagado::float8 as p from ventas where "
                                                                 "id_venta = $1"), {v}).value("p").toDouble(), 40);
    try {
        cobrar(n, v, BackendFixture::newUuid());  // a new confirmation on a paid sale
        FAIL();
    } catch (const testing_support::BackendError& e) {
        EXPECT_EQ(e.code, QStringLiteral("P0001"));
        EXPECT_NE(std::string(e.what()).find("no está en pendiente_pago"), std::string::npos);
    }
    // A confirmation id of one sale cannot pay another.
    const QString otra = BackendFixture::newUuid();
    crear(n, otra, prod);
    EXPECT_THROW(cobrar(n, otra, c1), testing_support::BackendError);
    EXPECT_EQ(cobros(otra), 0);
}

TEST(CobroConfirmacion, SelectionRepeatIsAppliedOnce) {
    const auto n = crearNegocio();
    const QString prod = crearProducto(n, 20);
    const QString v = BackendFixture::newUuid();
    const QString l1 = BackendFixture::newUuid(), l2 = BackendFixture::newUuid();
    const QJsonArray detalles{
        QJsonObject{{"id_detalle", l1}, {"id_producto", prod}, {"cantidad", 1}, {"precio_unitario", 20}, {"subtotal", 20}},
        QJsonObject{{"id_detalle", l2}, {"id_producto", prod}, {"cantidad", 1}, {"precio_unitario", 20}, {"subtotal", 20}}};
    n.token().queryOne(QStringLiteral("select * from fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, "
                                      "p_subtotal := 40, p_total := 40, p_detalles := $3)"),
                       {v, n.id, detalles});
    const QString c = BackendFixture::newUuid();
    for (int i = 0; i < 2; ++i) {
        n.token().query(QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, p_ids_detalle := $2::uuid[], "
                                       "p_metodo_pago := 'efectivo', p_monto_recibido := 20, p_id_cobro := $3)"),
                        {v, QStringLiteral("{%1}").arg(l1), c});
    }
    EXPECT_EQ(BackendFixture::instance().queryOne(QStringLiteral("select monto_pagado::float8 as p from ventas where "
                                                                 "id_venta = $1"), {v}).value("p").toDouble(), 20);
}
