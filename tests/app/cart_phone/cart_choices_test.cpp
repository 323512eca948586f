// Modality grid, totals card and action footer over the real cart; the print
// switch over the device preferences.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include "../pos/haptics_recorder.h"
#include "cart_phone_world.h"
#include "core/storage/device_preferences.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_totals_card.h"
#include "presentation/screens/cart/cta_hint.h"
#include "presentation/screens/cart/modalidad_selector_grid.h"
#include "presentation/screens/cart/modality_tile_mobile.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_modalidad_grid.h"
#include "presentation/screens/cart/tablet_modality_tile.h"
#include <QtWidgets/QPushButton>
#include "presentation/widgets/toggle_switch.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;
using Fila = CartTotalsCard::Fila;

namespace {

// Clicks the cart's modality tiles, shortcuts, footer buttons and print switch to check the cart
// state that results, and also works the other way, filling the cart through its provider to check
// what the widgets print. Both paths meet in the one CartProvider of the suite's world, which
// SetUp resets before each test and puts on local. The two parameterised suites run a setup
// function against that cart first and build the widget afterwards, so a case describes a finished
// ticket. The print switch differs: its state lives in the device preferences, and the test that
// sets it removes the key again at its end.
class CartChoices : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    // Local is the starting point the case tables count on: a case that names no modality is a
    // local ticket without a table, and a case that needs no modality has to clear it itself.
    void SetUp() override {
        world_->reset();
        world_->cart().setModality(OrderModality::local);
    }
};

// Gives the modality of the first selected tile, or nullopt when no tile is selected. Nullopt
// therefore stands both for a cart without modality and for delivery, which has no tile in this
// grid.
std::optional<OrderModality> selectedOf(const ModalidadSelectorGrid& grid) {
    for (auto* t : grid.tiles())
        if (t->selected()) return t->modality();
    return std::nullopt;
}

TEST_F(CartChoices, ModalityTilesSetClearAndDropTableAndSchedule) {
    CartProvider& cart = world_->cart();
    ModalidadSelectorGrid grid(world_->ctx());
    // Asserted rather than expected, because the next lines index the tiles by position.
    ASSERT_EQ(grid.tiles().size(), 3);
    EXPECT_EQ(grid.tiles()[0]->title(), u"Local");
    EXPECT_EQ(grid.tiles()[1]->title(), u"Para llevar");
    EXPECT_EQ(grid.tiles()[2]->subtitle(), u"Reservar fecha y hora");
    EXPECT_EQ(selectedOf(grid), OrderModality::local);
    // The cashier may use all three tiles; for a waiter the same grid disables the second and
    // third.
    for (auto* t : grid.tiles()) EXPECT_TRUE(t->isEnabled());

    // Local with table 5 → take-away drops the table; back to local does not bring it back.
    cart.setMesa(u"Mesa 5"_s, u"m5"_s);
    QTest::mouseClick(grid.tile(OrderModality::llevar), Qt::LeftButton);
    EXPECT_EQ(cart.state().modality, OrderModality::llevar);
    // The table is held as a label and an id. The label is checked here and the id after the
    // return to local, so neither may survive the change.
    EXPECT_FALSE(cart.state().mesa.has_value());
    EXPECT_EQ(selectedOf(grid), OrderModality::llevar);
    QTest::mouseClick(grid.tile(OrderModality::local), Qt::LeftButton);
    EXPECT_FALSE(cart.state().mesaId.has_value());

    // Scheduled → take-away keeps the schedule; → local clears it.
    QTest::mouseClick(grid.tile(OrderModality::agendar), Qt::LeftButton);
    // The schedule is one string, a day part and a time joined by a bar. It is set straight on the
    // cart because the tile click chooses the modality without choosing a time.
    cart.setScheduled(u"1|13:30"_s);
    QTest::mouseClick(grid.tile(OrderModality::llevar), Qt::LeftButton);
    EXPECT_EQ(cart.state().scheduled, u"1|13:30"_s);
    QTest::mouseClick(grid.tile(OrderModality::local), Qt::LeftButton);
    EXPECT_FALSE(cart.state().scheduled.has_value());

    // The selected tile tapped again leaves no modality.
    cart.setMesa(u"Mesa 2"_s, u"m2"_s);
    // The tile is already selected, so this click is the clearing one. The table was set just
    // before it to show that dropping the modality drops the table too.
    QTest::mouseClick(grid.tile(OrderModality::local), Qt::LeftButton);
    EXPECT_FALSE(cart.state().modality.has_value());
    EXPECT_FALSE(cart.state().mesa.has_value());
    EXPECT_EQ(selectedOf(grid), std::nullopt);

    // Delivery (set elsewhere) selects none; "Para llevar" makes it take-away with no sub-type.
    cart.setModality(OrderModality::domicilio);
    // The test calls no refresh here, so the grid has to pick up a change made on the provider by
    // itself. The wide grid in the next test gets its connection from the test.
    EXPECT_EQ(selectedOf(grid), std::nullopt);
    QTest::mouseClick(grid.tile(OrderModality::llevar), Qt::LeftButton);
    EXPECT_EQ(cart.state().modality, OrderModality::llevar);
    EXPECT_FALSE(cart.state().subTipoEntrega.has_value());
    ui_test::screenshot(&grid, {358, 118}, u"cart_modality_grid_390"_s);
}

