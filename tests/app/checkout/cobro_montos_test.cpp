// The amounts of a charge as both front ends compute them: what is due by
// method and modality, partial payments, the credit customer, the proposals
// and the courier's notice.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <QCoro/QCoroTask>

#include "core/storage/device_preferences.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// The total already includes the delivery fee, and the subtotal is what remains: venta(300, 50)
// has a subtotal of 250. The id and folio are fixed, so sales built here differ just in amounts
// and delivery type.
Venta venta(double total, double costoEnvio = 0, TipoEntrega tipo = TipoEntrega::local, double pagado = 0) {
    Venta v;
    v.idVenta = u"v1"_s;
    v.folio = u"101"_s;
    v.subtotal = total - costoEnvio;
    v.costoEnvio = costoEnvio;
    v.total = total;
    v.tipoEntrega = tipo;
    v.montoPagado = pagado;
    return v;
}

// Builds the holder and opens it without passing a separate sale, so the amounts come from the
// AperturaCobro. The opening is taken by value and moved, which lets a test change its own copy
// and open it again.
std::unique_ptr<CobroState> abierto(CobroState::Frente frente, AperturaCobro a) {
    auto s = std::make_unique<CobroState>(frente, std::move(a));
    s->abrirConVenta(std::nullopt);
    return s;
}

// Shortcut for the commonest setup here: the dialog front end on one existing sale.
std::unique_ptr<CobroState> dialogo(Venta v) {
    AperturaCobro a;
    a.venta = std::move(v);
    return abierto(CobroState::Frente::dialogo, std::move(a));
}

// One row of the table below. esperado is the amount due with that method, and domicilio tells
// whether the sale must count as a delivery, which its delivery type alone does not decide.
struct DueCase {
    const char* nombre;
    Venta venta;
    MetodoPago metodo;
    double esperado;
    bool domicilio;
};

class CobroMontoDebido : public ::testing::TestWithParam<DueCase> {};

// The method is set before totalBase() is read because the due depends on it: a cash delivery
// leaves the fee out, the other methods bring it in.
TEST_P(CobroMontoDebido, DeliveryFeeStaysOutOnlyWhenTheCourierCollectsItInCash) {
    const DueCase c = GetParam();
    auto s = dialogo(c.venta);
    s->setMetodo(c.metodo);
    EXPECT_DOUBLE_EQ(s->totalBase(), c.esperado) << c.nombre;
    EXPECT_EQ(s->esDomicilio(), c.domicilio) << c.nombre;
}

// A take-away order of 300 in which the subtype, the address and the fee can each be given alone,
// to check that any one of them is enough to make it a delivery.
Venta llevarCon(std::optional<QString> sub, std::optional<QString> direccion, double fee) {
    Venta v = venta(300, fee, TipoEntrega::llevar);
    v.subTipoEntrega = sub;
    v.idDireccion = direccion;
    return v;
}

