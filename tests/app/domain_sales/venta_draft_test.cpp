/*
 * Checks the two JSON forms of a sale draft: the arguments for the remote call, with p_ keys and
 * UTC time, and the camel-case copy made by toJson. The tests start from the same two-line
 * scheduled draft and alter single fields, so a difference in the output traces back to that
 * field. Key names and counts are pinned because adding or dropping one changes what the receiver
 * gets.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QSet>

#include "data/models/venta_model.h"
#include "test_support.h"

namespace {

// The subtotal is 2 × 25 = 50; the option's extra of 5 is not included in it.
DetalleVentaDraft linea(const char* id, const char* producto) {
    DetalleVentaDraft d;
    d.idDetalle = QString::fromLatin1(id);
    d.idProducto = QString::fromLatin1(producto);
    d.cantidad = 2;
    d.precioUnitario = 25;
    d.subtotal = 50;
    d.nombreProducto = QStringLiteral("Taco");
    d.opciones = {QJsonObject{{QStringLiteral("id"), QStringLiteral("o1")},
                              {QStringLiteral("nombre"), QStringLiteral("Queso")},
                              {QStringLiteral("precioExtra"), 5}}};
    return d;
}

// The total of 100 is the sum of two lines of 50, with the tip of 10 kept apart. The scheduled
// time has no explicit zone, so it means local time.
VentaDraft agendado() {
    VentaDraft d;
    d.idNegocio = QStringLiteral("n1");
    d.idUsuario = QStringLiteral("u1");
    d.tipoEntrega = TipoEntrega::agendar;
    d.total = 100;
    d.propina = 10;
    d.agendadoPara = QDateTime(QDate(2026, 5, 20), QTime(18, 30));
    d.detalles = {linea("d1", "p1"), linea("d2", "p2")};
    return d;
}

TEST(DraftToRpcArgs, ScheduledTimeInUtcWithZ) {
    testing_support::ScopedTimeZone tz("America/Mexico_City");  // UTC−6
    // Built after the zone is set, so that 18:30 means Mexico City time. Six hours are added for
    // UTC, which moves the result to 00:30 on the next day.
    const VentaDraft d = agendado();
    const QJsonObject args = VentaModel::draftToRpcArgs(d);
    EXPECT_EQ(args.value(QStringLiteral("p_agendado_para")).toString(), QStringLiteral("2026-05-21T00:30:00.000Z"));
    EXPECT_EQ(args.value(QStringLiteral("p_tipo_entrega")).toString(), QStringLiteral("agendar"));
    EXPECT_EQ(args.value(QStringLiteral("p_propina")).toDouble(), 10);
    // The camel-case copy keeps the local wall time without zone.
    const QJsonObject camel = d.toJson();
    EXPECT_EQ(camel.value(QStringLiteral("agendadoPara")).toString(), QStringLiteral("2026-05-20T18:30:00.000"));
    EXPECT_EQ(camel.value(QStringLiteral("propina")).toDouble(), 10);
    EXPECT_EQ(camel.value(QStringLiteral("tipoEntrega")).toString(), QStringLiteral("agendar"));
}

TEST(DraftToRpcArgs, KeysAreExactlyTheDocumentedOnes) {
    const QJsonObject args = VentaModel::draftToRpcArgs(agendado());
    const QStringList keys = VentaModel::rpcArgKeys();
    EXPECT_EQ(keys.size(), 27);
    EXPECT_EQ(keys.first(), QStringLiteral("p_id_negocio"));
    EXPECT_EQ(keys.last(), QStringLiteral("p_propina"));
    // A named list is needed because begin() and end() must come from the same object, and keys()
    // returns a new list on each call. Sets are compared since QJsonObject does not keep insertion
    // order.
    const QStringList argKeys = args.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(argKeys.begin(), argKeys.end()));
    EXPECT_FALSE(args.contains(QStringLiteral("p_telefono_cliente")));
    EXPECT_TRUE(args.value(QStringLiteral("p_agendado_para")).isString());
}

// Ids with only blanks become null and others lose their outer blanks, as does the counter name.
// The extra charge concept is sent exactly as typed.
TEST(DraftToRpcArgs, BlankIdsAreNullAndOthersTrimmed) {
    VentaDraft d = agendado();
    d.agendadoPara.reset();
    d.idCupon = QStringLiteral("   ");
    d.idCliente = QStringLiteral(" c1 ");
    d.idDireccion = QString();
    d.idMesa = QStringLiteral("\t");
    d.nombreClienteMostrador = QStringLiteral("  Ana ");
    d.idVehiculoCliente = QStringLiteral(" ");
    d.cargoExtraConcepto = QStringLiteral(" Servicio ");
    const QJsonObject args = VentaModel::draftToRpcArgs(d);
    // For an absent key value() gives Undefined, whose isNull() is false, so these checks also
    // prove that the key is sent.
    EXPECT_TRUE(args.value(QStringLiteral("p_id_cupon")).isNull());
    EXPECT_EQ(args.value(QStringLiteral("p_id_cliente")).toString(), QStringLiteral("c1"));
    EXPECT_TRUE(args.value(QStringLiteral("p_id_direccion")).isNull());
    EXPECT_TRUE(args.value(QStringLiteral("p_id_mesa")).isNull());
    EXPECT_EQ(args.value(QStringLiteral("p_nombre_mostrador")).toString(), QStringLiteral("Ana"));
    EXPECT_TRUE(args.value(QStringLiteral("p_id_vehiculo_cliente")).isNull());
    EXPECT_EQ(args.value(QStringLiteral("p_cargo_extra_concepto")).toString(), QStringLiteral(" Servicio "));
    EXPECT_TRUE(args.value(QStringLiteral("p_agendado_para")).isNull());
    EXPECT_TRUE(args.value(QStringLiteral("p_vehiculo_snapshot")).isNull());
    EXPECT_TRUE(args.contains(QStringLiteral("p_id_direccion")));
}

TEST(DraftToRpcArgs, LinesInOrderWithNulls) {
    VentaDraft d = agendado();
    // Only the second line gets a variant, so the first can show that an unset one is sent as
    // null.
    d.detalles[1].idVariante = QStringLiteral("var");
    const QJsonArray lines = VentaModel::draftToRpcArgs(d).value(QStringLiteral("p_detalles")).toArray();
    // Stops before the lines are indexed if their number is wrong.
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = lines[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("id_detalle")).toString(), QStringLiteral("d1"));
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("id_producto")).toString(), QStringLiteral("p2"));
    for (const char* key : {"id_variante", "notas", "peso_gramos", "unidad_medida"})
        EXPECT_TRUE(first.value(QString::fromLatin1(key)).isNull()) << key;
    // The exact size guards against extra fields; the product name, for one, is not sent with the
    // line.
    EXPECT_EQ(first.size(), 10);
    EXPECT_FALSE(first.contains(QStringLiteral("nombre_producto")));
    EXPECT_EQ(first.value(QStringLiteral("cantidad")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("opciones")).toArray().size(), 1);
}

// Unlike the call arguments, this form keeps the product name, and an unset category appears as
// null instead of being left out.
TEST(VentaDraftJson, CamelCaseKeys) {
    const QJsonObject camel = agendado().toJson();
    EXPECT_EQ(camel.size(), 30);
    const QJsonObject line = camel.value(QStringLiteral("detalles")).toArray().first().toObject();
    EXPECT_EQ(line.size(), 15);
    EXPECT_EQ(line.value(QStringLiteral("nombreProducto")).toString(), QStringLiteral("Taco"));
    EXPECT_TRUE(line.value(QStringLiteral("idCategoria")).isNull());
}

}  // namespace
