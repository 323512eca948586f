// The order chat message: its text for each kind of order, the phone rules and
// the send-message link.

#include <gtest/gtest.h>

#include <QtCore/QUrlQuery>

#include "core/utils/whatsapp_helper.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// The line carries no product name. The message looks the name up in the drafts map under this id,
// so the ids used here must match the keys inserted into the drafts.
DetalleVenta linea(const QString& id, int cantidad) {
    DetalleVenta d;
    d.idDetalle = id;
    d.cantidad = cantidad;
    return d;
}

// Base order for the tests below: total 180 and nothing paid. The spaces around the name are
// deliberate, since the expected greeting is *Lucía* with none.
Venta pedido() {
    Venta v;
    v.idVenta = u"v1"_s;
    v.folio = u"118"_s;
    v.nombreClienteMostrador = u"  Lucía "_s;
    v.telefonoCliente = u"55 1234 5678"_s;
    v.total = 180;
    return v;
}

// The same order turned into a car wash by its snapshot. The size code and the plate are stored
// raw; the expected text shows them as "Sedán" and "ABC12".
Venta lavado() {
    Venta v = pedido();
    v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Versa"_s}, {u"color"_s, u"Gris"_s},
                                     {u"tipo_tamano"_s, u"sedan"_s}, {u"placa"_s, u"abc12"_s}};
    return v;
}

// Has both an address and coordinates, so a test can blank one of them and see what the location
// section falls back to.
Negocio fonda() {
    Negocio n;
    n.nombre = u"Fonda Rosita"_s;
    n.direccion = u" Av. Juárez 10, Centro "_s;
    n.latitud = 19.4326;
    n.longitud = -99.1332;
    return n;
}

// With both kinds of location present, the address is printed as text while the map link uses the
// coordinates. A paid order shows its full total instead of an amount due.
TEST(WhatsAppMensaje, ReadyOrderWithLinesPaidByCard) {
    Venta v = pedido();
    // Three ways to name a line: d1 gets product and variant, d2 has an empty variant and so no
    // parentheses, and d3 has no draft and becomes "3x Producto".
    v.detalles = {linea(u"d1"_s, 2), linea(u"d2"_s, 1), linea(u"d3"_s, 3)};
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::tarjeta;
    WhatsAppHelper::Drafts drafts;
    DetalleVentaDraft taco;
    taco.nombreProducto = u"Taco"_s;
    taco.nombreVariante = u"Pastor"_s;
    drafts.insert(u"d1"_s, taco);
    DetalleVentaDraft agua;
    agua.nombreProducto = u"Agua"_s;
    agua.nombreVariante = u""_s;
    drafts.insert(u"d2"_s, agua);

    // This base address ends in a slash and the one in the ready-car test does not; both must give
    // a single slash before "maps".
    EXPECT_EQ(WhatsAppHelper::formatearMensaje(drafts, true, fonda(), v, u"https://maps.example/"_s),
              u"👋 ¡Hola *Lucía*!\n"
              u"🎉 ¡Tu pedido *#118* en *Fonda Rosita* ya está *LISTO PARA RECOGER* en mostrador!\n"
              u"\n"
              u"\U0001F6CD\uFE0F *Detalles del pedido:*\n"
              u"• 2x Taco (Pastor)\n"
              u"• 1x Agua\n"
              u"• 3x Producto\n"
              u"\n"
              u"✅ *Pago:* ¡Tu pedido ya está pagado por Tarjeta! ($180.00)\n"
              u"\n"
              u"📍 *Ubicación para recoger:*\n"
              u"Av. Juárez 10, Centro\n"
              u"\U0001F5FA\uFE0F Cómo llegar: https://maps.example/maps/search/?api=1&query=19.4326,-99.1332\n"
              u"\n"
              u"¡Te esperamos con gusto!"_s);
}

// No lines means no details section, and no business means "nuestro negocio" with no location
// section. The missing customer name also drops the bold part of the greeting.
TEST(WhatsAppMensaje, StateOfAnOrderWithoutLinesOrBusiness) {
    Venta v = pedido();
    v.nombreClienteMostrador.reset();
    v.estadoPedido = EstadoPedido::enCamino;
    v.montoPagado = 200;  // more than the total: nothing left to pay
    // The amount due is 180 - 200 = -20, which must be printed as $0.00 and not as a negative sum.
    EXPECT_EQ(WhatsAppHelper::formatearMensaje(std::nullopt, false, std::nullopt, v),
              u"👋 ¡Hola!\n"
              u"📋 Te compartimos el estado de tu pedido *#118* en *nuestro negocio*:\n"
              u"📌 *Estado:* En camino\n"
              u"\n"
              u"💰 *Total a pagar al recoger en mostrador:* $0.00 en efectivo.\n"
              u"\n"
              u"¡Te esperamos con gusto!"_s);
}

TEST(WhatsAppMensaje, ReadyCarWithoutMatsAndABusinessWithCoordinatesOnly) {
    Venta v = lavado();
    // Zero mats must leave no mats line in the text.
    v.numeroTapetes = 0;
    // A part payment reduces the amount due: 180 - 50 = 130.
    v.montoPagado = 50;
    Negocio n = fonda();
    // An address made of spaces counts as missing, so the section keeps its heading and link but
    // has no address line.
    n.direccion = u"   "_s;
    EXPECT_EQ(WhatsAppHelper::formatearMensaje(std::nullopt, true, n, v, u"https://maps.example"_s),
              u"👋 ¡Hola *Lucía*!\n"
              u"🎉🚗 ¡Tu auto *Versa Gris · (Sedán) · Placa: ABC12* ya está *LISTO Y RELUCIENTE* en *Fonda Rosita*! 🫧✨\n"
              u"\n"
              u"💰 *Total a pagar al recoger en mostrador:* $130.00 en efectivo.\n"
              u"\n"
              u"📍 *Ubicación para recoger:*\n"
              u"\U0001F5FA\uFE0F Cómo llegar: https://maps.example/maps/search/?api=1&query=19.4326,-99.1332\n"
              u"\n"
              u"¡Te esperamos con gusto!"_s);
}

