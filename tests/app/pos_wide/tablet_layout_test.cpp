// The wide layout with the real holders against the local back end: where the
// home screen switches to it, the content stack beside the rail, the inbox and
// kitchen alternatives, the panel's sale seams and the pictures of it.

#include <gtest/gtest.h>

#include <QtWidgets/QToolButton>

#include <QtTest/QTest>
#include <QCoro/QCoroTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/di/app_container.h"
#include "core/storage/device_preferences.h"
#include "pos_wide_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_totals_card.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using pos_wide::World;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Snapshot of a loaded cashier with a business and an open register, written by hand. The home
// test puts it in a ShellSources of its own, so what that screen sees does not depend on the
// binder that fills the world's sources.
ShellSnapshot cajeraConCaja() {
    ShellSnapshot s;
    s.guard.identityUser = true;
    s.guard.profileStatus = AuthGuardInput::Profile::loaded;
    s.guard.rol = UserRole::cajero;
    s.guard.idNegocio = ui_test::kDemoNegocio;
    s.guard.businessStatus = AuthGuardInput::Business::loaded;
    s.guard.businessHeld = true;
    s.guard.onboardingCompletado = true;
    s.guard.registerStatus = AuthGuardInput::Register::known;
    s.guard.hayCajaAbierta = true;
    s.actingRole = UserRole::cajero;
    s.actingName = u"Ana Torres"_s;
    s.profileRole = UserRole::cajero;
    s.cortePropio = true;
    return s;
}

// Records which sale flow ran and from where; a flow may be held open.
struct Flujos {
    // The two lists grow together: entry n of one is the name of the flow, entry n of the other
    // the widget it was started from.
    QStringList llamadas;
    QList<QWidget*> posiciones;
    bool retener = false;
    bool soltar = false;
    std::function<QCoro::Task<>(QWidget*)> flujo(const QString& nombre) {
        // The coroutine reads its captures from the stored function object, not from a copy in its
        // own frame. The function, and the Flujos it points to, must therefore outlive a run that
        // is still held open.
        return [this, nombre](QWidget* pos) -> QCoro::Task<> {
            llamadas << nombre;
            // Both entries are written before the loop, so a flow counts as started even while it
            // is held. With retener false the loop is skipped and the flow ends without
            // suspending; with it true the flow looks again every 10 ms until soltar is set.
            posiciones << pos;
            while (retener && !soltar) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        };
    }
    TabletLayout::Acciones acciones() {
        TabletLayout::Acciones a;
        a.cobrar = flujo(u"cobrar"_s);
        a.enviar = flujo(u"enviar"_s);
        a.guardarEdicion = flujo(u"guardar"_s);
        return a;
    }
};

// A saved order without lines. Loading it puts the cart into editing with nothing in it, which
// lets the tests tell "editing" apart from "empty ticket".
CartProvider::CargaVenta edicion(const QString& folio) {
    CartProvider::CargaVenta v;
    v.idVenta = u"d0000000-0000-4000-8000-00000000ff01"_s;
    v.folio = folio;
    v.modality = OrderModality::local;
    return v;
}

}  // namespace

// Crosses the limit one pixel at a time: 749 gives the phone layout, 750 the wide one, and 749
// again the phone. The pump after each resize gives the screen time to rebuild before it is asked.
TEST(PosWideHome, SwitchesToTheWideLayoutAt750) {
    World w(ui_test::kDemoCajero);
    ShellSources sources;
    sources.set(cajeraConCaja());
    auto* home = new HomeScreen(sources);
    Navigator::navigatorKey()->replaceAll(home);
    w.view().resize(749, 900);
    pump(std::chrono::milliseconds(80));
    EXPECT_EQ(home->layoutShown(), HomeLayout::phone);
    EXPECT_NE(home->findChild<PosPhonePage*>(), nullptr);
    // At 749 the wide layout does not exist as a child at all; it is not merely hidden.
    EXPECT_EQ(home->findChild<TabletLayout*>(), nullptr);
    w.view().resize(750, 900);
    pump(std::chrono::milliseconds(80));
    EXPECT_EQ(home->layoutShown(), HomeLayout::tablet);
    auto* layout = home->findChild<TabletLayout*>();
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_EQ(layout->middle(), layout->column());
    EXPECT_EQ(layout->right(), layout->cartPanel());
    w.view().resize(749, 900);
    pump(std::chrono::milliseconds(80));
    EXPECT_EQ(home->layoutShown(), HomeLayout::phone);
}

