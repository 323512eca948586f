// What the card and the detail offer by role and state, the texts they write,
// the payment-on-account rule and the courier colours.

#include <gtest/gtest.h>

#include <functional>

#include "core/theme/driver_color_palette.h"
#include "presentation/screens/pedidos/dialogo_cobro_repartidor.h"
#include "presentation/screens/pedidos/dialogo_entrega_repartidor.h"
#include "presentation/screens/pedidos/dialogo_registrar_abono.h"
#include "presentation/screens/pedidos/pedido_acciones_reglas.h"
#include "presentation/screens/pedidos/dialogo_cambiar_cita.h"
#include "presentation/screens/pedidos/pedido_cancelacion.h"
#include "presentation/screens/pedidos/pedido_meta_reglas.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// An unpaid order with folio 12 and a total of 300, the base of the amounts expected below. An
// empty function is allowed and leaves it as it is.
Venta orden(std::function<void(Venta&)> f) {
    Venta v;
    v.idVenta = u"v"_s;
    v.folio = u"12"_s;
    v.total = 300;
    if (f) f(v);
    return v;
}

// Only the texts, in the order the card shows them, so a case fails on a missing, extra or
// misplaced chip. A role of nullopt stands for a user without one.
QStringList chips(const Venta& v, std::optional<UserRole> rol) {
    QStringList out;
    for (const PedidosCardReglas::Chip& c : PedidosCardReglas::acciones(v, rol)) out << c.texto;
    return out;
}

// The "|" parts the primary buttons from the secondary ones, so a button in the wrong group fails
// too. A lone "|" means that both groups are empty.
QStringList botones(const PedidoAccionesReglas::Barra& b) {
    QStringList out;
    for (const auto& i : b.primaria) out << i.texto;
    out << u"|"_s;
    for (const auto& i : b.secundaria) out << i.texto;
    return out;
}

struct CardCase {
    const char* nombre;
    std::function<void(Venta&)> arma;
    std::optional<UserRole> rol;
    QStringList esperado;
};
class AccionesCard : public ::testing::TestWithParam<CardCase> {};

