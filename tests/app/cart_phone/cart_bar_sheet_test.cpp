// The cart bar and the phone ticket sheet over the real cart of a signed-in cashier.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "../pos/haptics_recorder.h"
#include "cart_phone_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/cart_texts.h"
#include "presentation/screens/cart/modalidad_selector_grid.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

struct CountCase { int count; const char* text; };
class UnitCount : public ::testing::TestWithParam<CountCase> {};
TEST_P(UnitCount, SingularOnlyForOne) {
    EXPECT_EQ(CartTexts::articulos(GetParam().count), QString::fromUtf8(GetParam().text));
}
// Zero takes the plural, as 5 does.
INSTANTIATE_TEST_SUITE_P(Counts, UnitCount, ::testing::Values(
    CountCase{0, "0 artículos"}, CountCase{1, "1 artículo"}, CountCase{5, "5 artículos"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.text; }));

struct WeightCase { double gramos; const char* text; };
class WeightLabel : public ::testing::TestWithParam<WeightCase> {};
TEST_P(WeightLabel, KilogramsFromOneThousand) {
    EXPECT_EQ(CartTexts::peso(GetParam().gramos), QString::fromUtf8(GetParam().text));
}
// The switch to kilograms includes 1000 itself, while 999 stays in grams; kilograms carry three
// decimals, so 1500 reads "1.500 kg".
INSTANTIATE_TEST_SUITE_P(Weights, WeightLabel, ::testing::Values(
    WeightCase{1000, "1.000 kg"}, WeightCase{999, "999 g"}, WeightCase{1500, "1.500 kg"}, WeightCase{750, "750 g"}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.gramos, "g"); }));

class CartPhoneCashier : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:

    // Opens the sheet over the window; the sheet's body once shown.
    CartSheet* openSheet(CartSheet::Acciones acciones = {}) {
        // The actions are moved into the sheet, so the caller's object must not be reused
        // afterwards.
        CartSheet::show(&world_->window(), world_->ctx(), std::move(acciones));
        QCoreApplication::processEvents();
        const auto sheets = Navigator::navigatorKey()->openSheets();
        // Returns null when nothing opened, so callers assert on the result before using it.
        // Otherwise the sheet opened last is searched for its CartSheet.
        if (sheets.isEmpty()) return nullptr;
        return sheets.last()->findChild<CartSheet*>();
    }
};

TEST_F(CartPhoneCashier, BarFollowsUnitsAndSubtotalAndOpensOnTap) {
    CartProvider& cart = world_->cart();
    // Created before any tap so that it is already recording when the bar is clicked.
    HapticsRecorder haptics;
    int taps = 0;
    QWidget page;
    auto* col = new QVBoxLayout(&page);
    col->addStretch();
    // The callback holds a reference to taps, which is declared before the page; the page, and the
    // bar it owns, are therefore destroyed first.
    auto* bar = new CartBar(cart, [&] { ++taps; }, &page);
    col->addWidget(bar);
    page.resize(390, 844);
    page.show();
    QCoreApplication::processEvents();
    // Empty: hidden, and a tap does nothing.
    EXPECT_FALSE(bar->shown());
    EXPECT_TRUE(bar->isHidden());

    cart.addConfiguracion(cart_phone::pieza(u"p-taco"_s, u"Taco al pastor"_s, 52.47), {}, 1);
    EXPECT_TRUE(bar->shown());
    // The single 52.47 line rounds down to 52 for display.
    EXPECT_EQ(bar->unitsText(), u"1 artículo · $52");
    cart.addConfiguracion(cart_phone::pieza(u"p-agua"_s, u"Agua fresca"_s, 26.23), {}, 2);
    // 52.47 + 2 × 26.23 = 104.93 → whole pesos.
    EXPECT_EQ(bar->unitsText(), u"3 artículos · $105");
    EXPECT_EQ(bar->badgeText(), u"3");
    // A weighed line counts one unit whatever its weight.
    cart.addConfiguracion(cart_phone::granel(u"p-carne"_s, u"Carne asada"_s, 320), {}, 1, std::nullopt, std::nullopt, 1500.0);
    // 320 per kilogram × 1.5 kg = 480, and 104.93 + 480 = 584.93, which shows as 585. The units go
    // from 3 to 4.
    EXPECT_EQ(bar->unitsText(), u"4 artículos · $585");
    // Keeps the event loop running for a moment so that the screenshot and the tap below find the
    // bar settled.
    QTest::qWait(400);
    ui_test::screenshot(&page, {390, 844}, u"cart_bar_390"_s);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    EXPECT_EQ(taps, 1);
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(haptics.kinds.isEmpty());
    EXPECT_EQ(haptics.kinds.last(), HapticKind::medium);

    // Back to 0: it stops taking taps at once and hides after its animation.
    cart.clear();
    // shown() turns false as soon as the cart empties, whereas isHidden() turns true later; the
    // two are therefore checked separately, the second by polling.
    EXPECT_FALSE(bar->shown());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(waitUntil([&] { return bar->isHidden(); }, std::chrono::seconds(2)));
}