// Follows one product from the grid to the cart and on to the panel. The row pointer taken after
// the first tap is compared again after each change, because equal texts alone would not show that
// the row had been kept.
TEST(PosWide, ProductsTappedInTheGridShowInThePanel) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    TabletCartPanel* panel = l->cartPanel();
    EXPECT_TRUE(panel->showsEmptyState());
    EXPECT_TRUE(ui_test::showsText(panel, u"Ticket vacío"_s));
    EXPECT_FALSE(panel->clearButton()->isVisible());

    ASSERT_TRUE(w.tapCard(l, pos_wide::kRefresco));
    ASSERT_TRUE(waitUntil([&] { return w.cart().values().size() == 1; }));
    EXPECT_FALSE(panel->showsEmptyState());
    ASSERT_EQ(panel->rows().size(), 1);
    TabletCartItemRow* row = panel->rows().first();
    EXPECT_EQ(row->nameText(), w.cart().values().first().producto.nombre);
    EXPECT_TRUE(panel->clearButton()->isVisible());

    // A second tap adds a second line below; the first row is kept, not rebuilt.
    ASSERT_TRUE(w.tapCard(l, pos_wide::kRefresco));
    ASSERT_TRUE(waitUntil([&] { return w.cart().values().size() == 2; }));
    ASSERT_EQ(panel->rows().size(), 2);
    EXPECT_EQ(panel->rows().first(), row);
    EXPECT_EQ(panel->rows().last()->lineId(), w.cart().values().last().id);
    // Raises the first line from 1 to 2 by its own key. Both lines hold the same product, so only
    // the line id tells them apart.
    w.cart().incrByKey(row->lineId());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(panel->rows().first(), row);
    EXPECT_EQ(row->quantityText(), u"2"_s);
    // The compact totals in whole pesos, and the charge button with the same amount.
    const QString total = panel->totals()->amountText(CartTotalsCard::Fila::total);
    EXPECT_FALSE(total.contains(u'.')) << total.toStdString();
    ASSERT_NE(panel->footer()->primary(), nullptr);
    EXPECT_TRUE(panel->footer()->primary()->text().contains(total)) << panel->footer()->primary()->text().toStdString();

    // "Vaciar ticket" takes the lines and keeps the table.
    w.cart().setMesa(u"Mesa 4"_s, u"m4"_s);
    pump(std::chrono::milliseconds(20));
    // Panel and column both take their title from the cart's table, so one setMesa changes the
    // two.
    EXPECT_EQ(panel->titleText(), u"Mesa 4"_s);
    EXPECT_EQ(l->column()->titleText(), u"Mesa 4"_s);
    ui_test::click(panel->clearButton());
    pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(w.cart().values().isEmpty());
    EXPECT_EQ(w.cart().state().mesa, u"Mesa 4"_s);
    EXPECT_TRUE(panel->showsEmptyState());
}

// Uses the recorded flows in place of the real sale, so a click leaves only a name and a position.
// Three stages follow: two flows one after the other, one held open while more clicks arrive, and
// the single button of an edited order.
TEST(PosWide, FooterRunsTheSeamOfItsButtonOnceAtATime) {
    World w(ui_test::kDemoCajero);
    Flujos f;
    TabletLayout* l = w.layout(f.acciones());
    TabletCartPanel* panel = l->cartPanel();
    ASSERT_TRUE(w.tapCard(l, pos_wide::kRefresco));
    ASSERT_TRUE(waitUntil([&] { return panel->footer()->primary() != nullptr; }));
    // Local without a table: "Cobrar $N" and "Crear pedido".
    ASSERT_TRUE(panel->footer()->primary()->text().startsWith(u"Cobrar"_s));
    ui_test::click(panel->footer()->primary());
    // Looked up after the first flow has run, since the footer may offer one button or two
    // depending on the cart.
    ASSERT_NE(panel->footer()->secondary(), nullptr);
    ui_test::click(panel->footer()->secondary());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(f.llamadas, (QStringList{u"cobrar"_s, u"enviar"_s}));
    // value(0) gives null on an empty list, so a flow that never ran fails the comparison instead
    // of stopping the process.
    EXPECT_EQ(f.posiciones.value(0), panel);

    // A flow still running ignores a second tap.
    f.llamadas.clear();
    f.retener = true;
    ui_test::click(panel->footer()->primary());
    pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(panel->running());
    // Both buttons are tried while "cobrar" is held: the guard covers the whole panel, not just
    // the button that started the flow. Had either click counted, the list would hold a second
    // name once the flow is released.
    ui_test::click(panel->footer()->primary());
    ui_test::click(panel->footer()->secondary());
    // Stays true for the rest of the test. The loop's condition, retener and not soltar, is then
    // false, so the "guardar" flow below is not held although retener is still set.
    f.soltar = true;
    ASSERT_TRUE(waitUntil([&] { return !panel->running(); }));
    EXPECT_EQ(f.llamadas, QStringList{u"cobrar"_s});

    // Editing a saved order: the one button saves.
    f.llamadas.clear();
    w.cart().cargarDesdeVenta(edicion(u"A-17"_s));
    pump(std::chrono::milliseconds(20));
    ASSERT_NE(panel->footer()->primary(), nullptr);
    EXPECT_TRUE(panel->footer()->primary()->text().startsWith(u"Guardar cambios"_s));
    ui_test::click(panel->footer()->primary());
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(f.llamadas, QStringList{u"guardar"_s});
}

