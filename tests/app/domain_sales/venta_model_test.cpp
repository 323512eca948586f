/*
 * Pins down how JSON rows from the back end or the local history become sale and sale-line
 * records, and how those records compute balances, copies and vehicle texts. Rows are written as
 * JSON literals, parsed by one small helper and passed to the models' fromJson, so each
 * expectation reads against the literal beside it. The rules are deliberately uneven: identifiers,
 * typed fields and states reject a bad row by throwing, while payment methods, line amounts and
 * option lists fall back to a default. Tests that depend on the current time or the time zone fix
 * it first with a scoped object. A last group exercises the date parser on its own.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/detalle_venta_model.h"
#include "data/models/row_reader.h"
#include "data/models/venta_model.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/format_exception.h"
#include "test_support.h"
#include "case_names.h"

namespace {

// Text that does not parse yields an empty object and no error, so a typo in a literal shows up as
// a row without an id.
QJsonObject jsonVenta(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(VentaModel, RowWithOnlyIdTakesDefaults) {
    // The clock is frozen at this instant because a row without creado_en takes the current time.
    // With a running clock the exact comparison of creadoEn below could not hold.
    const QDateTime ahora = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()).toLocalTime();
    ScopedClock clock(ahora);
    const Venta v = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v1"})"));
    EXPECT_EQ(v.idVenta, QStringLiteral("v1"));
    EXPECT_TRUE(v.folio.isEmpty());
    EXPECT_TRUE(v.idNegocio.isEmpty());
    EXPECT_EQ(v.tipoEntrega, TipoEntrega::local);
    EXPECT_EQ(v.estadoVenta, EstadoVenta::pendientePago);
    EXPECT_EQ(v.estadoPedido, EstadoPedido::recibido);
    EXPECT_EQ(v.total, 0);
    EXPECT_EQ(v.subtotal, 0);
    EXPECT_EQ(v.montoPagado, 0);
    // Payment method and change stay absent rather than becoming zero or cash, so a missing value
    // can be told from a stored one.
    EXPECT_FALSE(v.metodoPago.has_value());
    EXPECT_FALSE(v.cambio.has_value());
    // Not every missing number becomes 0: a sale without these columns counts one person and four
    // mats.
    EXPECT_EQ(v.personas, 1);
    EXPECT_EQ(v.numeroTapetes, 4);
    EXPECT_TRUE(v.detalles.isEmpty());
    EXPECT_EQ(v.creadoEn, ahora);
    EXPECT_FALSE(v.esRedondeoConPuntos);
}

// format selects the expected exception: FormatException for a missing id or a value of the wrong
// type or shape, ArgumentException for well-formed text that names no known state.
struct BadRow { const char* name; const char* row; bool format; };
class VentaModelRejects : public ::testing::TestWithParam<BadRow> {};

TEST_P(VentaModelRejects, WholeRowFails) {
    const QJsonObject row = jsonVenta(GetParam().row);
    if (GetParam().format)
        EXPECT_THROW(VentaModel::fromJson(row), FormatException) << GetParam().name;
    else
        EXPECT_THROW(VentaModel::fromJson(row), ArgumentException) << GetParam().name;
}

// The last three rows hold proper strings that match no enum value. Case matters for states:
// "pagada" is refused here, while "Pagada" is read in StatesMethodsAndAmounts.
INSTANTIATE_TEST_SUITE_P(Casos, VentaModelRejects, ::testing::Values(
    BadRow{"sin id", R"({"folio":"A-1"})", true},
    BadRow{"id numerico", R"({"id_venta":12})", true},
    BadRow{"texto opcional numerico", R"({"id_venta":"v","id_usuario":7})", true},
    BadRow{"entero con fraccion", R"({"id_venta":"v","personas":2.5})", true},
    BadRow{"fecha invalida", R"({"id_venta":"v","creado_en":"ayer"})", true},
    BadRow{"lineas no lista", R"({"id_venta":"v","detalles_venta":{"a":1}})", true},
    BadRow{"estado desconocido", R"({"id_venta":"v","estado_venta":"pagada"})", false},
    BadRow{"pedido desconocido", R"({"id_venta":"v","estado_pedido":"listo"})", false},
    BadRow{"modalidad desconocida", R"({"id_venta":"v","tipo_entrega":"mostrador"})", false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

// The back end's folio column is a number; the local history stores it as text.
TEST(VentaModel, FolioAsNumberOrText) {
    // JSON numbers are doubles, so the folio has to come out as "1042", with no decimals or
    // exponent.
    EXPECT_EQ(VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","folio":1042})")).folio, QStringLiteral("1042"));
    EXPECT_EQ(VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","folio":"OFF-1234"})")).folio, QStringLiteral("OFF-1234"));
}

TEST(VentaModel, UnknownStateMessageNamesTheText) {
    try {
        VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","estado_venta":"pagada"})"));
        // Reached when nothing was thrown; without it the test would pass silently on a row that
        // was accepted.
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("EstadoVenta desconocido: pagada"));
    }
}

TEST(VentaModel, StatesMethodsAndAmounts) {
    // Some stored texts map onto another name: "servicio" becomes agendar and "rechazado" becomes
    // cancelado. The amounts mix text and numbers on purpose, and the explicit null for cambio
    // must not reject the row.
    const Venta v = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","tipo_entrega":"servicio",
        "estado_venta":"Pagada","estado_pedido":"rechazado","metodo_pago":"  Tarjeta ",
        "total":"120.5","subtotal":100,"monto_pagado":40,"cambio":null,"personas":3.0,
        "es_redondeo_con_puntos":1,"items_mandado":["pan",2]})"));
    EXPECT_EQ(v.tipoEntrega, TipoEntrega::agendar);
    EXPECT_EQ(v.estadoVenta, EstadoVenta::pagada);
    EXPECT_EQ(v.estadoPedido, EstadoPedido::cancelado);
    // Unlike the states, the payment method is trimmed and compared without regard to case, so "
    // Tarjeta " is still a card.
    EXPECT_EQ(v.metodoPago, MetodoPago::tarjeta);
    EXPECT_DOUBLE_EQ(v.total, 120.5);
    // 3.0 has no fraction and passes as a whole number; 2.5 in the same field rejects the row, as
    // the case list above shows.
    EXPECT_EQ(v.personas, 3);
    // The number 1 is not taken as true here: the flag stays off and the row is still accepted.
    EXPECT_FALSE(v.esRedondeoConPuntos);
    // List items that are not text are turned into text, not dropped, so 2 becomes "2".
    EXPECT_EQ(v.itemsMandado, (QStringList{QStringLiteral("pan"), QStringLiteral("2")}));
    // 120.5 total less 40 paid leaves 80.5.
    EXPECT_DOUBLE_EQ(v.saldoPendiente(), 80.5);
    // An unknown payment method falls back to cash, where an unknown state would throw.
    EXPECT_EQ(VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","metodo_pago":"vales"})")).metodoPago,
              MetodoPago::efectivo);
}

TEST(VentaModel, JoinsFillWhatTheRowLacks) {
    // Joined tables may arrive as an object or as a list holding one object, and the row uses both
    // forms. The blank link_destino counts as missing, which lets the address's link_maps fill it.
    const Venta v = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","link_destino":"  ",
        "mesas":{"nombre_mesa":"Terraza 2"},
        "clientes":[{"nombre":"Ana","telefono":"5551"}],
        "direcciones_cliente":{"calle_numero":"Reforma 10","colonia":"","referencias":"portón negro",
            "link_maps":"  https://m/x  ","nombre_destinatario":" Luis ","latitud":"19.4","longitud":-99.1},
        "repartidor":{"display_name":"Pepe","telefono":"5552"},"nombre_repartidor":"Otro",
        "operador":[{"nombre":"Op"}]})"));
    EXPECT_EQ(v.nombreMesa, QStringLiteral("Terraza 2"));
    EXPECT_EQ(v.nombreClienteMostrador, QStringLiteral("Ana"));
    EXPECT_EQ(v.telefonoCliente, QStringLiteral("5551"));
    // Street, a comma and a space, the empty colonia, then a space and the references in brackets:
    // the empty middle part is what leaves two spaces in a row.
    EXPECT_EQ(v.direccionEntregaSnapshot, QStringLiteral("Reforma 10,  (portón negro)"));
    EXPECT_EQ(v.linkDestino, QStringLiteral("https://m/x"));
    EXPECT_EQ(v.nombreDestinatario, QStringLiteral("Luis"));
    // Coordinates are read from text as well as from numbers; latitud is the string "19.4" and
    // longitud a plain number.
    EXPECT_DOUBLE_EQ(*v.latitudEntrega, 19.4);
    EXPECT_DOUBLE_EQ(*v.longitudEntrega, -99.1);
    // The courier is the exception to the row winning: the joined display_name "Pepe" beats the
    // row's own "Otro".
    EXPECT_EQ(v.nombreRepartidor, QStringLiteral("Pepe"));
    EXPECT_EQ(v.telefonoRepartidor, QStringLiteral("5552"));
    EXPECT_EQ(v.nombreOperador, QStringLiteral("Op"));
}

TEST(VentaModel, RowWinsAndPhoneAsText) {
    // The phone arrives as a number too large for 32 bits, so it must be turned into text without
    // passing through an int. The client's own phone "1" is ignored because the row has one.
    const Venta v = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","telefono_cliente":5512345678,
        "nombre_cliente_mostrador":"Mostrador","nombre_repartidor":"Fila",
        "clientes":{"nombre_completo":"Ana","telefono":"1"},
        "direcciones_cliente":{"calle_numero":"","colonia":""}})"));
    EXPECT_EQ(v.telefonoCliente, QStringLiteral("5512345678"));
    EXPECT_EQ(v.nombreClienteMostrador, QStringLiteral("Mostrador"));
    // With no joined courier, the row's own name is used.
    EXPECT_EQ(v.nombreRepartidor, QStringLiteral("Fila"));
    // Street and colonia are both empty, so there is no address at all, not a lone comma.
    EXPECT_FALSE(v.direccionEntregaSnapshot.has_value());
    // An empty list of clients means no client, and the phone then comes from the address's
    // contact.
    const Venta d = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","clientes":[],
        "direcciones_cliente":[{"telefono_contacto":"777"}]})"));
    EXPECT_EQ(d.telefonoCliente, QStringLiteral("777"));
}

TEST(VentaModel, LinesHandedInWinOverJoin) {
    const QJsonObject row = jsonVenta(R"({"id_venta":"v","detalles_venta":[
        {"id_detalle":"d1","id_venta":"v","cantidad":2,"precio_unitario":10,"subtotal":20},
        {"id_detalle":"d2","id_venta":"v"}]})");
    // The second line has only its ids and still counts; its missing quantity and price do not
    // reject it.
    EXPECT_EQ(VentaModel::fromJson(row).detalles.size(), 2);
    DetalleVenta propia;
    propia.idDetalle = QStringLiteral("x");
    const Venta v = VentaModel::fromJson(row, {propia});
    ASSERT_EQ(v.detalles.size(), 1);
    EXPECT_EQ(v.detalles.first().idDetalle, QStringLiteral("x"));
    // Empty braces count as no lines handed in, so the joined lines are kept.
    EXPECT_EQ(VentaModel::fromJson(row, {}).detalles.first().idDetalle, QStringLiteral("d1"));
}

TEST(VentaModel, DatesReadToLocalTime) {
    testing_support::ScopedTimeZone tz("America/Mexico_City");
    const Venta v = VentaModel::fromJson(jsonVenta(R"({"id_venta":"v","creado_en":"2026-03-02T00:30:00+00:00",
        "agendado_para":"2026-03-05T18:30:00"})"));
    // The text carries an offset, yet the sale stores local time. 00:30 UTC on 2 March is 18:30 on
    // 1 March at UTC-6, so the date moves back too.
    EXPECT_EQ(v.creadoEn.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(v.creadoEn.time(), QTime(18, 30));
    EXPECT_EQ(v.creadoEn.date(), QDate(2026, 3, 1));
    // A text without zone is local wall time.
    EXPECT_EQ(v.agendadoPara->time(), QTime(18, 30));
}

TEST(VentaRecord, SaldoPendienteAndCopyWith) {
    Venta v;
    v.total = 100;
    // An overpaid sale, 100 − 120 = −20, owes 0 and never a negative balance.
    v.montoPagado = 120;
    EXPECT_EQ(v.saldoPendiente(), 0);
    v.montoPagado = 40;
    EXPECT_EQ(v.saldoPendiente(), 60);
    v.nombreRepartidor = QStringLiteral("Pepe");
    v.metodoPago = MetodoPago::efectivo;
    // Only the named fields are replaced. The rest come from v, which itself must stay unchanged,
    // as the last check confirms.
    const Venta c = v.copyWith({.estadoPedido = EstadoPedido::enCamino, .total = 90.0});
    EXPECT_EQ(c.estadoPedido, EstadoPedido::enCamino);
    EXPECT_EQ(c.total, 90);
    EXPECT_EQ(c.nombreRepartidor, QStringLiteral("Pepe"));
    EXPECT_EQ(c.metodoPago, MetodoPago::efectivo);
    EXPECT_EQ(v.estadoPedido, EstadoPedido::recibido);
}

TEST(VentaRecord, VehiculoDescripcion) {
    Venta v;
    EXPECT_FALSE(v.vehiculoDescripcion().has_value());
    v.vehiculoSnapshot = jsonVenta(R"({"marca_modelo":"Nissan Versa","color":"Gris","tipo_tamano":"sedan",
        "placa":" abc123 ","foto_url":"  http://f/1.jpg "})");
    // Model and colour are joined by a space, then size and plate follow, separated by middle
    // dots. The size code gets its display name and the plate is trimmed and upper-cased.
    EXPECT_EQ(v.vehiculoDescripcion(), QStringLiteral("Nissan Versa Gris \u00B7 (Sedán) \u00B7 Placa: ABC123"));
    EXPECT_EQ(v.vehiculoFotoUrl(), QStringLiteral("http://f/1.jpg"));
    v.vehiculoSnapshot = jsonVenta(R"({"tipo_tamano":"camion"})");
    // A size with no display name is shown as stored, and absent parts leave no separator behind.
    EXPECT_EQ(v.vehiculoDescripcion(), QStringLiteral("(camion)"));
    // An empty snapshot behaves like a missing one: no description and no photo.
    v.vehiculoSnapshot = QJsonObject();
    EXPECT_FALSE(v.vehiculoDescripcion().has_value());
    EXPECT_FALSE(v.vehiculoFotoUrl().has_value());
}

struct LineaCase { const char* row; int cantidad; double precio; };
class DetalleVentaNumbers : public ::testing::TestWithParam<LineaCase> {};
TEST_P(DetalleVentaNumbers, CoercedLoosely) {
    const DetalleVenta d = DetalleVentaModel::fromJson(jsonVenta(GetParam().row));
    // Quantities are cut, not rounded: 2.9 gives 2. A sale's personas would reject such a
    // fraction.
    EXPECT_EQ(d.cantidad, GetParam().cantidad);
    EXPECT_DOUBLE_EQ(d.precioUnitario, GetParam().precio);
}
// Numbers written as text are read; words, booleans and missing prices become 0 instead of
// rejecting the line.
INSTANTIATE_TEST_SUITE_P(Casos, DetalleVentaNumbers, ::testing::Values(
    LineaCase{R"({"id_detalle":"d","id_venta":"v","cantidad":2.9,"precio_unitario":"12.50"})", 2, 12.5},
    LineaCase{R"({"id_detalle":"d","id_venta":"v","cantidad":"3"})", 3, 0},
    LineaCase{R"({"id_detalle":"d","id_venta":"v","cantidad":"tres","precio_unitario":"caro"})", 0, 0},
    LineaCase{R"({"id_detalle":"d","id_venta":"v","cantidad":true,"precio_unitario":false})", 0, 0}),
    testing_support::nombresDeCasos([](const auto& c) { return c.row; }));

TEST(DetalleVentaModel, OptionsFlagsAndStrictness) {
    const DetalleVenta d = DetalleVentaModel::fromJson(jsonVenta(R"({"id_detalle":"d","id_venta":"v",
        "opciones":[{"nombre":"Queso"},"suelto",{"nombre":"Tocino","precio_adicional":5}]})"));
    // The loose text "suelto" is dropped because an option must be an object, so Tocino moves up
    // to index 1.
    ASSERT_EQ(d.opciones.size(), 2);
    EXPECT_EQ(d.opciones[1].value(QStringLiteral("nombre")).toString(), QStringLiteral("Tocino"));
    EXPECT_FALSE(d.preparado);
    EXPECT_FALSE(d.pagado);
    EXPECT_FALSE(d.subtotalPos.has_value());
    // Options of the wrong shape give an empty list, whereas detalles_venta of the wrong shape
    // rejects the whole sale.
    EXPECT_TRUE(DetalleVentaModel::fromJson(jsonVenta(R"({"id_detalle":"d","id_venta":"v","opciones":{"a":1}})")).opciones.isEmpty());
    EXPECT_THROW(DetalleVentaModel::fromJson(jsonVenta(R"({"id_detalle":"d"})")), FormatException);
    // Flags and notes are strict, unlike the amounts: "si" is not a boolean and 3 is not text.
    EXPECT_THROW(DetalleVentaModel::fromJson(jsonVenta(R"({"id_detalle":"d","id_venta":"v","preparado":"si"})")), FormatException);
    EXPECT_THROW(DetalleVentaModel::fromJson(jsonVenta(R"({"id_detalle":"d","id_venta":"v","notas_cocina":3})")), FormatException);
}

}  // namespace

namespace {

// local tells whether the result should be in local time; a utcMsOrZero of 0 leaves the instant
// unchecked, as for the date-only case.
struct IsoCase { const char* text; bool valid; bool local; qint64 utcMsOrZero; };
class ParseIsoLocal : public ::testing::TestWithParam<IsoCase> {};
TEST_P(ParseIsoLocal, ZoneLessTextIsLocalWallTime) {
    // Zone-less text depends on the process time zone, so it is fixed: 18:00 on 31 December at
    // UTC-6 is the same instant as midnight UTC on 1 January.
    testing_support::ScopedTimeZone tz("America/Mexico_City");
    const auto dt = RowReader::parseIsoLocal(QString::fromLatin1(GetParam().text), true);
    ASSERT_EQ(dt.has_value(), GetParam().valid) << GetParam().text;
    if (!dt) return;
    EXPECT_EQ(dt->timeSpec() == Qt::LocalTime, GetParam().local) << GetParam().text;
    if (GetParam().utcMsOrZero) EXPECT_EQ(dt->toMSecsSinceEpoch(), GetParam().utcMsOrZero) << GetParam().text;
}
// 1767225600000 = 2026-01-01T00:00:00Z
INSTANTIATE_TEST_SUITE_P(Casos, ParseIsoLocal, ::testing::Values(
    IsoCase{"2026-01-01T00:00:00Z", true, false, 1767225600000},
    IsoCase{"2026-01-01 00:00:00+00", true, false, 1767225600000},
    IsoCase{"2025-12-31T18:00:00-06:00", true, false, 1767225600000},
    IsoCase{"2025-12-31T18:00:00", true, true, 1767225600000},
    IsoCase{"2026-01-01", true, true, 0},
    IsoCase{"ayer", false, false, 0}),
    testing_support::nombresDeCasos([](const auto& c) { return c.text[0] ? c.text : "vacio"; }));

}  // namespace