TEST_F(CartChoices, WideGridAndRowFollowTheSameRules) {
    CartProvider& cart = world_->cart();
    TabletModalidadGrid grid(world_->ctx());
    // The wide grid is repainted through this connection. It must exist before the first click,
    // since the selected() checks below read the tiles right after the cart has changed.
    QObject::connect(&cart, &CartProvider::changed, &grid, &TabletModalidadGrid::refresh);
    QStringList labels;
    for (auto* t : grid.tiles()) labels << t->label();
    EXPECT_EQ(labels, (QStringList{u"Local"_s, u"Llevar"_s, u"Reservar"_s}));
    EXPECT_TRUE(grid.tile(OrderModality::local)->selected());
    QTest::mouseClick(grid.tile(OrderModality::agendar), Qt::LeftButton);
    EXPECT_EQ(cart.state().modality, OrderModality::agendar);
    EXPECT_TRUE(grid.tile(OrderModality::agendar)->selected());
    // A second tap on the selected tile clears the modality, as on the phone grid, and the loop
    // below confirms that no other tile took over the selection.
    QTest::mouseClick(grid.tile(OrderModality::agendar), Qt::LeftButton);
    EXPECT_FALSE(cart.state().modality.has_value());
    for (auto* t : grid.tiles()) EXPECT_FALSE(t->selected());
    ui_test::screenshot(&grid, {300, 86}, u"cart_modality_grid_wide"_s);

    // The wide row: one line of details, no note link, the same stepper.
    Producto p = cart_phone::pieza(u"p-h"_s, u"Hamburguesa"_s, 90);
    // One option costs 12.50 and the other nothing. Both must appear in the details line, so a
    // free option is not dropped from the text.
    cart.addConfiguracion(p, {cart_phone::opcion(u"Extra queso"_s, 12.5), cart_phone::opcion(u"Sin cebolla"_s, 0)}, 2);
    const QString id = cart_phone::lastId(cart);
    TabletCartItemRow row(world_->ctx(), *cart.item(id));
    row.resize(420, 64);
    row.show();
    EXPECT_TRUE(row.wide());
    // Either form is accepted: a row that has no note link at all, or one whose link is hidden.
    EXPECT_TRUE(row.noteLink() == nullptr || row.noteLink()->isHidden());
    EXPECT_EQ(row.detailsText(), u"Extra queso · Sin cebolla");
    // The unit price includes the options and leaves out the quantity: 90 + 12.5 = 102.5, printed
    // rounded as $103 although two pieces are in the line.
    EXPECT_EQ(row.priceText(), u"$103 c/u");
    QTest::mouseClick(row.stepper()->incBtn(), Qt::LeftButton);
    EXPECT_EQ(cart.item(id)->qty, 3);
}

