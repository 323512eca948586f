// Line notes, reopening a line and a waiter's registered lines, over the real cart.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "cart_phone_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/nota_item_sheet.h"
#include "presentation/screens/cart/cta_hint.h"
#include "presentation/screens/cart/modalidad_selector_grid.h"
#include "presentation/screens/cart/modality_tile_mobile.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/tablet_modalidad_grid.h"
#include "presentation/screens/cart/tablet_modality_tile.h"
#include "presentation/widgets/bottom_sheet.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Drives cart lines through the sheet a user would see and checks the lines stored in the cart
// afterwards. The usual path opens the sheet, finds a line's tile by id, opens its note and
// answers it, then waits for the cart, because sheets and saves finish after the click. Tests of
// the piece and weight editors replace them with coroutines in a copy of the context. Cashier and
// waiter suites run over the same widgets, and loading a sale into the cart before adding lines is
// what separates registered lines from new ones.
CartSheet* openSheet(cart_phone::World& w) {
    CartSheet::show(&w.window(), w.ctx(), {});
    QCoreApplication::processEvents();
    const auto sheets = Navigator::navigatorKey()->openSheets();
    return sheets.isEmpty() ? nullptr : sheets.last()->findChild<CartSheet*>();
}

// The note sheet opened by a tile's link, once it shows.
NotaItemSheet* openNote(CartItemTile* tile) {
    QTest::mouseClick(tile->noteLink(), Qt::LeftButton);
    NotaItemSheet* nota = nullptr;
    // The sheet appears some time after the click, so this polls for up to two seconds. On a
    // timeout the result stays null, which is why callers assert on it.
    waitUntil([&] {
        // Searches each open sheet rather than the first, because the cart sheet stays open
        // underneath the note.
        for (BottomSheet* s : Navigator::navigatorKey()->openSheets())
            if (auto* n = s->findChild<NotaItemSheet*>()) nota = n;
        return nota != nullptr;
    }, std::chrono::seconds(2));
    return nota;
}

// Replaces the whole text of the field, then presses the button whose caption matches exactly. A
// caption that matches nothing clicks nothing, and the caller's wait then reports the failure.
void answer(NotaItemSheet* nota, const QString& text, const QString& button) {
    nota->field()->setPlainText(text);
    for (auto* b : nota->findChildren<QPushButton*>())
        if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Runs as the cashier, for whom lines of a loaded sale stay editable; the waiter suite below sees
// such lines locked.
class CartLinesCashier : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
};

TEST_F(CartLinesCashier, NoteIsSavedTrimmedRemovedWhenBlankAndKeptOnCancel) {
    CartProvider& cart = world_->cart();
    cart.addConfiguracion(cart_phone::pieza(u"p-taco"_s, u"Taco al pastor"_s, 18), {}, 2);
    const QString id = cart_phone::lastId(cart);
    CartSheet* sheet = openSheet(*world_);
    ASSERT_NE(sheet, nullptr);
    // The same tile pointer is used through the whole test, so saving a note has to update the
    // tile in place for its link text to change.
    CartItemTile* tile = sheet->tileFor(id);
    EXPECT_EQ(tile->noteLink()->text(), u"Nota");

    NotaItemSheet* nota = openNote(tile);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->field()->placeholderText(), u"Escribe aquí las notas o indicaciones para el negocio…");
    QTest::keyClicks(nota->field(), u"  sin cebolla, bien dorado  "_s);
    // The counter includes the outer spaces: 24 characters of text plus two on each side make 28.
    // Trimming happens on saving, not while typing.
    EXPECT_EQ(nota->counterText(), u"28/120");
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_note_sheet_390"_s);
    // Passes the field's own text back, so what gets saved is exactly what was typed.
    answer(nota, nota->field()->toPlainText(), u"Guardar nota"_s);
    ASSERT_TRUE(waitUntil([&] { return cart.item(id)->notas.has_value(); }));
    EXPECT_EQ(*cart.item(id)->notas, u"sin cebolla, bien dorado");
    EXPECT_EQ(cart.item(id)->qty, 2);
    EXPECT_EQ(tile->noteLink()->text(), u"Ver nota");

    // The field never holds more than 120 characters.
    nota = openNote(tile);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->field()->toPlainText(), u"sin cebolla, bien dorado");
    nota->field()->setPlainText(QString(130, u'x'));
    // The limit also holds for text set in one go, not just for typed keys: 130 characters are cut
    // to 120.
    EXPECT_EQ(nota->field()->toPlainText().size(), 120);
    // Cancelling keeps the old note.
    answer(nota, u"otra cosa"_s, u"Cancelar"_s);
    // One sheet left means the note has closed and the cart sheet is still open; the old note is
    // compared after that.
    ASSERT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openSheets().size() == 1; }));
    EXPECT_EQ(*cart.item(id)->notas, u"sin cebolla, bien dorado");

    // Blanks only remove it.
    nota = openNote(tile);
    ASSERT_NE(nota, nullptr);
    answer(nota, u"   "_s, u"Guardar nota"_s);
    // A blank note becomes no value at all instead of an empty string, and that is what returns
    // the link to "Nota".
    ASSERT_TRUE(waitUntil([&] { return !cart.item(id)->notas.has_value(); }));
    EXPECT_EQ(tile->noteLink()->text(), u"Nota");
}