// Loads an order into the cart, checks what the column shows for it, then cancels from the banner.
// Cancelling has to undo all of it: the editing id, the banner, the locked title and the panel's
// non-empty look.
TEST(PosWide, EditBannerShowsWhileAnOrderIsEdited) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    TabletPosColumn* col = l->column();
    EXPECT_FALSE(col->editingBanner()->isVisible());
    EXPECT_TRUE(col->titleTappable());
    EXPECT_EQ(col->titleText(), u"Mostrador"_s);

    w.cart().cargarDesdeVenta(edicion(u"B-203"_s));
    pump(std::chrono::milliseconds(20));
    EXPECT_TRUE(col->editingBanner()->isVisible());
    EXPECT_TRUE(ui_test::showsText(col->editingBanner(), u"EDITANDO PEDIDO"_s));
    EXPECT_TRUE(ui_test::showsText(col->editingBanner(), u"#B-203"_s));
    EXPECT_FALSE(col->titleTappable());
    // No lines, yet not the empty state.
    EXPECT_FALSE(l->cartPanel()->showsEmptyState());
    // The rail is sent a Leave event by hand, as if the pointer had moved off it, so that it folds
    // to its narrow width. Here the wait only serves the picture, so its result is not checked.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l->rail(), &leave);
    waitUntil([&] { return l->rail()->width() == TabletRail::kCollapsed; }, std::chrono::seconds(2));
    ui_test::screenshot(&w.view(), {1280, 800}, u"pos_wide_editando_1280"_s);

    ASSERT_TRUE(ui_test::clickButton(col->editingBanner(), u"Cancelar"_s));
    pump(std::chrono::milliseconds(20));
    EXPECT_FALSE(w.cart().state().editingVentaId.has_value());
    EXPECT_FALSE(col->editingBanner()->isVisible());
    EXPECT_TRUE(col->titleTappable());
    EXPECT_TRUE(l->cartPanel()->showsEmptyState());
}

// World starts without a filter, which the column reports as the chip "__top__". Choosing a chip
// writes its category to the catalogue's filter, and choosing it again clears the filter, so the
// key returns to "__top__".
TEST(PosWide, ChipsToggleTheFilterAndSearchIgnoresIt) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    TabletPosColumn* col = l->column();
    EXPECT_EQ(col->activeChipKey(), u"__top__"_s);
    col->onChipSelected(pos_wide::kBebidas);
    EXPECT_EQ(w.catalogo().state().filtroPOS, pos_wide::kBebidas);
    EXPECT_EQ(col->activeChipKey(), pos_wide::kBebidas);
    for (qsizetype i = 0; i < col->grid()->vista().size(); ++i)
        EXPECT_EQ(col->grid()->vista().at(i).idCategoria, pos_wide::kBebidas);
    // Blanks are no search: the filter holds.
    ui_test::typeText(col->searchBar()->field(), u"   "_s);
    pump(std::chrono::milliseconds(20));
    for (qsizetype i = 0; i < col->grid()->vista().size(); ++i)
        EXPECT_EQ(col->grid()->vista().at(i).idCategoria, pos_wide::kBebidas);
    // The same chip again shows everything.
    col->onChipSelected(pos_wide::kBebidas);
    EXPECT_FALSE(w.catalogo().state().filtroPOS.has_value());
    EXPECT_EQ(col->activeChipKey(), u"__top__"_s);
}