TEST(WhatsAppMensaje, CarInWashPaidWithoutMethodAndABusinessWithAnAddressOnly) {
    Venta v = lavado();
    // The vehicle id alone is enough to get the car wording; with no snapshot to describe it, the
    // car is called "Vehículo".
    v.vehiculoSnapshot.reset();
    v.idVehiculoCliente = u"veh-1"_s;  // a vehicle without a description
    v.numeroTapetes = 3;
    v.estadoPedido = EstadoPedido::enPreparacion;
    // Paid but with no method set, so the text uses the general "Transferencia / Tarjeta" in place
    // of one method.
    v.estadoVenta = EstadoVenta::pagada;
    Negocio n = fonda();
    n.nombre = u" "_s;
    // Longitude is still set, but half a pair is no use for a link. The query becomes the trimmed
    // address, percent-encoded: a space turns into %20, the comma into %2C and á into %C3%A1.
    n.latitud.reset();
    EXPECT_EQ(WhatsAppHelper::formatearMensaje(std::nullopt, false, n, v, u"https://maps.example/"_s),
              u"👋 ¡Hola *Lucía*!\n"
              u"🚗 Auto: *Vehículo* (Folio #118)\n"
              u"📌 *Estado:* En preparación\n"
              u"🧼 Tapetes registrados: *3*\n"
              u"\n"
              u"✅ *Pago:* ¡Tu pedido ya está pagado por Transferencia / Tarjeta! ($180.00)\n"
              u"\n"
              u"📍 *Ubicación para recoger:*\n"
              u"Av. Juárez 10, Centro\n"
              u"\U0001F5FA\uFE0F Cómo llegar: https://maps.example/maps/search/?api=1&query=Av.%20Ju%C3%A1rez%2010%2C%20Centro\n"
              u"\n"
              u"¡Te esperamos con gusto!"_s);
}

// The ready flag stays false in the loop because the state line belongs to the not-ready wording.
TEST(WhatsAppMensaje, EveryStateHasItsLabel) {
    const std::pair<EstadoPedido, QString> casos[] = {
        {EstadoPedido::recibido, u"Recibido"_s},
        {EstadoPedido::enPreparacion, u"En preparación"_s},
        {EstadoPedido::preparado, u"Listo para entrega / recoger"_s},
        {EstadoPedido::enCamino, u"En camino"_s},
        {EstadoPedido::repartidorEnPuerta, u"Repartidor en puerta"_s},
        {EstadoPedido::entregado, u"Entregado"_s},
        {EstadoPedido::cancelado, u"Cancelado"_s},
    };
    for (const auto& [estado, etiqueta] : casos) {
        Venta v = pedido();
        v.estadoPedido = estado;
        // The newline after the label makes the match exact at its end: a label with extra words
        // behind it would fail.
        EXPECT_TRUE(WhatsAppHelper::formatearMensaje(std::nullopt, false, std::nullopt, v)
                        .contains(u"📌 *Estado:* "_s + etiqueta + u'\n'))
            << etiqueta.toStdString();
    }
}

// One phone case: the text as typed and the digits expected in the chat link.
struct Telefono {
    const char* escrito;
    const char* enviado;  // empty: no phone
};
class TelefonoChat : public ::testing::TestWithParam<Telefono> {};

// Order matters: digitos strips the signs first, so that conLada sees the bare number. The 10
// digits 5512345678 gain 52 in front, while the 11-digit and 12-digit cases pass unchanged and an
// empty result stays empty.
TEST_P(TelefonoChat, DigitsAndCountryCode) {
    const Telefono c = GetParam();
    EXPECT_EQ(WhatsAppHelper::conLada(WhatsAppHelper::digitos(QString::fromUtf8(c.escrito))),
              QString::fromUtf8(c.enviado));
}
INSTANTIATE_TEST_SUITE_P(Reglas, TelefonoChat,
                         ::testing::Values(Telefono{"(55) 1234-5678", "525512345678"},
                                           Telefono{" 55 1234 5678 ", "525512345678"},
                                           Telefono{"15512345678", "15512345678"},
                                           Telefono{"+52 55 1234 5678", "525512345678"},
                                           Telefono{"- ( ) +", ""}, Telefono{"", ""}),
    testing_support::nombresDeCasos([](const auto& c) { return c.escrito; }));

// The message holds characters with a meaning in a URL. Left raw, & would end the text parameter,
// # would start a fragment and % would start an escape.
TEST(WhatsAppEnlace, PathIsThePhoneAndTextIsTheEncodedMessage) {
    const QString mensaje = u"¡Hola *Ana*!\n¿Todo bien? 100% & más (ok) #1 ~'!"_s;
    const QUrl url = WhatsAppHelper::enlaceChat(u"https://chat.example/"_s, u"525512345678"_s, mensaje);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              u"https://chat.example/525512345678?text=%C2%A1Hola%20*Ana*!%0A%C2%BFTodo%20bien%3F%20100%25%20%26%20m%C3%A1s%20(ok)%20%231%20~'!"_s);
    // Reading the parameter back decodes it once, so a message encoded twice would still show %25
    // after "100" and fail here.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(u"text"_s, QUrl::FullyDecoded), mensaje);
}

}  // namespace