// The first three cases use the same unpaid order and change only the role: the waiter gets the
// pre-bill, a user without a role can also charge, and the cashier can edit and cancel as well.
TEST_P(AccionesCard, PorRolYEstado) {
    const CardCase& c = GetParam();
    EXPECT_EQ(chips(orden(c.arma), c.rol), c.esperado) << c.nombre;
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, AccionesCard,
    ::testing::Values(
        CardCase{"mesero ve la precuenta", {}, UserRole::mesero, {u"Precuenta"_s}},
        CardCase{"sin rol cobra y precuenta", {}, std::nullopt, {u"Cobrar"_s, u"Precuenta"_s}},
        CardCase{"cajero", {}, UserRole::cajero, {u"Cobrar"_s, u"Precuenta"_s, u"Editar"_s, u"Cancelar"_s}},
        CardCase{"cancelada y preparada: nada",
                 [](Venta& v) {
                     // Cancelled outweighs prepared: not even the admin is offered the hand-over.
                     v.estadoVenta = EstadoVenta::cancelada;
                     v.estadoPedido = EstadoPedido::preparado;
                 },
                 UserRole::admin,
                 {}},
        CardCase{"recoger preparado",
                 [](Venta& v) {
                     // Already paid, so neither Cobrar nor Precuenta appears. As a prepared
                     // pick-up it goes to the customer, and the waiter may do that.
                     v.tipoEntrega = TipoEntrega::llevar;
                     v.subTipoEntrega = u"pasa"_s;
                     v.estadoVenta = EstadoVenta::pagada;
                     v.estadoPedido = EstadoPedido::preparado;
                 },
                 UserRole::mesero,
                 {u"Entregar al cliente"_s}},
        CardCase{"llevar con envío pagado",
                 [](Venta& v) {
                     // The fee without a sub-type makes it a delivery, so the hand-over is to the
                     // courier. The phone number is what adds the WhatsApp chip.
                     v.tipoEntrega = TipoEntrega::llevar;
                     v.costoEnvio = 30;
                     v.estadoVenta = EstadoVenta::pagada;
                     v.telefonoCliente = u"5511"_s;
                 },
                 UserRole::mesero,
                 {u"Entregar a Repartidor"_s, u"WhatsApp"_s}},
        CardCase{"local pagado con vehículo: sin entregar",
                 [](Venta& v) {
                     // Paid, so nothing is left to charge, and an order with a vehicle does not
                     // get the plain hand-over chip on the card.
                     v.estadoVenta = EstadoVenta::pagada;
                     v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Versa"_s}};
                 },
                 UserRole::mesero,
                 {}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

TEST(PedidosCard, EstadoPagoYTextos) {
    // Credit: settled within a cent.
    for (const auto& [pagado, texto] : {std::pair{300.0, u"Crédito Liquidado"_s}, std::pair{299.995, u"Crédito Liquidado"_s},
                                        std::pair{250.0, u"Pagado (En Crédito)"_s}}) {
        // Against the total of 300, a payment of 299.995 is short by half a cent and counts as
        // settled, while 250 leaves 50 owing.
        const Venta v = orden([&](Venta& x) {
            x.estadoVenta = EstadoVenta::pagada;
            x.metodoPago = MetodoPago::credito;
            x.montoPagado = pagado;
        });
        EXPECT_EQ(PedidosCardReglas::pago(v)->texto, texto) << pagado;
    }
    // The state label follows the same rule as the chips: cancelled is shown even if the kitchen
    // had the order prepared.
    EXPECT_EQ(PedidosCardReglas::estado(orden([](Venta& v) {
                  v.estadoVenta = EstadoVenta::cancelada;
                  v.estadoPedido = EstadoPedido::preparado;
              })).texto,
              u"Cancelado"_s);
    const QDate d(2026, 12, 16);
    // The edges of a 12-hour clock: hour 0 and hour 12 are both written 12, one AM and the other
    // PM, and 13 becomes 01 with its leading zero.
    EXPECT_EQ(PedidosCardReglas::hora(QDateTime(d, QTime(0, 7))), u"12:07 AM"_s);
    EXPECT_EQ(PedidosCardReglas::hora(QDateTime(d, QTime(13, 45))), u"01:45 PM"_s);
    EXPECT_EQ(PedidosCardReglas::hora(QDateTime(d, QTime(12, 30))), u"12:30 PM"_s);
    // Whole amounts go without decimals and others with two. A negative amount has its sign after
    // the currency sign.
    EXPECT_EQ(PedidosCard::money(1250), u"$1,250"_s);
    EXPECT_EQ(PedidosCard::money(99.5), u"$99.50"_s);
    EXPECT_EQ(PedidosCard::money(-5.5), u"$-5.50"_s);
    // The responsible person only with a table or a tip; a table without name.
    const Venta mesa = orden([](Venta& v) { v.idMesa = u"m7"_s; });
    // The table has an id and no name, so the id is shown in its place. The next order has neither
    // table nor tip, and "Ana" is left out.
    EXPECT_EQ(PedidosCardReglas::subtitulo(mesa, u"Ana"_s), u"Local · Mesa m7 · Ana"_s);
    EXPECT_EQ(PedidosCardReglas::subtitulo(orden({}), u"Ana"_s), u"Local"_s);
    EXPECT_EQ(PedidosCardReglas::articulos(orden({})), u"0 arts."_s);
    // The reason is only blanks, so the stamp ends after the time, with no empty reason added.
    EXPECT_EQ(PedidoCancelacion::sello(u"Marco"_s, u"Admin"_s, QDateTime(d, QTime(21, 5)), u"  "_s),
              u"[Cancelado - Aprobado por: Marco (Admin) a las 09:05 PM]"_s);
}

TEST(PedidosCard, FormatearDuracion) {
    const QDateTime t0(QDate(2026, 12, 16), QTime(10, 0));
    // Below a minute the text gives seconds. 400 ms has no whole second and falls to "< 1 min",
    // and so does an end before the start, as in the last check.
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addSecs(30)), u"30 seg"_s);
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addMSecs(400)), u"< 1 min"_s);
    // Minutes are cut, not rounded: 59 minutes and 59 seconds stay 59. From one hour on, minutes
    // appear only if there are some: 125 minutes are 2 h 5 min.
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addSecs(59 * 60 + 59)), u"59 min"_s);
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addSecs(3600)), u"1 h"_s);
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addSecs(125 * 60)), u"2 h 5 min"_s);
    EXPECT_EQ(PedidosCardVehiculoSection::formatearDuracion(t0, t0.addSecs(-5)), u"< 1 min"_s);
    // A handed time without a start still offers the start.
    const Venta v = orden([&](Venta& x) {
        // A vehicle id and a hand-over time are set, but no start of the wash. The phase is still
        // entregado, and the message falls back to the word "Vehículo" because the order holds no
        // data about the car.
        x.idVehiculoCliente = u"veh"_s;
        x.entregadoEn = t0;
    });
    EXPECT_EQ(PedidosCardVehiculoSection::fase(v), PedidosCardVehiculoSection::Fase::entregado);
    EXPECT_EQ(PedidosCardVehiculoSection::mensaje(PedidosCardVehiculoSection::Accion::iniciarLavado, v),
              u"Lavado iniciado para Vehículo"_s);
}