// Walks the rail's choices in order, each step starting from the state the one before left. A
// content page, the kitchen mode and the inbox are separate pieces of state, so the checks look at
// the content key, the shell mode and the side panel in turn.
TEST(PosWide, ContentStackHoldsOnePageAboveTheShell) {
    World w(ui_test::kDemoAdmin);
    TabletLayout* l = w.layout();
    l->onRailSelect(u"orders"_s);
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->contentKey(), u"orders"_s);
    EXPECT_EQ(l->railSelection(), u"orders"_s);
    EXPECT_EQ(l->rail()->selectedKey(), u"orders"_s);
    l->onRailSelect(u"catalog"_s);
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->contentKey(), u"catalog"_s);
    // Searches the layout's whole tree by object name, hidden widgets included, so an orders page
    // kept underneath the catalogue would be counted.
    EXPECT_EQ(l->findChildren<QWidget*>(u"PedidosScreen"_s).size(), 0);
    EXPECT_TRUE(l->rail()->isVisible());
    // Back from the content page: the shell and its mode again.
    l->popContent();
    EXPECT_EQ(l->contentPage(), nullptr);
    EXPECT_EQ(l->railSelection(), u"pos"_s);
    // "kds" shows the kitchen board with nothing on the right.
    l->onRailSelect(u"kds"_s);
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->shellMode(), u"kds"_s);
    EXPECT_EQ(l->right(), nullptr);
    // The inbox replaces the cart; choosing "pos" closes it.
    l->onRailSelect(u"pos"_s);
    l->toggleNotifs();
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->sidePanel(), u"notifications"_s);
    EXPECT_NE(l->right(), l->cartPanel());
    // With the inbox open no rail tile is marked, so choosing "pos" next is a real choice and not
    // a repeat of the current one.
    EXPECT_TRUE(l->rail()->selectedKey().isEmpty());
    l->onRailSelect(u"pos"_s);
    pump(std::chrono::milliseconds(20));
    EXPECT_FALSE(l->sidePanel().has_value());
    EXPECT_EQ(l->right(), l->cartPanel());
}

// Each page's own back action returns to the point of sale: the catalogue shown
// in the content area and the cash cut pushed over the whole layout.
TEST(PosWide, ContentPagesGoBackWithTheirOwnBackAction) {
    World w(ui_test::kDemoAdmin);
    TabletLayout* l = w.layout();
    l->onRailSelect(u"catalog"_s);
    pump(std::chrono::milliseconds(50));
    ASSERT_EQ(l->contentKey(), u"catalog"_s);
    auto* atras = l->contentPage()->findChild<QToolButton*>(u"primerBoton"_s);
    ASSERT_NE(atras, nullptr);
    ui_test::click(atras);
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(l->contentPage(), nullptr);
    EXPECT_EQ(l->railSelection(), u"pos"_s);
    EXPECT_EQ(l->rail()->selectedKey(), u"pos"_s);
    EXPECT_EQ(l->middle(), l->findChild<TabletPosColumn*>());

    l->onRailSelect(u"cash"_s);
    pump(std::chrono::milliseconds(50));
    // Unlike the catalogue, the cash cut is a page of the navigator: depth 2 is the layout plus
    // the cut. Its button is therefore looked up in the navigator's top page and not in the
    // layout's content.
    ASSERT_EQ(Navigator::navigatorKey()->depth(), 2);
    auto* cerrar = Navigator::navigatorKey()->top()->findChild<QPushButton*>(u"botonCerrarCorte"_s);
    ASSERT_NE(cerrar, nullptr);
    ui_test::click(cerrar);
    pump(std::chrono::milliseconds(20));
    EXPECT_EQ(Navigator::navigatorKey()->depth(), 1);
    EXPECT_EQ(Navigator::navigatorKey()->top(), Navigator::navigatorKey()->firstRoute());
    EXPECT_TRUE(l->isVisible());
}