TEST_F(CartLinesCashier, NoteOnlyEditKeepsWeightAndRuleAdjustedPrice) {
    CartProvider& cart = world_->cart();
    // A line priced by a scheduled rule when added (40 instead of 50), and a weighed line.
    cart.addConfiguracion(cart_phone::pieza(u"p-combo"_s, u"Combo"_s, 50), {cart_phone::opcion(u"Papas"_s, 10)}, 3,
                          std::nullopt, std::nullopt, std::nullopt, 40.0);
    // The adjusted price replaces the base and the options are added on top: (40 + 10) × 3 = 150.
    // Falling back to the base price of 50 would give 180.
    const QString combo = cart_phone::lastId(cart);
    // A weighed line is priced per kilo and keeps a quantity of one: 200 × 0.750 = 150.
    cart.addConfiguracion(cart_phone::granel(u"p-queso"_s, u"Queso"_s, 200), {}, 1, std::nullopt, std::nullopt, 750.0);
    const QString queso = cart_phone::lastId(cart);
    CartSheet* sheet = openSheet(*world_);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tileFor(combo)->subtotalText(), u"$150");

    for (const QString& id : {combo, queso}) {
        // A copy taken before the edit, so the comparisons below are with the old values and not
        // with the line after saving.
        const CartItem antes = *cart.item(id);
        NotaItemSheet* nota = openNote(sheet->tileFor(id));
        ASSERT_NE(nota, nullptr);
        answer(nota, u"para llevar aparte"_s, u"Guardar nota"_s);
        ASSERT_TRUE(waitUntil([&] { return cart.item(id)->notas.has_value(); }));
        const CartItem despues = *cart.item(id);
        EXPECT_EQ(despues.precioUnitarioAjustado, antes.precioUnitarioAjustado);
        EXPECT_EQ(despues.pesoGramos, antes.pesoGramos);
        EXPECT_EQ(despues.qty, antes.qty);
        EXPECT_EQ(despues.opciones, antes.opciones);
        // Compares the amount as well as the fields, so a saved note that led to a new price
        // calculation would be noticed.
        EXPECT_DOUBLE_EQ(despues.subtotal(), antes.subtotal());
    }
    EXPECT_DOUBLE_EQ(cart.item(combo)->subtotal(), 150);
    EXPECT_EQ(sheet->tileFor(queso)->quantityText(), u"750 g");
    EXPECT_EQ(sheet->tileFor(queso)->subtotalText(), u"$150");
}

TEST_F(CartLinesCashier, ReopenedPieceLineStartsAtOneAndKeepsItsQuantity) {
    CartProvider& cart = world_->cart();
    Producto taco = cart_phone::pieza(u"p-taco"_s, u"Taco"_s, 18);
    cart.addConfiguracion(taco, {}, 3, std::nullopt, u"con todo"_s);
    const QString id = cart_phone::lastId(cart);
    cart.addConfiguracion(cart_phone::granel(u"p-carne"_s, u"Carne"_s, 300), {}, 1, std::nullopt, std::nullopt, 500.0);
    const QString carne = cart_phone::lastId(cart);
    // The editors below capture these variables by reference and run as coroutines, so the
    // variables are declared before the context and the tiles that use them.
    int configurador = 0;
    std::optional<CartLineEditors::Configuracion> recibida;
    std::optional<double> pesoRecibido;
    CartContext ctx = world_->ctx();
    // Stands in for the options editor: it records the configuration it is handed and returns it
    // with one option added, leaving the rest as received.
    ctx.editores.configurar = [&](QWidget*, CartLineEditors::Configuracion inicial)
        -> QCoro::Task<std::optional<CartLineEditors::Configuracion>> {
        ++configurador;
        recibida = inicial;
        CartLineEditors::Configuracion r = inicial;
        r.opciones = {cart_phone::opcion(u"Queso"_s, 6)};
        co_return r;
    };
    // Stands in for the scale: it records the weight the line had and answers with a new one.
    ctx.editores.pesar = [&](QWidget*, Producto, std::optional<double> gramos) -> QCoro::Task<std::optional<double>> {
        pesoRecibido = gramos;
        co_return 1250.0;
    };
    CartItemTile tile(ctx, *cart.item(id));
    // Called directly on a tile without a sheet, so what is tested is the reopening itself and not
    // the click that leads to it.
    tile.reabrir();
    ASSERT_TRUE(waitUntil([&] { return !cart.item(id)->opciones.isEmpty(); }));
    EXPECT_EQ(configurador, 1);
    ASSERT_TRUE(recibida.has_value());
    EXPECT_EQ(recibida->notas, u"con todo"_s);
    // The editor's answer changes the options, while the three pieces stay as they were in the
    // cart.
    EXPECT_EQ(cart.item(id)->qty, 3);
    EXPECT_DOUBLE_EQ(cart.item(id)->subtotal(), 72);  // (18 + 6) × 3

    CartItemTile pesada(ctx, *cart.item(carne));
    pesada.reabrir();
    ASSERT_TRUE(waitUntil([&] { return cart.item(carne)->pesoGramos == 1250.0; }));
    // A weighed line opens the weight editor with its current 500 g. The new weight replaces the
    // old one and the quantity stays at one, since the weight carries the amount.
    EXPECT_EQ(pesoRecibido, 500.0);
    EXPECT_EQ(cart.item(carne)->qty, 1);
}