TEST_F(CartPhoneCashier, SheetListsLinesAndStaysOpenWhenTheLastGoes) {
    CartProvider& cart = world_->cart();
    QWidget barPage;
    // This bar follows the same cart from a page that is never shown. It is read once at the end,
    // through shown(), which tells the bar's state without a visible window.
    auto* bar = new CartBar(cart, {}, &barPage);
    Producto hamburguesa = cart_phone::pieza(u"p-hamb"_s, u"Hamburguesa doble con tocino y queso"_s, 95);
    ProductoVariante grande;
    grande.idVariante = u"v-grande"_s;
    grande.idProducto = hamburguesa.id;
    grande.nombre = u"Grande"_s;
    grande.precio = 120;
    // The variant is listed in the product and also passed as the chosen one below. Its price of
    // 120 replaces the base price of 95.
    hamburguesa.variantes = {grande};
    cart.addConfiguracion(hamburguesa, {cart_phone::opcion(u"Extra queso"_s, 12.5), cart_phone::opcion(u"Sin cebolla"_s, 0)},
                          1, grande);
    // Each id is read right after its own add, because the next add makes another line the last
    // one.
    const QString configurada = cart_phone::lastId(cart);
    cart.addConfiguracion(cart_phone::granel(u"p-carne"_s, u"Carne asada"_s, 320), {}, 1, std::nullopt, std::nullopt, 1500.0);
    const QString pesada = cart_phone::lastId(cart);
    cart.addConfiguracion(cart_phone::pieza(u"p-taco"_s, u"Taco al pastor"_s, 18), {}, 3);
    const QString tres = cart_phone::lastId(cart);

    CartSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Units are counted, not lines: 1 burger + 1 weighed line + 3 tacos = 5, over three tiles.
    EXPECT_EQ(sheet->countText(), u"5 artículos");
    const QList<CartItemTile*> tiles = sheet->tiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->lineId(), configurada);
    // The variant comes first, then the options in the order they were added; an option that costs
    // 0 is listed too.
    EXPECT_EQ(tiles[0]->detailsText(), u"Grande · Extra queso · Sin cebolla");
    EXPECT_EQ(tiles[0]->priceText(), u"$133 c/u");  // 120 + 12.50, whole pesos
    EXPECT_EQ(tiles[1]->quantityText(), u"1.500 kg");
    // A weighed line shows its weight as the quantity and hides the stepper, leaving the remove
    // button as its control.
    EXPECT_TRUE(tiles[1]->stepper()->isHidden());
    // 1.5 kg × 320 = 480.
    EXPECT_EQ(tiles[1]->subtotalText(), u"$480");
    EXPECT_EQ(tiles[2]->quantityText(), u"3");
    EXPECT_EQ(tiles[2]->subtotalText(), u"$54");
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_sheet_390"_s);

    // Stepping redraws the same tile in place.
    CartItemTile* tileTres = sheet->tileFor(tres);
    HapticsRecorder haptics;
    QTest::mouseClick(tileTres->stepper()->incBtn(), Qt::LeftButton);
    // Comparing the whole list, not just its last entry, proves that one step gives exactly one
    // haptic.
    EXPECT_EQ(haptics.kinds, QList<HapticKind>{HapticKind::light});
    EXPECT_EQ(cart.item(tres)->qty, 4);
    // The pointer taken before the click must still be the line's tile, so the tile was updated
    // and not rebuilt.
    EXPECT_EQ(sheet->tileFor(tres), tileTres);
    EXPECT_EQ(tileTres->quantityText(), u"4");
    // 4 × 18 = 72, and the sheet's count goes to 1 + 1 + 4 = 6.
    EXPECT_EQ(tileTres->subtotalText(), u"$72");
    EXPECT_EQ(sheet->countText(), u"6 artículos");
    // Puts the line back to 3 units, the number the loop of three taps further down relies on.
    QTest::mouseClick(tileTres->stepper()->decBtn(), Qt::LeftButton);
    EXPECT_EQ(cart.item(tres)->qty, 3);

    // The weighed line's remove button removes it.
    QTest::mouseClick(sheet->tileFor(pesada)->removeBtn(), Qt::LeftButton);
    EXPECT_FALSE(cart.item(pesada).has_value());
    EXPECT_EQ(sheet->tiles().size(), 2);
    EXPECT_EQ(sheet->tileFor(pesada), nullptr);

    // Down to the last unit of every line: the sheet stays open, without tiles.
    QTest::mouseClick(sheet->tileFor(configurada)->stepper()->decBtn(), Qt::LeftButton);
    // The tile is looked up again on each pass. The quantity goes 3, 2, 1, and the third tap
    // removes the line; a fourth pass would find no tile and dereference null.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(sheet->tileFor(tres)->stepper()->decBtn(), Qt::LeftButton);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_TRUE(sheet->tiles().isEmpty());
    EXPECT_EQ(sheet->countText(), u"0 artículos");
    // Lets any queued close run first; without this, a sheet about to close could still pass the
    // checks below.
    QCoreApplication::processEvents();
    ASSERT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    EXPECT_FALSE(Navigator::navigatorKey()->openSheets().first()->isDone());
    EXPECT_FALSE(bar->shown());
    // Its list now starts with the modality section.
    EXPECT_TRUE(sheet->grid()->isVisible());
}