// One signed-in world per test: each test runs in a process of its own, so no
// late answer of one world's repositories reaches the next.
TEST(PosWide, WaiterCannotOpenTheKitchenOrAgenda) {
    World w(ui_test::kDemoMesero);
    TabletLayout* l = w.layout();
    EXPECT_EQ(l->shellMode(), u"pos"_s);
    for (const QString& key : {u"kds"_s, u"agenda"_s, u"cash"_s, u"activity_log"_s}) {
        l->onRailSelect(key);
        pump(std::chrono::milliseconds(10));
        EXPECT_EQ(l->shellMode(), u"pos"_s) << key.toStdString();
        EXPECT_EQ(l->contentPage(), nullptr) << key.toStdString();
        EXPECT_EQ(Navigator::navigatorKey()->depth(), 1) << key.toStdString();
    }
}

// Nothing is selected first: mode, rail and empty right side are checked as the layout comes up
// for this role.
TEST(PosWide, ACookStartsOnTheKitchenBoard) {
    World w(ui_test::kDemoCocinero);
    TabletLayout* l = w.layout();
    EXPECT_EQ(l->shellMode(), u"kds"_s);
    EXPECT_EQ(l->railSelection(), u"kds"_s);
    EXPECT_EQ(l->rail()->tileKeys(), QStringList{u"kds"_s});
    EXPECT_EQ(l->right(), nullptr);
}

TEST(PosWide, ScreenshotsAtThreeSizes) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    // Fills the ticket with up to three products that need no choices, which is why an empty
    // configuration is enough. The quantity is one more than the lines already there, giving 1, 2
    // and 3, so the pictures show different amounts.
    for (const Producto& p : w.catalogo().productos()) {
        if (w.cart().values().size() >= 3) break;
        if (p.activo && AddProductoDialogos::sinNadaQueElegir(p)) w.cart().addConfiguracion(p, {}, 1 + int(w.cart().values().size()));
    }
    pump(std::chrono::milliseconds(50));
    ASSERT_GE(l->cartPanel()->rows().size(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l->rail(), &leave);
    // Asserted here, because the pictures that follow are meant to show the folded rail.
    ASSERT_TRUE(waitUntil([&] { return l->rail()->width() == TabletRail::kCollapsed; }, std::chrono::seconds(2)));
    ui_test::screenshot(&w.view(), {1280, 800}, u"pos_wide_1280_angosto"_s);
    ui_test::screenshot(&w.view(), {1024, 768}, u"pos_wide_1024_angosto"_s);
    ui_test::screenshot(&w.view(), {750, 900}, u"pos_wide_750_angosto"_s);
    // The column never pushes the window wider than it is; narrow, the search gets its own row.
    EXPECT_EQ(w.view().width(), 750);
    EXPECT_TRUE(l->column()->narrowBar());
    l->setPinned(true);
    // Gives the pinned rail time to reach its full width before the pictures. The window's width
    // is checked again afterwards, since a pinned rail leaves the column less room at 750.
    pump(std::chrono::milliseconds(400));
    ui_test::screenshot(&w.view(), {1280, 800}, u"pos_wide_1280_fijo"_s);
    ui_test::screenshot(&w.view(), {1024, 768}, u"pos_wide_1024_fijo"_s);
    ui_test::screenshot(&w.view(), {750, 900}, u"pos_wide_750_fijo"_s);
    EXPECT_EQ(w.view().width(), 750);
    l->setPinned(false);
    pump(std::chrono::milliseconds(50));
}

TEST(PosWide, SyncReloadsOnceAtATimeAndSaysSo) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    TabletPosColumn* col = l->column();
    FloatingMessages::hideAll();
    ui_test::click(col->syncButton());
    // Read with no pump in between: the busy mark has to be set within the click itself, or a
    // quick second tap could start another reload.
    EXPECT_TRUE(col->syncBusy());
    // A second tap while it runs starts nothing.
    ui_test::click(col->syncButton());
    // Twenty seconds, as for the loads in World, because the reload asks the local back end again.
    // The message and the catalogue are read only after the busy mark has gone.
    ASSERT_TRUE(waitUntil([&] { return !col->syncBusy(); }, std::chrono::seconds(20)));
    EXPECT_EQ(FloatingMessages::lastText(), u"Catálogo y notificaciones sincronizados."_s);
    EXPECT_EQ(w.catalogo().status(), CatalogoStatus::loaded);
    EXPECT_FALSE(w.catalogo().productos().isEmpty());
}