class CartLinesWaiter : public cart_phone::WorldSuite<ui_test::kDemoMesero> {
protected:
};

TEST_F(CartLinesWaiter, RegisteredLinesOfAnEditedOrderAreLockedButTakeNotes) {
    CartProvider& cart = world_->cart();
    ASSERT_TRUE(world_->ctx().esMesero());
    CartItem registrada;
    // A fixed id lets the test find the tile after loading, as this line does not come from adding
    // a product.
    registrada.id = u"11111111-1111-4111-8111-111111111111"_s;
    registrada.producto = cart_phone::pieza(u"p-taco"_s, u"Taco"_s, 18);
    registrada.qty = 2;
    CartProvider::CargaVenta venta;
    venta.items = {registrada};
    venta.idVenta = u"venta-editada"_s;
    venta.folio = u"A-12"_s;
    // The order matters: lines that arrive with the sale count as registered, and the one added
    // after the load is new and stays open to changes.
    cart.cargarDesdeVenta(venta);
    cart.addConfiguracion(cart_phone::pieza(u"p-agua"_s, u"Agua"_s, 20), {}, 1);
    const QString nueva = cart_phone::lastId(cart);
    int configurador = 0;
    CartContext ctx = world_->ctx();
    ctx.editores.configurar = [&](QWidget*, CartLineEditors::Configuracion inicial)
        -> QCoro::Task<std::optional<CartLineEditors::Configuracion>> {
        ++configurador;
        co_return inicial;
    };
    // Opened here rather than through openSheet, because that helper uses the world's own context
    // and would leave out the counting editor.
    CartSheet::show(&world_->window(), ctx, {});
    QCoreApplication::processEvents();
    CartSheet* sheet = Navigator::navigatorKey()->openSheets().last()->findChild<CartSheet*>();
    ASSERT_NE(sheet, nullptr);

    CartItemTile* bloqueada = sheet->tileFor(registrada.id);
    EXPECT_TRUE(bloqueada->locked());
    // A locked line shows its quantity as plain text in place of the stepper.
    EXPECT_EQ(bloqueada->quantityText(), u"×2");
    // isHidden() reports that the stepper itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(bloqueada->stepper()->isHidden());
    // Clicks a point near the tile's corner; without a position QTest would aim at the centre.
    QTest::mouseClick(bloqueada, Qt::LeftButton, {}, QPoint(20, 20));
    // Lets pending events run first, so an editor opened by the click would have been counted
    // before the check for zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(configurador, 0);
    // The line added during the edit has its stepper.
    CartItemTile* agregada = sheet->tileFor(nueva);
    EXPECT_FALSE(agregada->locked());
    EXPECT_FALSE(agregada->stepper()->isHidden());
    QTest::mouseClick(agregada->stepper()->incBtn(), Qt::LeftButton);
    EXPECT_EQ(cart.item(nueva)->qty, 2);
    // The same point on the unlocked tile does open the editor, which shows that the earlier click
    // was refused and did not simply miss.
    QTest::mouseClick(agregada, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(waitUntil([&] { return configurador == 1; }));

    // The note of a registered line still changes.
    NotaItemSheet* nota = openNote(bloqueada);
    ASSERT_NE(nota, nullptr);
    answer(nota, u"sin salsa"_s, u"Guardar nota"_s);
    ASSERT_TRUE(waitUntil([&] { return cart.item(registrada.id)->notas == u"sin salsa"_s; }));
    // Taking a note on a locked line must leave its quantity alone.
    EXPECT_EQ(cart.item(registrada.id)->qty, 2);
    ui_test::screenshot(&world_->window(), {390, 844}, u"cart_sheet_waiter_390"_s);
}

TEST_F(CartLinesWaiter, WaiterGetsLocalOnlyTheSendButtonAndTheTipShortcut) {
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::local);
    cart.addConfiguracion(cart_phone::pieza(u"p-taco"_s, u"Taco"_s, 25), {}, 4);
    CartSheet::show(&world_->window(), world_->ctx(), {});
    QCoreApplication::processEvents();
    CartSheet* sheet = Navigator::navigatorKey()->openSheets().last()->findChild<CartSheet*>();
    ASSERT_NE(sheet, nullptr);
    ModalidadSelectorGrid* grid = sheet->grid();
    EXPECT_TRUE(grid->tile(OrderModality::local)->isEnabled());
    EXPECT_FALSE(grid->tile(OrderModality::llevar)->isEnabled());
    EXPECT_FALSE(grid->tile(OrderModality::agendar)->isEnabled());
    // A click on a disabled tile must leave the cart on local, which is the one modality a waiter
    // can pick here.
    QTest::mouseClick(grid->tile(OrderModality::llevar), Qt::LeftButton);
    EXPECT_EQ(cart.state().modality, OrderModality::local);

    TabletModalidadGrid wide(world_->ctx());
    EXPECT_TRUE(wide.tile(OrderModality::local)->isEnabled());
    EXPECT_FALSE(wide.tile(OrderModality::llevar)->isEnabled());
    EXPECT_FALSE(wide.tile(OrderModality::agendar)->isEnabled());
    // Calls tap() directly and so goes past the disabled tile: the grid itself has to refuse the
    // modality.
    wide.tap(OrderModality::agendar);
    EXPECT_EQ(cart.state().modality, OrderModality::local);

    CartCtaFooter* footer = sheet->footer();
    ASSERT_NE(footer->primary(), nullptr);
    // The same local ticket without a table gives a cashier a charge button and the print switch.
    // A waiter gets just the send button, with the total 4 × 25 = 100.
    EXPECT_EQ(footer->primary()->text(), u"Crear pedido · $100");
    EXPECT_EQ(footer->secondary(), nullptr);
    EXPECT_FALSE(footer->printRowShown());
    // Set on the provider because the tiles refuse it for a waiter; the footer still has to follow
    // whatever modality the cart holds.
    cart.setModality(OrderModality::agendar);
    cart.setScheduled(u"0|14:30"_s);
    EXPECT_EQ(footer->primary()->text(), u"Agendar reserva · $100");
    cart.setModality(OrderModality::domicilio);
    // Delivery without a customer replaces the button with the same hint the cashier gets.
    ASSERT_NE(footer->hint(), nullptr);
    EXPECT_EQ(footer->hint()->text(), u"Selecciona el cliente y su dirección para continuar");

    EXPECT_EQ(sheet->ajustesButton()->text(), u"Agregar propina del cliente");
    // property() gives an invalid value for a name that was never set, and that also converts to
    // false.
    EXPECT_FALSE(sheet->ajustesButton()->property("activo").toBool());
    cart.setPropinaManual(12.5, 0);
    // The caption switches to the tip in force and keeps its cents, so 12.5 prints as $12.50.
    EXPECT_EQ(sheet->ajustesButton()->text(), u"Propina agregada (+$12.50)");
    EXPECT_TRUE(sheet->ajustesButton()->property("activo").toBool());
}

TEST_F(CartLinesCashier, CashierEditingTheSameOrderChangesEveryLine) {
    CartProvider& cart = world_->cart();
    CartItem registrada;
    registrada.id = u"22222222-2222-4222-8222-222222222222"_s;
    registrada.producto = cart_phone::pieza(u"p-taco"_s, u"Taco"_s, 18);
    registrada.qty = 2;
    CartProvider::CargaVenta venta;
    venta.items = {registrada};
    venta.idVenta = u"venta-editada"_s;
    // The same kind of loaded sale as in the waiter test; with a cashier signed in, its line is
    // unlocked and keeps its stepper.
    cart.cargarDesdeVenta(venta);
    CartSheet* sheet = openSheet(*world_);
    ASSERT_NE(sheet, nullptr);
    CartItemTile* tile = sheet->tileFor(registrada.id);
    EXPECT_FALSE(tile->locked());
    QTest::mouseClick(tile->stepper()->incBtn(), Qt::LeftButton);
    // The step counts on from the loaded quantity, 2 to 3.
    EXPECT_EQ(cart.item(registrada.id)->qty, 3);
}

}  // namespace