TEST_F(CartPhoneCashier, LinesSwapInPlaceKeyedById) {
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(cart_phone::pieza(u"p-a"_s, u"Agua"_s, 20), {}, 1);
    // The ids are kept because they are how the test finds each line again after the order
    // changes.
    const QString a = cart_phone::lastId(cart);
    cart.addConfiguracion(cart_phone::pieza(u"p-b"_s, u"Birria"_s, 80), {}, 1);
    const QString b = cart_phone::lastId(cart);
    CartSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    CartItemTile* tileA = sheet->tileFor(a);
    CartItemTile* tileB = sheet->tileFor(b);
    // A shared cart arrives in another order with the first line changed.
    CartRemoteState remote;
    // Both items are copies, so raising the quantity of na leaves the cart alone until
    // applyRemoteState hands the new state over.
    CartItem nb = *cart.item(b);
    CartItem na = *cart.item(a);
    na.qty = 4;
    remote.items = {nb, na};
    remote.modality = OrderModality::local;
    cart.applyRemoteState(remote);
    const QList<CartItemTile*> tiles = sheet->tiles();
    ASSERT_EQ(tiles.size(), 2);
    // Pointers are compared rather than ids: the existing tiles must have moved to their new
    // places, with tileA also taking on the quantity of 4.
    EXPECT_EQ(tiles[0], tileB);
    EXPECT_EQ(tiles[1], tileA);
    EXPECT_EQ(tileA->quantityText(), u"4");
}