// The reception notes read "Obs: " and the notes on at most two lines, the second
// cut with an ellipsis; blank notes show nothing.
TEST(PedidosCard, ObservacionesEnDosLineas) {
    QFont font;
    // A size in pixels does not depend on the screen's resolution setting as a size in points
    // would, which keeps the line breaks steadier between machines.
    font.setPixelSize(14);
    // Only the width of 300 limits the text: the height is 0 and the notes still get their two
    // lines.
    const QRectF area(0, 0, 300, 0);
    const QDateTime ahora(QDate(2026, 12, 16), QTime(10, 0));
    auto lineas = [&](const QString& notas) {
        const Venta v = orden([&](Venta& x) {
            x.idVehiculoCliente = u"veh"_s;
            x.observacionesRecepcion = notas;
        });
        return PedidosCardVehiculoSection::layout(v, area, font, ahora).observacionesLineas;
    };
    EXPECT_EQ(lineas(u"Rayón en la puerta"_s), QStringList{u"Obs: Rayón en la puerta"_s});
    EXPECT_TRUE(lineas(u"   "_s).isEmpty());
    // Thirty times 19 characters make 570, far more than two lines of 300 pixels hold at this
    // size, so the cut must happen.
    QString larga;
    for (int i = 0; i < 30; ++i) larga += u"abolladura trasera "_s;
    const QStringList dos = lineas(larga);
    ASSERT_EQ(dos.size(), 2);
    EXPECT_TRUE(dos[0].startsWith(u"Obs: abolladura"_s));
    EXPECT_TRUE(dos[1].endsWith(u"…"_s)) << dos[1].toStdString();
}

struct BarraCase {
    const char* nombre;
    std::function<void(Venta&)> arma;
    std::optional<UserRole> rol;
    QStringList esperado;
};
class BarraDetalle : public ::testing::TestWithParam<BarraCase> {};

// The false and the 0 mean that the bill is not being split and nothing is selected;
// DivisionYAvisos covers the split.
TEST_P(BarraDetalle, PorRolYEstado) {
    const BarraCase& c = GetParam();
    EXPECT_EQ(botones(PedidoAccionesReglas::barra(orden(c.arma), c.rol, false, 0)), c.esperado) << c.nombre;
}