struct TotalsCase {
    const char* name;
    // Runs after the reset, with the cart on local and no lines in it, so a setup adds each line
    // it wants to see charged.
    std::function<void(CartProvider&)> setup;
    // Lists the optional rows alone. Subtotal and total are expected in every case and the test
    // adds them itself, so an empty list means just those two.
    QList<Fila> shown;
    // Texts are checked on the full card only. An empty badge string means the row must have an
    // empty badge, not that the badge goes unchecked.
    QList<std::tuple<Fila, const char*, const char*, const char*>> rows;  // row, label, badge, amount (full)
    // The compact card prints whole amounts where the full one prints cents: 1234.5 gives "$1235"
    // here and "$1234.50" there.
    const char* totalCompact;
};

class TotalsRows : public CartChoices, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(TotalsRows, ShowOnlyWhatIsInForce) {
    const TotalsCase& c = GetParam();
    CartProvider& cart = world_->cart();
    // Setup comes before both cards are built, so they read the finished ticket at construction
    // and the case does not depend on live updates.
    c.setup(cart);
    CartTotalsCard full(world_->ctx(), false);
    CartTotalsCard compact(world_->ctx(), true);
    // Goes through the hidden rows as well as the shown ones, so a row that appears without being
    // in force fails the case.
    for (Fila f : {Fila::subtotal, Fila::descuento, Fila::puntos, Fila::envio, Fila::propina, Fila::cargoExtra, Fila::total}) {
        const bool want = f == Fila::subtotal || f == Fila::total || c.shown.contains(f);
        EXPECT_EQ(full.rowShown(f), want) << c.name << " row " << int(f);
        EXPECT_EQ(compact.rowShown(f), want) << c.name << " row " << int(f);
    }
    for (const auto& [f, label, badge, amount] : c.rows) {
        EXPECT_EQ(full.labelText(f), QString::fromUtf8(label)) << c.name;
        EXPECT_EQ(full.badgeText(f), QString::fromUtf8(badge)) << c.name;
        EXPECT_EQ(full.amountText(f), QString::fromUtf8(amount)) << c.name;
    }
    EXPECT_EQ(compact.amountText(Fila::total), QString::fromUtf8(c.totalCompact)) << c.name;
}

// Builds an active coupon whose value is a percentage. Code and name hold the same text, so the
// badge expectation is met whichever of the two the card prints.
Cupon cupon(const char* codigo, double porcentaje) {
    Cupon k;
    k.codigo = QString::fromUtf8(codigo);
    k.nombre = k.codigo;
    k.tipoDescuento = u"porcentaje"_s;
    k.valor = porcentaje;
    k.activo = true;
    return k;
}

// Adds a line without options under a fixed product id. With no options the line is worth price
// times quantity, which keeps the expected totals easy to work out.
void linea(CartProvider& cart, double precio, int qty = 1) {
    cart.addConfiguracion(cart_phone::pieza(u"p-x"_s, u"Platillo"_s, precio), {}, qty);
}