TEST_F(CartPhoneCashier, CloseButtonAndSaleFlowsGetTheSheet) {
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(cart_phone::pieza(u"p-a"_s, u"Agua"_s, 20), {}, 1);
    QWidget* cobradoDesde = nullptr;
    CartSheet::Acciones acciones;
    // The coroutine has no suspension point, so it has run to its end by the time the click
    // returns, and cobradoDesde can be checked at once.
    acciones.cobrar = [&](QWidget* desde) -> QCoro::Task<> {
        cobradoDesde = desde;
        co_return;
    };
    CartSheet* sheet = openSheet(std::move(acciones));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->footer()->primary(), nullptr);
    EXPECT_EQ(sheet->footer()->primary()->text(), u"Cobrar $20");
    QTest::mouseClick(sheet->footer()->primary(), Qt::LeftButton);
    // The flow receives the sheet itself as its starting widget, not the footer or the button that
    // was clicked.
    EXPECT_EQ(cobradoDesde, sheet);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"cartSheetClose"_s), Qt::LeftButton);
    // Closing is polled for because the sheet may remain listed for a while after the click.
    EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openSheets().isEmpty(); }));
}

TEST_F(CartPhoneCashier, ModalitySectionsAndAdjustmentsShortcutFollowTheCart) {
    CartProvider& cart = world_->cart();
    // Set before the sheet opens, so that its first build is already the one for local.
    cart.setModality(OrderModality::local);
    cart.addConfiguracion(cart_phone::pieza(u"p-a"_s, u"Agua"_s, 20), {}, 1);
    QStringList construidas;
    CartSheet::Secciones secciones;
    // Each call is logged in construidas, which makes that list an ordered record of the rebuilds.
    // No modality and agendar share the same customer row; the builder must test for an empty
    // optional before reading it.
    secciones.filasModalidad = [&](std::optional<OrderModality> m, QWidget* parent) -> QWidget* {
        QString nombre;
        if (!m || *m == OrderModality::agendar) nombre = u"cliente"_s;
        else if (*m == OrderModality::local) nombre = u"mesa+cliente"_s;
        else if (*m == OrderModality::domicilio) nombre = u"cliente-domicilio"_s;
        else nombre = u"llevar"_s;
        construidas << nombre;
        auto* w = new QLabel(nombre, parent);
        // The shared object name lets the test count at the end how many of these rows are still
        // in the sheet.
        w->setObjectName(u"filas"_s);
        return w;
    };
    // The flag separates the two uses of the picker: true for take-away, where it is optional, and
    // false for agendar.
    secciones.agendar = [&](bool opcional, QWidget* parent) -> QWidget* {
        construidas << (opcional ? u"agenda-opcional"_s : u"agenda"_s);
        return new QLabel(u"agenda"_s, parent);
    };
    CartSheet::show(&world_->window(), world_->ctx(), {}, std::move(secciones));
    QCoreApplication::processEvents();
    // Looked up here directly because openSheet passes no sections.
    CartSheet* sheet = Navigator::navigatorKey()->openSheets().last()->findChild<CartSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(construidas, QStringList{u"mesa+cliente"_s});
    // Take-away: its row and the optional picker, within the same change.
    cart.setModality(OrderModality::llevar);
    EXPECT_EQ(construidas, (QStringList{u"mesa+cliente"_s, u"llevar"_s, u"agenda-opcional"_s}));
    // A change that keeps the modality rebuilds nothing.
    cart.addConfiguracion(cart_phone::pieza(u"p-b"_s, u"Birria"_s, 80), {}, 1);
    // Adding a product changes the cart but not the modality, so the record stays at three
    // entries.
    EXPECT_EQ(construidas.size(), 3);
    cart.setModality(OrderModality::agendar);
    // mid(3) skips the entries already checked, leaving those added by this change; mid(5) does
    // the same for the next one.
    EXPECT_EQ(construidas.mid(3), (QStringList{u"cliente"_s, u"agenda"_s}));
    // No modality: the customer row and no picker.
    cart.setModality(std::nullopt);
    EXPECT_EQ(construidas.mid(5), QStringList{u"cliente"_s});
    // The row was built four times, once per modality change and once on opening, yet one must
    // remain: each rebuild takes the previous row out of the sheet.
    EXPECT_EQ(sheet->findChildren<QLabel*>(u"filas"_s).size(), 1);

    // The shortcut for a cashier.
    EXPECT_EQ(sheet->ajustesButton()->text(), u"Ajustar envío, promos o cargo extra");
    Cupon cupon;
    cupon.codigo = u"HOLA"_s;
    cupon.tipoDescuento = u"monto"_s;
    cupon.valor = 10;
    // A coupon is enough to count as an active adjustment, which switches both the button's text
    // and its "activo" property.
    cart.setCupon(cupon);
    EXPECT_EQ(sheet->ajustesButton()->text(), u"Ajustes del pedido (Activos)");
    EXPECT_TRUE(sheet->ajustesButton()->property("activo").toBool());
}

