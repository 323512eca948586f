// The queued charge keeps what its replay sends: charge-time prices and the
// further sales of a joint charge, besides the amounts and its own id.

#include <gtest/gtest.h>

#include "data/models/cobro_encolado_model.h"

using namespace Qt::StringLiterals;

TEST(CobroEncolado, TextKeepsPricesAndJointSales) {
    CobroEncolado c;
    c.metodoPago = MetodoPago::transferencia;
    c.montoRecibido = 120.2;
    c.cambio = 0;
    c.idCupon = u"cup"_s;
    c.descuento = 50;
    c.total = 120.2;
    c.idCobro = u"cobro-1"_s;
    c.precios = {{u"d1"_s, 32.2}, {u"d2"_s, 22}};
    c.idsVentasAdicionales = {u"v2"_s, u"v3"_s};
    const CobroEncolado r = CobroEncoladoModel::fromText(CobroEncoladoModel::toText(c));
    EXPECT_EQ(r.metodoPago, MetodoPago::transferencia);
    EXPECT_DOUBLE_EQ(r.montoRecibido, 120.2);
    EXPECT_EQ(r.idCobro, u"cobro-1"_s);
    EXPECT_EQ(r.precios, c.precios);
    EXPECT_EQ(r.idsVentasAdicionales, c.idsVentasAdicionales);

    // A charge queued before these fields existed still reads, with none of them.
    const CobroEncolado viejo = CobroEncoladoModel::fromText(
        u"{\"metodoPago\":\"efectivo\",\"montoRecibido\":50,\"redondeo\":0,\"cambio\":10,\"idCorte\":null,"
        "\"idCupon\":null,\"descuento\":0}"_s);
    EXPECT_TRUE(viejo.precios.isEmpty());
    EXPECT_TRUE(viejo.idsVentasAdicionales.isEmpty());
    EXPECT_DOUBLE_EQ(viejo.cambio, 10);
}