INSTANTIATE_TEST_SUITE_P(Cases, TotalsRows, ::testing::Values(
    TotalsCase{"plain local", [](CartProvider& c) { linea(c, 1234.5); }, {},
               {{Fila::subtotal, "Subtotal", "", "$1234.50"}, {Fila::total, "Total", "", "$1234.50"}}, "$1235"},
    TotalsCase{"empty", [](CartProvider&) {}, {}, {{Fila::total, "Total", "", "$0.00"}}, "$0"},
    TotalsCase{"take-away pick-up is free", [](CartProvider& c) {
                   // A shipping row can be in force at zero: pick-up prints "Gratis" instead of an
                   // amount, and the total stays at 100.
                   linea(c, 100);
                   c.setModality(OrderModality::llevar);
                   c.setSubModalityLlevar(u"pasa"_s);
               }, {Fila::envio}, {{Fila::envio, "Envío", "Estándar", "Gratis"}}, "$100"},
    TotalsCase{"delivery shows its fee and tier", [](CartProvider& c) {
                   // The charge comes from the delivery fee, 100 + 30 = 130. The 35 passed along
                   // with the tier shows up in no expected text; the tier contributes the
                   // "Especial" badge.
                   linea(c, 100);
                   c.setDeliveryFee(30);
                   c.setModality(OrderModality::domicilio);
                   c.setTarifaEnvioTipo(TipoTarifaEnvio::especial, 35);
                   c.setClienteYDireccion(u"c1"_s, u"Ana"_s, {}, u"d1"_s, u"Calle 1"_s);
               }, {Fila::envio}, {{Fila::envio, "Envío", "Especial", "$30.00"}}, "$130"},
    TotalsCase{"coupon and percentage", [](CartProvider& c) {
                   // Both discounts are taken from the same base of 200: 10% is 20 and 5% is 10,
                   // together 30. Applied one after the other, the 5% would be 9 and the total
                   // 171.
                   linea(c, 200);
                   c.setCupon(cupon("VERANO", 10));
                   c.setDescuentoManual(0, 5);
               }, {Fila::descuento}, {{Fila::descuento, "Descuento", "VERANO", "-$30.00"}}, "$170"},
    TotalsCase{"fixed manual discount", [](CartProvider& c) {
                   // The first argument is a fixed amount and the second a percentage. A fixed
                   // discount leaves the badge empty, as there is neither a coupon code nor a rate
                   // to print.
                   linea(c, 200);
                   c.setDescuentoManual(15, 0);
               }, {Fila::descuento}, {{Fila::descuento, "Descuento", "", "-$15.00"}}, "$185"},
    TotalsCase{"tip percentage rounds in the badge", [](CartProvider& c) {
                   // Rounding touches the texts, not the sum. The tip is 12.50 on 100; the badge
                   // turns 12.5 into 13%, and the compact total turns 112.50 into $113.
                   linea(c, 100);
                   c.setPropinaManual(0, 12.5);
               }, {Fila::propina}, {{Fila::propina, "Propina", "13%", "+$12.50"}}, "$113"},
    TotalsCase{"fixed tip has no badge", [](CartProvider& c) {
                   linea(c, 100);
                   c.setPropinaManual(20, 0);
               }, {Fila::propina}, {{Fila::propina, "Propina", "", "+$20.00"}}, "$120"},
    TotalsCase{"blank concept", [](CartProvider& c) {
                   // A concept made of spaces counts as no concept, so the row falls back to its
                   // general label.
                   linea(c, 100);
                   c.setCargoExtra(u"   "_s, 20, 0);
               }, {Fila::cargoExtra}, {{Fila::cargoExtra, "Cargo extra", "", "+$20.00"}}, "$120"},
    TotalsCase{"named percentage charge", [](CartProvider& c) {
                   // The concept is printed without its outer spaces. The charge is 10% of 100,
                   // and the rate goes into the badge.
                   linea(c, 100);
                   c.setCargoExtra(u" Empaque "_s, 0, 10);
               }, {Fila::cargoExtra}, {{Fila::cargoExtra, "Empaque", "10%", "+$10.00"}}, "$110"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

TEST_F(CartChoices, TotalsShortcutsOpenTheAdjustmentsInTheCardsForm) {
    CartProvider& cart = world_->cart();
    linea(cart, 100);
    // Puts the tip row in force, since the clicks below go to the shortcut in that row.
    cart.setPropinaManual(10, 0);
    QList<bool> abiertos;
    CartContext ctx = world_->ctx();
    // Stands in for the adjustments dialog and records the flag it receives, which is how the test
    // tells the two cards' requests apart.
    ctx.abrirAjustes = [&](QWidget*, bool compact) { abiertos << compact; };
    CartTotalsCard full(ctx, false);
    CartTotalsCard compact(ctx, true);
    full.resize(358, 200);
    full.show();
    compact.resize(300, 200);
    compact.show();
    ASSERT_NE(full.shortcut(Fila::propina), nullptr);
    EXPECT_EQ(full.shortcut(Fila::total), nullptr);
    QTest::mouseClick(full.shortcut(Fila::propina), Qt::LeftButton);
    QTest::mouseClick(compact.shortcut(Fila::propina), Qt::LeftButton);
    // One entry per click and in click order: the full card asks for the full form and the compact
    // card for the compact one.
    EXPECT_EQ(abiertos, (QList<bool>{false, true}));
    EXPECT_EQ(full.amountColor(Fila::propina), QColor(0xFF1E40AF));
}

// The footer's rules, by ticket; waiters are covered by their own suite.
struct FooterCase {
    const char* name;
    // Runs on a cart that is already on local and holds one line of 99.50, so a case states just
    // what differs from that.
    std::function<void(CartProvider&)> setup;
    bool wide;
    const char* hint;       // empty: buttons
    // Read only when the hint is empty, because a footer that shows a hint has no buttons to
    // compare.
    const char* primary;
    const char* secondary;  // empty: none
    bool printSwitch;
};

class FooterRules : public CartChoices, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(FooterRules, ButtonsOrHintByTicket) {
    const FooterCase& c = GetParam();
    CartProvider& cart = world_->cart();
    // The cents are deliberate test data: an amount with a fraction prints as $99.50 in the
    // buttons, while the whole amount in a later test prints as $50.
    linea(cart, 99.5);
    c.setup(cart);
    QStringList corridas;
    CartCtaFooter::Acciones a;
    a.cobrar = [&] { corridas << u"cobrar"_s; };
    a.enviar = [&] { corridas << u"enviar"_s; };
    a.guardarEdicion = [&] { corridas << u"guardar"_s; };
    CartCtaFooter footer(world_->ctx(), a, c.wide);
    // Tests the first character, so "" means buttons are expected. A hint and a primary button
    // exclude each other, which both branches check from their own side.
    if (*c.hint) {
        ASSERT_NE(footer.hint(), nullptr) << c.name;
        EXPECT_EQ(footer.hint()->text(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(footer.primary(), nullptr) << c.name;
        return;
    }
    EXPECT_EQ(footer.hint(), nullptr) << c.name;
    ASSERT_NE(footer.primary(), nullptr) << c.name;
    EXPECT_EQ(footer.primary()->text(), QString::fromUtf8(c.primary)) << c.name;
    // The wide footer uses a lower button, 50 against 56 on the phone.
    EXPECT_EQ(footer.primary()->height(), c.wide ? 50 : 56) << c.name;
    if (*c.secondary) {
        ASSERT_NE(footer.secondary(), nullptr) << c.name;
        EXPECT_EQ(footer.secondary()->text(), QString::fromUtf8(c.secondary)) << c.name;
    } else {
        EXPECT_EQ(footer.secondary(), nullptr) << c.name;
    }
    EXPECT_EQ(footer.printRowShown(), c.printSwitch) << c.name;
}

// Gives the ticket a customer but leaves both address values unset. The fee of 30 brings a
// delivery ticket from 99.50 to 129.50.
void conCliente(CartProvider& c) {
    c.setDeliveryFee(30);
    c.setClienteYDireccion(u"c1"_s, u"Ana"_s, {}, std::nullopt, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FooterRules, ::testing::Values(
    FooterCase{"editing", [](CartProvider& c) {
                   // Loads the cart's own line back as an existing sale, then clears the modality.
                   // Editing takes precedence: the save button appears where a new ticket would
                   // show the modality hint.
                   CartProvider::CargaVenta v;
                   v.items = c.values();
                   v.idVenta = u"v1"_s;
                   c.cargarDesdeVenta(v);
                   c.setModality(std::nullopt);
               }, false, "", "Guardar cambios · $99.50", "", false},
    FooterCase{"no modality", [](CartProvider& c) { c.setModality(std::nullopt); }, false,
               "Selecciona una modalidad para continuar", "", "", false},
    FooterCase{"scheduled without time", [](CartProvider& c) { c.setModality(OrderModality::agendar); }, false,
               "Selecciona fecha y hora para reservar", "", "", false},
    FooterCase{"day with an empty time counts", [](CartProvider& c) {
                   // Nothing follows the bar, yet the schedule counts as chosen because it has a
                   // value, so the buttons replace the hint.
                   c.setModality(OrderModality::agendar);
                   c.setScheduled(u"3|"_s);
               }, false, "", "Cobrar $99.50", "Agendar reserva", false},
    FooterCase{"scheduled wide", [](CartProvider& c) {
                   // The wide footer shortens the second button from "Agendar reserva" to
                   // "Agendar".
                   c.setModality(OrderModality::agendar);
                   c.setScheduled(u"0|18:00"_s);
               }, true, "", "Cobrar $99.50", "Agendar", false},
    FooterCase{"delivery without customer", [](CartProvider& c) { c.setModality(OrderModality::domicilio); }, false,
               "Selecciona el cliente y su dirección para continuar", "", "", false},
    FooterCase{"delivery without customer wide", [](CartProvider& c) { c.setModality(OrderModality::domicilio); }, true,
               "Selecciona el cliente y su dirección", "", "", false},
    FooterCase{"delivery customer without address", [](CartProvider& c) {
                   // A customer is enough to get the buttons, even with no address set. The amount
                   // includes the fee, 99.50 + 30.
                   c.setModality(OrderModality::domicilio);
                   conCliente(c);
               }, false, "", "Cobrar $129.50", "Crear pedido", false},
    FooterCase{"delivery wide sends", [](CartProvider& c) {
                   // The same ticket on the wide footer gets a single button that sends the order
                   // and carries the total; charging is offered on the phone form only.
                   c.setModality(OrderModality::domicilio);
                   conCliente(c);
               }, true, "", "Crear pedido · $129.50", "", false},
    FooterCase{"local with table", [](CartProvider& c) { c.setMesa(u"Mesa 3"_s, u"m3"_s); }, false, "",
               "Crear pedido · $99.50", "", false},
    FooterCase{"local without table", [](CartProvider&) {}, false, "", "Cobrar $99.50", "Crear pedido", true},
    FooterCase{"local without table wide", [](CartProvider&) {}, true, "", "Cobrar $99.50", "Crear pedido", true},
    FooterCase{"take-away", [](CartProvider& c) { c.setModality(OrderModality::llevar); }, false, "",
               "Cobrar pedido $99.50", "Crear pedido", false},
    FooterCase{"take-away wide", [](CartProvider& c) { c.setModality(OrderModality::llevar); }, true, "",
               "Cobrar $99.50", "Crear pedido", false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

TEST_F(CartChoices, FooterButtonsRunTheirActionsAndFollowTheCart) {
    CartProvider& cart = world_->cart();
    linea(cart, 50);
    QStringList corridas;
    CartCtaFooter::Acciones a;
    a.cobrar = [&] { corridas << u"cobrar"_s; };
    a.enviar = [&] { corridas << u"enviar"_s; };
    CartCtaFooter footer(world_->ctx(), a, false);
    footer.resize(390, 140);
    footer.show();
    ui_test::screenshot(&footer, {390, 140}, u"cart_footer_390"_s);
    // Created after the footer is shown and just before the clicks, so the list holds the feedback
    // of those two clicks.
    HapticsRecorder haptics;
    QTest::mouseClick(footer.primary(), Qt::LeftButton);
    QTest::mouseClick(footer.secondary(), Qt::LeftButton);
    EXPECT_EQ(corridas, (QStringList{u"cobrar"_s, u"enviar"_s}));
    EXPECT_EQ(haptics.kinds, (QList<HapticKind>{HapticKind::medium, HapticKind::light}));
    // Choosing a table replaces both by the single send button and hides the switch.
    cart.setMesa(u"Mesa 1"_s, u"m1"_s);
    // The buttons are asked for again after each cart change instead of being kept, since the set
    // of buttons depends on the ticket.
    ASSERT_NE(footer.primary(), nullptr);
    EXPECT_EQ(footer.primary()->text(), u"Crear pedido · $50");
    EXPECT_EQ(footer.secondary(), nullptr);
    EXPECT_FALSE(footer.printRowShown());
    // An empty ticket with a modality still shows its buttons at $0.
    cart.clearItemsOnly();
    // Clearing the lines keeps modality and table, so the single send button stays and just its
    // amount drops.
    EXPECT_EQ(footer.primary()->text(), u"Crear pedido · $0");
}

TEST_F(CartChoices, PrintSwitchMovesOnlyAfterTheWrite) {
    DevicePreferences& prefs = world_->prefs();
    // The test needs a device where the key was never written; a leftover value would change the
    // starting position checked below.
    ASSERT_FALSE(prefs.getBool(QString::fromLatin1(CartCtaFooter::kPrefImprimir)).has_value());
    linea(world_->cart(), 50);
    {
        CartCtaFooter footer(world_->ctx(), {}, false);
        ASSERT_TRUE(footer.printRowShown());
        EXPECT_FALSE(footer.printSwitch()->isOn());  // never set: off
        QTest::mouseClick(footer.printSwitch(), Qt::LeftButton);
        // The write finishes later than the click, so the switch is awaited. Once it is on, the
        // stored value must already be there, which the next line checks without waiting.
        ASSERT_TRUE(waitUntil([&] { return footer.printSwitch()->isOn(); }));
        EXPECT_EQ(prefs.getBool(QString::fromLatin1(CartCtaFooter::kPrefImprimir)), true);
    }
    // A new footer reads it back; the stored file has it too.
    {
        CartCtaFooter footer(world_->ctx(), {}, false);
        EXPECT_TRUE(footer.printSwitch()->isOn());
        // A second store opened on the same path reads what is on disk, so a value held just in
        // memory would not pass.
        DevicePreferences reread(prefs.filePath());
        EXPECT_EQ(reread.getBool(QString::fromLatin1(CartCtaFooter::kPrefImprimir)), true);
    }
    // A write that fails leaves the switch where it was.
    QTemporaryDir dir;
    // An ordinary file takes the name that the preferences path uses as a folder. Nothing can be
    // created beneath a file, so the write fails on any platform.
    QFile blocker(dir.filePath(u"bloqueo"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DevicePreferences broken(dir.filePath(u"bloqueo/prefs.json"_s));
    CartContext ctx = world_->ctx();
    // Only this copy of the context points to the failing store. The store is declared before the
    // footer and so outlives it.
    ctx.prefs = &broken;
    CartCtaFooter footer(ctx, {}, false);
    EXPECT_FALSE(footer.printSwitch()->isOn());
    QTest::mouseClick(footer.printSwitch(), Qt::LeftButton);
    // The expected result is that nothing moves, so there is no condition to wait for; the pause
    // gives a wrong change time to show.
    QTest::qWait(50);
    EXPECT_FALSE(footer.printSwitch()->isOn());
    EXPECT_FALSE(broken.getBool(QString::fromLatin1(CartCtaFooter::kPrefImprimir)).has_value());
    // Cleanup for the other tests of the device.
    testing_support::await(prefs.remove(QString::fromLatin1(CartCtaFooter::kPrefImprimir)));
}

}  // namespace