// For a delivery of 300 with a fee of 50, cash asks for 300 - 50 = 250, while card and transfer
// ask for 300. A local sale with the same fee is no delivery and keeps it in the due. Payments
// already made are subtracted, 300 - 120 = 180, and the result stops at 0 when 150 was paid on a
// sale of 100.
INSTANTIATE_TEST_SUITE_P(
    Casos, CobroMontoDebido,
    ::testing::Values(DueCase{"domicilio en efectivo", venta(300, 50, TipoEntrega::domicilio), MetodoPago::efectivo, 250, true},
                      DueCase{"domicilio con tarjeta", venta(300, 50, TipoEntrega::domicilio), MetodoPago::tarjeta, 300, true},
                      DueCase{"domicilio por transferencia", venta(300, 50, TipoEntrega::domicilio),
                              MetodoPago::transferencia, 300, true},
                      DueCase{"llevar con envío", llevarCon(std::nullopt, std::nullopt, 50), MetodoPago::efectivo, 250, true},
                      DueCase{"llevar con subtipo", llevarCon(u"domicilio"_s, std::nullopt, 0), MetodoPago::efectivo, 300, true},
                      DueCase{"llevar con dirección", llevarCon(std::nullopt, u"dir"_s, 0), MetodoPago::efectivo, 300, true},
                      DueCase{"llevar en mostrador", llevarCon(std::nullopt, std::nullopt, 0), MetodoPago::efectivo, 300, false},
                      DueCase{"local con costo de envío", venta(300, 50), MetodoPago::efectivo, 300, false},
                      DueCase{"pagado más que el total", venta(100, 0, TipoEntrega::local, 150), MetodoPago::efectivo, 0, false},
                      DueCase{"saldo tras abono", venta(300, 0, TipoEntrega::local, 120), MetodoPago::tarjeta, 180, false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// Against a due of 100, 99.98 is a partial payment and can be confirmed, while 99.99 is neither
// partial nor enough, so confirming is blocked. An empty text, a lone point or letters count as no
// amount typed, and the charge is then taken as exact.
TEST(CobroMontos, PartialPaymentStartsMoreThanOneCentBelowTheDue) {
    auto s = dialogo(venta(100));
    struct Caso { const char* texto; bool abono; bool puede; };
    for (const Caso& c : {Caso{"", false, true}, Caso{"99.99", false, false}, Caso{"99.98", true, true},
                          Caso{"100", false, true}, Caso{"250", false, true}, Caso{".", false, true}, Caso{"abc", false, true}}) {
        s->setRecibidoTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(s->esAbonoParcial(), c.abono) << c.texto;
        EXPECT_EQ(s->puedeConfirmar(), c.puede) << c.texto;
    }
    // The change is what was received minus the due: 250 - 100 = 150.
    s->setRecibidoTexto(u"250"_s);
    EXPECT_DOUBLE_EQ(s->cambio(), 150);
}

// Three sources of the due: a draft that is not yet a sale, a joint charge of several sales, and a
// selection of lines that replaces the main sale's balance.
TEST(CobroMontos, DraftDueAndJointChargeAddEachSaleBalanceOrWholeTotal) {
    AperturaCobro a;
    VentaDraft d;
    d.total = 180;
    d.subtotal = 180;
    a.draft = d;
    EXPECT_DOUBLE_EQ(abierto(CobroState::Frente::pantalla, a)->totalBase(), 180);

    AperturaCobro conjunta;
    conjunta.venta = venta(100);
    // One additional sale still owes 80 - 30 = 50; the other is fully paid, which is the case that
    // falls back to its whole total.
    conjunta.ventasAdicionales = {venta(80, 0, TipoEntrega::local, 30), venta(60, 0, TipoEntrega::local, 60)};
    // 100 + a balance of 50 + a sale owing nothing counted whole (60).
    EXPECT_DOUBLE_EQ(abierto(CobroState::Frente::dialogo, conjunta)->totalBase(), 210);
    // The phone screen has no joint charge and no line total.
    conjunta.totalACobrar = 40;
    // The same opening gives 100 on the phone screen, which ignores both the additional sales and
    // the line total.
    EXPECT_DOUBLE_EQ(abierto(CobroState::Frente::pantalla, conjunta)->totalBase(), 100);
    // In the dialog the 40 of the selected lines takes the place of the main sale's 100, and the
    // other two sales still add 50 + 60.
    EXPECT_DOUBLE_EQ(abierto(CobroState::Frente::dialogo, conjunta)->totalBase(), 40 + 110);
}

// Keeps two discounts apart: the one stored in the sale, already reflected in its total, and the
// coupon applied while charging.
TEST(CobroMontos, CouponComesOffThePhoneScreenDueOnlyAndTheDiscountAlreadyInTheSaleIsNotTakenAgain) {
    Venta v = venta(200);
    v.descuento = 30;  // already out of the total
    AperturaCobro a;
    a.venta = v;
    auto pantalla = abierto(CobroState::Frente::pantalla, a);
    // The stored 30 must not show up as a coupon discount; if it did, the due would fall to 170.
    EXPECT_DOUBLE_EQ(pantalla->descuentoCupon(), 0);
    EXPECT_DOUBLE_EQ(pantalla->totalBase(), 200);
    Cupon c;
    c.idCupon = u"c1"_s;
    c.codigo = u"APERTURA50"_s;
    pantalla->setCupon(c, 50);
    EXPECT_DOUBLE_EQ(pantalla->totalBase(), 150);
    // Removing the coupon has to restore the full 200, so the discount is worked out from the
    // total each time and not subtracted for good.
    pantalla->setCupon(std::nullopt, 0);
    EXPECT_DOUBLE_EQ(pantalla->totalBase(), 200);
}

// A method recorded in the sale wins in the dialog. For one and the same delivery the dialog opens
// in cash and the phone screen in transfer, which also changes whether the fee of 50 is part of
// the due.
TEST(CobroMontos, OpeningMethodFollowsTheSaleAndOnThePhoneADelivery) {
    Venta transf = venta(100);
    transf.metodoPago = MetodoPago::transferencia;
    EXPECT_EQ(dialogo(transf)->metodo(), MetodoPago::transferencia);
    EXPECT_EQ(dialogo(venta(300, 50, TipoEntrega::domicilio))->metodo(), MetodoPago::efectivo);
    AperturaCobro a;
    a.venta = venta(300, 50, TipoEntrega::domicilio);
    EXPECT_EQ(abierto(CobroState::Frente::pantalla, a)->metodo(), MetodoPago::transferencia);
}

// Customer data as a sale may carry it, each part optional, with tiene as the expected answer to
// whether credit is allowed.
struct ClienteCase {
    const char* nombre;
    std::optional<QString> mostrador;
    std::optional<QString> telefono;
    std::optional<QString> id;
    bool tiene;
};

class CobroClienteCredito : public ::testing::TestWithParam<ClienteCase> {};

// Checks the rule twice, in the static tieneCliente() and through puedeConfirmar() on an open
// holder, so that the two cannot drift apart.
TEST_P(CobroClienteCredito, OnlyAnIdentifiedCustomerCanTakeTheSaleOnCredit) {
    const ClienteCase c = GetParam();
    EXPECT_EQ(CobroState::tieneCliente(c.mostrador, c.telefono, c.id), c.tiene) << c.nombre;
    Venta v = venta(100);
    v.nombreClienteMostrador = c.mostrador;
    v.telefonoCliente = c.telefono;
    v.idCliente = c.id;
    auto s = dialogo(v);
    s->setMetodo(MetodoPago::credito);
    EXPECT_EQ(s->puedeConfirmar(), c.tiene) << c.nombre;
    // An amount below the due makes it a partial payment, which is always confirmable.
    s->setRecibidoTexto(u"40"_s);
    EXPECT_TRUE(s->puedeConfirmar()) << c.nombre;
}

// The names Deuda General and Cliente Mostrador stand for nobody, whatever their capitals. Texts
// are trimmed before they are judged: " 12345 " leaves five digits, too few for a phone, while "
// 5512345 " leaves seven and is accepted. A name or an id of blanks counts as missing. A customer
// id is enough even beside a placeholder name.
INSTANTIATE_TEST_SUITE_P(
    Casos, CobroClienteCredito,
    ::testing::Values(ClienteCase{"deuda general", u"deuda GENERAL"_s, std::nullopt, std::nullopt, false},
                      ClienteCase{"mostrador", u"Cliente Mostrador"_s, std::nullopt, std::nullopt, false},
                      ClienteCase{"nombre en blanco", u"   "_s, u" 12345 "_s, u" "_s, false},
                      ClienteCase{"teléfono de 7", std::nullopt, u" 5512345 "_s, std::nullopt, true},
                      ClienteCase{"id de cliente", u"Deuda General"_s, std::nullopt, u"c-1"_s, true},
                      ClienteCase{"nombre", u"Lucía"_s, std::nullopt, std::nullopt, true}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// The sale itself has no customer here; the one identified during the charge is enough to unlock
// credit, without a phone number.
TEST(CobroMontos, IdentifiedCustomerCountsForCredit) {
    auto s = dialogo(venta(100));
    s->setMetodo(MetodoPago::credito);
    EXPECT_FALSE(s->puedeConfirmar());
    s->setClienteIdentificado(ClienteCobro{.idCliente = u"c-9"_s, .nombre = u"Lucía"_s, .telefono = std::nullopt});
    EXPECT_TRUE(s->puedeConfirmar());
}

// Four proposals each time, in ascending order and all above the total: 100 proposes 150 first,
// not 100 itself. From 200 up they go in steps of 50, starting at the next multiple: 235.5 gives
// 250, 300, 350 and 400.
TEST(CobroMontos, ProposedNotesOfTheDialog) {
    struct Caso { double total; QList<double> esperado; };
    for (const Caso& c : {Caso{0, {20, 50, 100, 200}}, Caso{35, {50, 100, 200, 500}}, Caso{99.5, {100, 200, 500, 1000}},
                          Caso{100, {150, 200, 250, 300}}, Caso{150, {200, 250, 300, 400}},
                          Caso{200, {250, 300, 350, 400}}, Caso{235.5, {250, 300, 350, 400}},
                          Caso{480, {500, 550, 600, 650}}, Caso{1500, {1550, 1600, 1650, 1700}}})
        EXPECT_EQ(CobroState::getSmartDenominations(c.total), c.esperado) << c.total;
}

// Unlike the dialog's notes, these may equal the total: 150 starts with 150 and 500 with 500.
// Other totals start at the next multiple of 50, as 2345 does with 2350. The length varies from
// two to four entries, with no amount repeated, so callers cannot count on a fixed number of
// buttons.
TEST(CobroMontos, QuickAmountsOfThePhoneScreen) {
    struct Caso { double total; QList<int> esperado; };
    for (const Caso& c : {Caso{0, {0, 100}}, Caso{15, {50, 100, 200, 500}}, Caso{99.5, {100, 200, 500}},
                          Caso{150, {150, 200, 300, 500}}, Caso{235.5, {250, 300, 400, 500}}, Caso{480, {500, 600}},
                          Caso{500, {500, 600}}, Caso{2345, {2350, 2400, 2500}}})
        EXPECT_EQ(CobroState::montosRapidos(c.total), c.esperado) << c.total;
}

// The transfer pays the food first and then the fee. With 200 the food is 50 short, which the
// courier must collect; with 280 the 30 left over belongs to the courier, and with 300 the whole
// fee does.
TEST(CobroMontos, CourierNoticeByWhatTheTransferCovered) {
    // Total 300 with a fee of 50: the food is 250.
    struct Caso { double recibido; const char* inicio; };
    for (const Caso& c : {Caso{200, "El cliente solo transfirió $200 de $250 de la comida.\n• Debes COBRARLE $50"},
                          Caso{250, "El cliente ya pagó la comida por transferencia."},
                          Caso{300, "El cliente pagó el pedido y el envío completos por transferencia.\n• Debes ENTREGARLE $50"},
                          Caso{280, "El cliente transfirió $30 del envío.\n• Debes ENTREGARLE $30"}}) {
        // The arguments are the fee, the amount received and the total, in that order; all three
        // are plain numbers, so the compiler will not catch a swap.
        const std::optional<QString> t = CobroState::avisoRepartidor(50, c.recibido, 300);
        ASSERT_TRUE(t) << c.recibido;
        EXPECT_TRUE(t->startsWith(QString::fromUtf8(c.inicio))) << t->toStdString();
    }
    // What the courier still collects at the door: 50 of food plus the whole fee after 200, and 50
    // - 30 = 20 of the fee after 280.
    EXPECT_TRUE(CobroState::avisoRepartidor(50, 200, 300)->endsWith(u"($50 comida + $50 envío) al cliente en el domicilio."_s));
    EXPECT_TRUE(CobroState::avisoRepartidor(50, 280, 300)->endsWith(u"cobrará los $20 restantes de envío al cliente en el domicilio."_s));
    // Nothing received by transfer gives no notice at all, not an empty text.
    EXPECT_FALSE(CobroState::avisoRepartidor(50, 0, 300));
}

// Goes through the filter key by key. The second point and the x, dash and comma are dropped, and
// 12.3456 reaches seven characters, point included, so the 7 and the 8 that follow are ignored.
TEST(CobroMontos, KeysTypeAtMostSevenCharactersWithOnePoint) {
    auto s = dialogo(venta(100));
    for (QChar c : u"12.3.4x-,5678"_s) s->teclear(c);
    EXPECT_EQ(s->recibidoTexto(), u"12.3456"_s);
    s->borrarUltimo();
    EXPECT_EQ(s->recibidoTexto(), u"12.345"_s);
    s->setRecibidoTexto(QString());
    // Starting with the point is allowed and reads as 0.5.
    s->teclear(u'.');
    s->teclear(u'5');
    EXPECT_DOUBLE_EQ(s->recVal(), 0.5);
    // Another method empties the dialog's text; the phone screen keeps it.
    s->setMetodo(MetodoPago::efectivo);
    EXPECT_TRUE(s->recibidoTexto().isEmpty());
    AperturaCobro a;
    a.venta = venta(100);
    auto p = abierto(CobroState::Frente::pantalla, a);
    p->setRecibidoTexto(u"40"_s);
    p->setMetodo(MetodoPago::tarjeta);
    // The 40 survives the change to card and, being below the due of 100, still makes a partial
    // payment.
    EXPECT_EQ(p->recibidoTexto(), u"40"_s);
    EXPECT_TRUE(p->esAbonoParcial());
}

// montoPantalla() groups thousands and decides on decimals after rounding to the centavo:
// 1234567.004 loses them and 0.999 becomes $1. numeroCorto() keeps at least one decimal, as in
// 50.0. setRecibido() writes whole amounts bare and the others with two decimals, without a
// currency sign, because the text goes back through the amount field.
TEST(CobroMontos, MoneyTexts) {
    EXPECT_EQ(CobroState::montoPantalla(1234.5), u"$1,234.50"_s);
    EXPECT_EQ(CobroState::montoPantalla(1500), u"$1,500"_s);
    EXPECT_EQ(CobroState::montoPantalla(1234567.004), u"$1,234,567"_s);
    EXPECT_EQ(CobroState::montoPantalla(0.999), u"$1"_s);
    EXPECT_EQ(CobroState::numeroCorto(50), u"50.0"_s);
    EXPECT_EQ(CobroState::numeroCorto(235.5), u"235.5"_s);
    auto s = dialogo(venta(100));
    s->setRecibido(200);
    EXPECT_EQ(s->recibidoTexto(), u"200"_s);
    s->setRecibido(99.5);
    EXPECT_EQ(s->recibidoTexto(), u"99.50"_s);
}

// Each coupon can fail for a chosen reason, and inactivo for two at once, so the table fixes which
// message wins as well as when each one appears.
TEST(CobroMontos, CouponRefusalsInTheirOrder) {
    Cupon base;
    base.codigo = u"X"_s;
    base.tipoDescuento = u"monto"_s;
    base.valor = 20;
    base.stockMaximo = 5;
    Cupon cliente = base;
    cliente.idCliente = u"c1"_s;
    // Both a customer's coupon and switched off: offline the customer rule answers first, online
    // the inactive one does.
    Cupon inactivo = cliente;
    inactivo.activo = false;
    Cupon minimo = base;
    minimo.compraMinima = 300;
    // One percent of 20 is 0.20, which is treated as no discount at all and refused.
    Cupon cero = base;
    cero.tipoDescuento = u"porcentaje"_s;
    cero.valor = 1;
    struct Caso { std::optional<Cupon> cupon; bool online; double subtotal; std::optional<QString> motivo; };
    // The last two rows are accepted, shown by an empty reason: a customer's coupon while online,
    // and a general one even offline.
    for (const Caso& c : {Caso{std::nullopt, true, 100, u"Cupón no encontrado"_s},
                          Caso{inactivo, false, 100, u"Los cupones de cliente no son válidos offline"_s},
                          Caso{inactivo, true, 100, u"El cupón ha expirado o está inactivo"_s},
                          Caso{minimo, true, 100, u"Compra mínima requerida: $300"_s},
                          Caso{cero, true, 20, u"Este cupón no aplica descuento sobre este subtotal"_s},
                          Caso{cliente, true, 100, std::nullopt}, Caso{base, false, 100, std::nullopt}})
        EXPECT_EQ(CobroState::motivoCuponNoAplica(c.cupon, c.online, c.subtotal), c.motivo)
            << c.motivo.value_or(u"aplica"_s).toStdString();
}

// The steps share one preferences file and build on each other: what an earlier holder stores is
// what the later checks expect to find, so they cannot be reordered freely.
TEST(CobroMontos, PrintSwitchesFromThePreferencesAndWhatAChangeStores) {
    QTemporaryDir dir;
    DevicePreferences prefs(dir.filePath(u"prefs.json"_s));
    // Writing is a coroutine; waiting for it makes sure the values are in place before a holder
    // loads them. The two switches get opposite values so that mixing them up would show.
    QCoro::waitFor(prefs.setBool(u"imprimir_ticket_automatico"_s, true));
    QCoro::waitFor(prefs.setBool(u"imprimir_comanda_automatica"_s, false));

    auto local = dialogo(venta(100));
    local->cargarPreferencias(&prefs);
    EXPECT_TRUE(local->imprimirTicket());
    EXPECT_FALSE(local->imprimirComanda());

    // Take-away: the receipt starts off, and turning it on is for this charge only.
    auto llevar = dialogo(venta(100, 0, TipoEntrega::llevar));
    llevar->cargarPreferencias(&prefs);
    EXPECT_FALSE(llevar->imprimirTicket());
    // The stored value is true, so saving false reveals whether a take-away charge writes to the
    // preferences; it must not.
    QCoro::waitFor(llevar->saveTicketPref(false));
    EXPECT_EQ(prefs.getBool(u"imprimir_ticket_automatico"_s), true);
    // The kitchen order switch is stored even from a take-away sale, and changes the false written
    // at the start into true.
    QCoro::waitFor(llevar->saveComandaPref(true));
    EXPECT_EQ(prefs.getBool(u"imprimir_comanda_automatica"_s), true);

    // From the kitchen display: receipt on, kitchen order off, nothing stored.
    AperturaCobro kds;
    kds.venta = venta(100);
    kds.desdeKds = true;
    auto desdeKds = abierto(CobroState::Frente::dialogo, kds);
    desdeKds->cargarPreferencias(&prefs);
    EXPECT_TRUE(desdeKds->imprimirTicket());
    EXPECT_FALSE(desdeKds->imprimirComanda());
    // Both stored values are true by now, so saving false would be visible if the kitchen display
    // wrote anything.
    QCoro::waitFor(desdeKds->saveComandaPref(false));
    QCoro::waitFor(desdeKds->saveTicketPref(false));
    // The switch itself does change for the current charge; it is just not remembered.
    EXPECT_FALSE(desdeKds->imprimirTicket());
    EXPECT_EQ(prefs.getBool(u"imprimir_comanda_automatica"_s), true);
    EXPECT_EQ(prefs.getBool(u"imprimir_ticket_automatico"_s), true);

    // No preferences: the defaults.
    auto sin = dialogo(venta(100));
    // A null pointer is accepted here: the receipt then starts off and the kitchen order on.
    sin->cargarPreferencias(nullptr);
    EXPECT_FALSE(sin->imprimirTicket());
    EXPECT_TRUE(sin->imprimirComanda());
}

}  // namespace