TEST_F(CartPhoneCashier, StepperLimitsAtNinetyNineAndAtTheStockLeft) {
    CartProvider& cart = world_->cart();
    // Starting at 98 leaves room for exactly one more, so a single click reaches the limit.
    cart.addConfiguracion(cart_phone::pieza(u"p-a"_s, u"Agua"_s, 20), {}, 98);
    const QString agua = cart_phone::lastId(cart);
    const Producto refresco = cart_phone::conStock(u"p-ref"_s, u"Refresco"_s);
    // The text "sin hielo" keeps this line apart from the next one of the same variant, giving two
    // lines that draw on one stock.
    cart.addConfiguracion(refresco, {}, 2, refresco.variantes[0], u"sin hielo"_s);
    const QString chica2 = cart_phone::lastId(cart);
    cart.addConfiguracion(refresco, {}, 1, refresco.variantes[0]);
    const QString chica1 = cart_phone::lastId(cart);
    cart.addConfiguracion(refresco, {}, 1, refresco.variantes[1]);
    const QString grande = cart_phone::lastId(cart);
    CartSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);

    QtyStepper* s = sheet->tileFor(agua)->stepper();
    EXPECT_TRUE(s->incBtn()->isEnabled());
    EXPECT_EQ(s->incBtn()->tinta(), QColor(AppTheme::kPrimaryBlue));
    QTest::mouseClick(s->incBtn(), Qt::LeftButton);
    EXPECT_EQ(cart.item(agua)->qty, 99);
    // At 99 the button is both disabled and drawn in the muted colour; the two are checked
    // separately since the tint is set by the stepper's own drawing state.
    EXPECT_FALSE(s->incBtn()->isEnabled());
    EXPECT_EQ(s->incBtn()->tinta(), QColor(AppTheme::kMuted));
    QTest::mouseClick(s->incBtn(), Qt::LeftButton);  // ignored while disabled
    EXPECT_EQ(cart.item(agua)->qty, 99);
    // A refused increase tells why.
    sheet->tileFor(agua)->incrementar();
    // Calling incrementar() directly goes round the disabled button, so the tile has to refuse the
    // increase itself and show this message.
    EXPECT_EQ(FloatingMessages::lastText(), u"Stock máximo alcanzado para este producto.");

    // Stock 3 of "Chica" over two lines (2 + 1): neither may grow; "Grande" counts apart.
    EXPECT_FALSE(sheet->tileFor(chica2)->stepper()->incBtn()->isEnabled());
    EXPECT_FALSE(sheet->tileFor(chica1)->stepper()->incBtn()->isEnabled());
    // The stock limit is per variant, so the units of "Chica" do not use up those of "Grande".
    EXPECT_TRUE(sheet->tileFor(grande)->stepper()->incBtn()->isEnabled());
    // At 1 the decrease button is a trash; a tap removes the line, and "Chica" may grow again.
    EXPECT_EQ(sheet->tileFor(chica1)->stepper()->decBtn()->icono(), StepperBtn::Icono::basura);
    EXPECT_EQ(sheet->tileFor(chica2)->stepper()->decBtn()->icono(), StepperBtn::Icono::menos);
    QTest::mouseClick(sheet->tileFor(chica1)->stepper()->decBtn(), Qt::LeftButton);
    EXPECT_FALSE(cart.item(chica1).has_value());
    // With the other line gone, 2 of the 3 units are taken and one is free, so the remaining
    // line's button must be enabled again without reopening the sheet.
    EXPECT_TRUE(sheet->tileFor(chica2)->stepper()->incBtn()->isEnabled());
}

}  // namespace