// Further down, a scheduled order gets Registrar Abono in place of Cobrar, an order of origin
// "mandado" loses Dividir, and a report that the customer did not come out replaces the whole bar
// with two ways to settle it.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, BarraDetalle,
    ::testing::Values(
        BarraCase{"mesero pendiente", {}, UserRole::mesero, {u"|"_s, u"Precuenta"_s}},
        BarraCase{"mesero pagado",
                  [](Venta& v) { v.estadoVenta = EstadoVenta::pagada; },
                  UserRole::mesero,
                  {u"|"_s}},
        BarraCase{"entrega en efectivo",
                  [](Venta& v) {
                      // For a delivery paid in cash the cashier hands over to the courier instead
                      // of charging. The next case differs only in the card payment and gets
                      // Cobrar and Dividir.
                      v.tipoEntrega = TipoEntrega::domicilio;
                      v.metodoPago = MetodoPago::efectivo;
                  },
                  UserRole::cajero,
                  {u"Entregar a repartidor"_s, u"|"_s, u"Precuenta"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"entrega con tarjeta",
                  [](Venta& v) {
                      v.tipoEntrega = TipoEntrega::domicilio;
                      v.metodoPago = MetodoPago::tarjeta;
                  },
                  UserRole::cajero,
                  {u"Cobrar"_s, u"Dividir"_s, u"|"_s, u"Precuenta"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"crédito con un centavo",
                  [](Venta& v) {
                      // One cent short of 300 counts as settled, so no charge is offered. The next
                      // case is two cents short and offers exactly $0.02; the two fix the edge of
                      // the tolerance.
                      v.estadoVenta = EstadoVenta::pagada;
                      v.metodoPago = MetodoPago::credito;
                      v.montoPagado = 299.99;
                  },
                  UserRole::admin,
                  {u"|"_s, u"Marcar entregado"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"crédito con dos centavos",
                  [](Venta& v) {
                      v.estadoVenta = EstadoVenta::pagada;
                      v.metodoPago = MetodoPago::credito;
                      v.montoPagado = 299.98;
                  },
                  UserRole::admin,
                  {u"Cobrar Crédito ($0.02)"_s, u"|"_s, u"Marcar entregado"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"agendado",
                  [](Venta& v) { v.tipoEntrega = TipoEntrega::agendar; },
                  UserRole::admin,
                  {u"Registrar Abono"_s, u"|"_s, u"Precuenta"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"mandado sin dividir",
                  [](Venta& v) { v.origenVenta = u"mandado"_s; },
                  UserRole::admin,
                  {u"Cobrar"_s, u"|"_s, u"Precuenta"_s, u"Editar"_s, u"Cancelar"_s}},
        BarraCase{"cliente no salió",
                  [](Venta& v) { v.reporteRepartidor = u"cliente_no_salio"_s; },
                  UserRole::cajero,
                  {u"Confirmar Devolución"_s, u"Cargar a Repartidor"_s, u"|"_s}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

TEST(PedidoAcciones, DivisionYAvisos) {
    // Splitting with nothing selected: the charge button stays visible with $0 but is disabled,
    // while the second button remains usable. The bar has no other primary buttons in this mode.
    const PedidoAccionesReglas::Barra b = PedidoAccionesReglas::barra(orden({}), UserRole::admin, true, 0);
    ASSERT_EQ(b.primaria.size(), 2);
    EXPECT_EQ(b.primaria[0].texto, u"Cobrar Selección ($0)"_s);
    EXPECT_FALSE(b.primaria[0].habilitado);
    EXPECT_TRUE(b.primaria[1].habilitado);
    // A cancelled order gets a notice that explains why there is nothing to press.
    EXPECT_EQ(PedidoAccionesReglas::barra(orden([](Venta& v) { v.estadoVenta = EstadoVenta::cancelada; }),
                                          UserRole::admin, false, 0)
                  .aviso,
              u"Pedido cancelado — sin acciones disponibles."_s);
}

// D = 300 on a $500 order with $200 paid.
struct AbonoCase {
    const char* texto;
    std::variant<QString, DialogoRegistrarAbono::Camino> esperado;
};
class ReglaAbono : public ::testing::TestWithParam<AbonoCase> {};

// The balance is 300 and the order is not on credit. The result is either an error text or the
// path to take, so one comparison covers both.
TEST_P(ReglaAbono, MontoContraSaldo) {
    const double monto = DialogoRegistrarAbono::leer(QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(DialogoRegistrarAbono::decidir(monto, 300, false), GetParam().esperado) << GetParam().texto;
}

using C = DialogoRegistrarAbono::Camino;
// One cent of tolerance on each side of 300: from 299.99 to 300.01 the payment closes the balance
// and becomes a normal charge, 299.98 is still a partial payment and 300.02 is refused. Text that
// is no number ends in the same error as 0, and a comma is dropped, so "1,00" reads as 100.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, ReglaAbono,
    ::testing::Values(AbonoCase{"0", u"El monto debe ser mayor a 0."_s}, AbonoCase{"abc", u"El monto debe ser mayor a 0."_s},
                      AbonoCase{"100", C::abono}, AbonoCase{"299.98", C::abono}, AbonoCase{"299.99", C::cobro},
                      AbonoCase{"300.01", C::cobro}, AbonoCase{"300.02", u"El monto no puede exceder el saldo restante."_s},
                      AbonoCase{"1,00", C::abono}),
    testing_support::nombresDeCasos([](const auto& c) { return c.texto; }));

TEST(ReglaAbono, SaldoParaElMetodoYCredito) {
    const Venta envio = orden([](Venta& v) {
        v.tipoEntrega = TipoEntrega::domicilio;
        v.total = 250;
        v.costoEnvio = 50;
    });
    // The fee stays in the balance: this payment takes what the order still owes.
    EXPECT_DOUBLE_EQ(DialogoRegistrarAbono::saldoPara(envio), 250);
    Venta abonado = envio;
    // Paid 260 on a total of 250: the balance stops at 0 and does not become -10.
    abonado.montoPagado = 260;
    EXPECT_DOUBLE_EQ(DialogoRegistrarAbono::saldoPara(abonado), 0);
    // With the credit flag set, 50 of 300 takes the credit path; without it, an amount below the
    // balance would be a partial payment.
    EXPECT_EQ(DialogoRegistrarAbono::decidir(50, 300, true), (std::variant<QString, C>(C::credito)));
    EXPECT_DOUBLE_EQ(DialogoRegistrarAbono::leer(u"1,250.50"_s), 1250.5);
}

TEST(DriverColorPalette, MismoNombreMismosColores) {
    // Blanks around the name and its case do not count, so one courier typed in two ways keeps one
    // colour.
    EXPECT_EQ(DriverColorPalette::forName(u"  LUIS "_s).accent, DriverColorPalette::forName(u"luis"_s).accent);
    // A name of only blanks and a missing name both end in the neutral grey and do not take one of
    // the couriers' colours.
    EXPECT_EQ(DriverColorPalette::forName(u"   "_s).background, DriverColorPalette::neutral().background);
    EXPECT_EQ(DriverColorPalette::forName(std::nullopt).accent, QColor::fromRgba(0xFF6B7280));
    // "ab" and "ba" add up the same: one palette; "a" (97 % 8 = 1) is the green one.
    EXPECT_EQ(DriverColorPalette::forName(u"ab"_s).accent, DriverColorPalette::forName(u"ba"_s).accent);
    EXPECT_EQ(DriverColorPalette::forName(u"a"_s).accent, QColor::fromRgba(0xFF059669));
}

}  // namespace

namespace {

// The settlement the hand-off dialog tells the cashier, for a $250 order with a $50 fee.
TEST(DialogoEntregaRepartidor, LiquidacionConElRepartidor) {
    // Builds the same order with another payment method and another amount recorded as paid. The
    // food is worth 250 - 50 = 200.
    auto con = [](std::optional<MetodoPago> m, double pagado) {
        return DialogoEntregaRepartidor::textos(orden([&](Venta& v) {
            v.total = 250;
            v.costoEnvio = 50;
            v.metodoPago = m;
            v.montoPagado = pagado;
        }));
    };
    const QStringList efectivo = con(MetodoPago::efectivo, 250);
    // In cash the till gives nothing to the courier, who collects the whole 250 at the door, fee
    // included.
    EXPECT_EQ(efectivo.first(), u"Comida pagada en Efectivo ($200.00)"_s);
    EXPECT_TRUE(efectivo.join(u'\n').contains(u"NO debes entregar dinero de caja al repartidor."_s));
    EXPECT_TRUE(efectivo.join(u'\n').contains(u"cobrará el total de $250.00"_s));
    // 120 of the 200 for food is paid, so the courier hands over the other 80 at the till. He gets
    // it back from the customer together with his fee: 80 + 50 = 130.
    const QStringList parcial = con(MetodoPago::transferencia, 120);
    EXPECT_TRUE(parcial.contains(u"• Cobrarle $80.00 en EFECTIVO al repartidor por la comida restante."_s));
    EXPECT_TRUE(parcial.contains(u"• El repartidor cobrará $130.00 al cliente en su domicilio."_s));
    const QStringList tarjeta = con(MetodoPago::tarjeta, 0);  // nothing recorded: the total counts as paid
    EXPECT_TRUE(tarjeta.join(u'\n').contains(u"Debes entregarle $50.00 en EFECTIVO de la caja al repartidor."_s));
    // No fee and nothing for the courier to settle: one line is left, with the base total of 300.
    const QStringList sinEnvio = DialogoEntregaRepartidor::textos(orden([](Venta& v) { v.metodoPago = MetodoPago::credito; }));
    EXPECT_EQ(sinEnvio, QStringList{u"Pedido pagado por Crédito ($300.00)"_s});
    // The third decimal is cut, not rounded, so 12.345 stays at 12.34. Letters are dropped, which
    // can leave the field empty.
    EXPECT_EQ(DialogoCobroRepartidor::filtrar(u"12.345"_s), u"12.34"_s);
    EXPECT_EQ(DialogoCobroRepartidor::filtrar(u"abc"_s), u""_s);
}

}  // namespace

namespace {

// The money lines of the courier's copy of a $250 delivery with a $50 fee.
struct CasoMensaje {
    // The amount recorded as paid; pagada is separate, since an order can be marked paid with 0
    // here.
    double pagado;
    bool pagada;
    std::optional<double> recibido;
    std::optional<MetodoPago> metodo;
    QStringList lineas;
};
class MensajeRepartidor : public ::testing::TestWithParam<CasoMensaje> {};

TEST_P(MensajeRepartidor, LineasDeDinero) {
    const CasoMensaje& k = GetParam();
    const Venta v = orden([&](Venta& v) {
        v.tipoEntrega = TipoEntrega::domicilio;
        v.total = 250;
        v.costoEnvio = 50;
        v.montoPagado = k.pagado;
        v.montoRecibido = k.recibido;
        v.metodoPago = k.metodo;
        if (k.pagada) v.estadoVenta = EstadoVenta::pagada;
    });
    // Without drafts and without a phone number: these cases compare only the money lines, which
    // come last.
    const QStringList lineas = PedidoMetaReglas::mensajeRepartidor(v, {}, QString(), u"https://m.test"_s).split(u'\n');
    // Looks for a whole line of 32 hyphens and takes the last one, so a rule further up in the
    // message does no harm.
    const int regla = lineas.lastIndexOf(QString(32, u'-'));
    // Without a rule the index is -1 and mid(0) would compare the whole message. Stopping here
    // gives a clearer failure.
    ASSERT_GT(regla, 0);
    EXPECT_EQ(lineas.mid(regla + 1), k.lineas);
}

// The paid amount covers the food first. With 0 the courier pays 200 in the shop and collects 250.
// With 200 only the fee of 50 is left. With 220, the 20 above the food are fee already received,
// so he takes 20 from the till and 30 at the door. An order marked paid counts in full even with 0
// recorded: he takes 50 from the till and collects nothing.
INSTANTIATE_TEST_SUITE_P(
    Pagos, MensajeRepartidor,
    ::testing::Values(
        CasoMensaje{0, false, std::nullopt, MetodoPago::efectivo,
                    {u"💵 *Total:* $250"_s, u"🏪 *Pagar en el negocio:* $200"_s,
                     u"🛵 *Cobrar al entregar:* $250 ($200 comida + $50 envío)"_s}},
        CasoMensaje{200, false, std::nullopt, MetodoPago::efectivo,
                    {u"💵 *Total:* $250 (Anticipo: $200)"_s, u"🏪 *Pagar en el negocio:* $0 (Comida pagada)"_s,
                     u"🛵 *Cobrar al entregar:* $50 (Tarifa de envío)"_s}},
        CasoMensaje{220, false, std::nullopt, MetodoPago::transferencia,
                    {u"💵 *Total:* $250 (Anticipo: $220)"_s, u"🏪 *Pagar en el negocio:* $0 (Comida pagada)"_s,
                     u"💵 *Cobrar en negocio (Caja):* $20 (Envío transferido)"_s,
                     u"🛵 *Cobrar al entregar:* $30 (Restante de envío)"_s}},
        CasoMensaje{0, true, 300, MetodoPago::tarjeta,
                    {u"💵 *Total:* $250 (TARJETA)"_s, u"🏪 *Pagar en el negocio:* $0 (Comida pagada)"_s,
                     u"💵 *Cobrar en negocio (Caja):* $50 (Envío transferido)"_s,
                     u"🛵 *Cobrar al entregar:* $0 (Pedido pagado)"_s}},
        CasoMensaje{250, true, std::nullopt, std::nullopt,
                    {u"💵 *Total:* $250 (PAGADO)"_s, u"🏪 *Pagar en el negocio:* $0 (Comida pagada)"_s,
                     u"💵 *Cobrar en negocio (Caja):* $50 (Envío transferido)"_s,
                     u"🛵 *Cobrar al entregar:* $0 (Pedido pagado)"_s}}),
    testing_support::nombresDeCasos([](const auto& c) {
        // These cases have no name of their own, so it is built from their values; a case without
        // a payment method gets "sin_metodo".
        return testing_support::juntar(c.pagada ? "pagada" : "por_cobrar", "pagado", c.pagado, "recibido", c.recibido, c.metodo ? c.metodo->toDb() : QStringLiteral("sin_metodo"));
    }));

TEST(MensajeRepartidor, CabeceraUbicacionYProductos) {
    Venta v = orden([](Venta& v) {
        v.nombreClienteMostrador = u"  Sofía "_s;
        v.nombreDestinatario = u"Raúl"_s;
        v.telefonoDestinatario = u" 5599 "_s;
        v.direccionEntregaSnapshot = u"Av. Juárez 10"_s;
        v.latitudEntrega = 19.4326;
        v.longitudEntrega = -99.1332;
        v.linkDestino = u"https://otro.test/x"_s;
        // Two lines, of which only "a" gets a draft below. Line "b" shows what is written when the
        // product's name is not known.
        DetalleVenta a;
        a.idDetalle = u"a"_s;
        a.cantidad = 2;
        DetalleVenta b;
        b.idDetalle = u"b"_s;
        b.cantidad = 1;
        v.detalles = {a, b};
    });
    PedidoMetaReglas::Drafts drafts;
    DetalleVentaDraft d;
    d.nombreProducto = u"Taco"_s;
    d.nombreVariante = u"Pastor"_s;
    // Drafts are found by the id of the order line, so this key must equal a.idDetalle.
    drafts.insert(u"a"_s, d);
    // The base address ends in a slash here and has none in the other tests; the map link must
    // come out with a single one.
    const QString t = PedidoMetaReglas::mensajeRepartidor(v, drafts, u"5512345678"_s, u"https://m.test/"_s);
    const QStringList l = t.split(u'\n');
    // The fixed positions check the order of the lines too. value() gives an empty string past the
    // end, so a message that is too short fails the comparison and does not stop the run.
    EXPECT_EQ(l.value(0), u"📦 *PEDIDO #12*"_s);
    EXPECT_EQ(l.value(2), u"👤 *Cliente:* Sofía"_s);
    EXPECT_EQ(l.value(3), u"📞 *Teléfono:* 5512345678"_s);
    EXPECT_EQ(l.value(4), u"👤 *Recibe:* Raúl (5599)"_s);
    EXPECT_EQ(l.value(5), u"📍 *Dirección:* Av. Juárez 10"_s);
    // Coordinates win over the stored link; the map emoji carries its variation selector.
    EXPECT_EQ(l.value(6), u"\U0001F5FA\uFE0F *Ubicación Maps:* https://m.test/maps/search/?api=1&query=19.4326,-99.1332"_s);
    EXPECT_EQ(l.value(8), u"🛒 *Productos:*"_s);
    EXPECT_EQ(l.value(9), u"• 2x Taco (Pastor)"_s);
    EXPECT_EQ(l.value(10), u"• 1x Producto"_s);
    // Without drafts the product list is left out.
    EXPECT_FALSE(PedidoMetaReglas::mensajeRepartidor(v, {}, QString(), u"https://m.test"_s).contains(u"Productos"_s));
}

TEST(PedidoMeta, EntregaTipoYEnlaces) {
    // "pasa" never shows the address block, even with a fee; no sub-type with a fee does.
    EXPECT_FALSE(PedidoMetaReglas::esEntrega(orden([](Venta& v) {
        v.tipoEntrega = TipoEntrega::llevar;
        v.subTipoEntrega = u"pasa"_s;
        v.costoEnvio = 20;
    })));
    EXPECT_TRUE(PedidoMetaReglas::esEntrega(orden([](Venta& v) {
        v.tipoEntrega = TipoEntrega::llevar;
        v.costoEnvio = 20;
    })));
    // The sub-type appears in brackets after the delivery type, in words and not as the stored
    // "domicilio".
    EXPECT_EQ(PedidoMetaReglas::tipoLabel(orden([](Venta& v) {
                  v.tipoEntrega = TipoEntrega::llevar;
                  v.subTipoEntrega = u"domicilio"_s;
              })),
              u"Para llevar (A domicilio)"_s);
    // The digits are 525512345678, twelve of them, and the last ten are kept, which drops the
    // country code. A shorter number keeps its 7 digits and is not filled up.
    EXPECT_EQ(PedidoMetaReglas::digitosTelefono(u"+52 (55) 1234-5678"_s), u"5512345678"_s);
    EXPECT_EQ(PedidoMetaReglas::digitosTelefono(u"555-1234"_s).size(), 7);
    // Only web addresses are opened from a typed link.
    for (const auto& [texto, abre] : {std::pair{u"https://m.test/a"_s, true}, std::pair{u" http://m.test "_s, true},
                                      std::pair{u"file:///etc/passwd"_s, false}, std::pair{u"javascript:alert(1)"_s, false},
                                      std::pair{u"tel:5512345678"_s, false}, std::pair{u"m.test/a"_s, false},
                                      std::pair{QString(), false}})
        EXPECT_EQ(PedidoMetaReglas::esEnlaceWeb(texto), abre) << texto.toStdString();
}

TEST(DialogoCambiarCita, FormatosYCupo) {
    // Day and month come out in Spanish, with only the weekday capitalised and the day without a
    // leading zero.
    EXPECT_EQ(DialogoCambiarCita::formatearFecha(QDate(2025, 3, 7)), u"Viernes, 7 de marzo de 2025"_s);
    EXPECT_EQ(DialogoCambiarCita::formatearHora(QTime(0, 15)), u"12:15 AM"_s);
    EXPECT_EQ(DialogoCambiarCita::formatearHora(QTime(12, 5)), u"12:05 PM"_s);
    // The code at the start of the error selects a fixed text for the user, and the rest of the
    // message is dropped. An error without that code is shown as it came, after a general
    // introduction.
    EXPECT_EQ(DialogoCambiarCita::textoError(u"CAPACIDAD_AGOTADA: el horario ya no tiene cupo"_s),
              u"El horario seleccionado ya no tiene cupo disponible en la agenda."_s);
    EXPECT_EQ(DialogoCambiarCita::textoError(u"sin red"_s), u"Error al reprogramar la cita: sin red"_s);
}

}  // namespace
