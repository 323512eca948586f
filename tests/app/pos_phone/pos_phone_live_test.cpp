// The phone point of sale against the local back end with the real holders:
// search per keystroke, the scanner and the keyboard-wedge reader, taps that
// add products, the category picker and the road from the PIN to the cart.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <functional>

#include "../pos/haptics_recorder.h"
#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/services/image_cache_service.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/pos/categorias_sheet.h"
#include "presentation/screens/pos/pos_scroll_controller.h"
#include "presentation/utils/frame_ticker.h"
#include "presentation/screens/pos/category_chips.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_header.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/pos/product_card.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/scanner_read_handler.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using testing_support::BackendFixture;
using testing_support::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// Demo catalogue.
const QString kTaco = u"d0000000-0000-4000-8000-000000000301"_s;     // pza, "Salsas" group
const QString kGringa = u"d0000000-0000-4000-8000-000000000302"_s;   // variants
const QString kAgua = u"d0000000-0000-4000-8000-000000000303"_s;     // variants Chica (20) / Grande, stock
const QString kRefresco = u"d0000000-0000-4000-8000-000000000304"_s; // nothing to choose, stock 48
const QString kCarne = u"d0000000-0000-4000-8000-000000000305"_s;    // kg
// Unlike the constants above, this is a category id. The picker test filters by it, the chips test
// activates it, and the kept-pictures test files its generated products under it.
const QString kBebidas = u"d0000000-0000-4000-8000-000000000202"_s;

// Scans the loaded catalogue for the id. An id that is not there marks the test as failed but does
// not stop it: the caller gets an empty product, so its reference still points at something.
const Producto& productoDe(const CatalogoProvider& c, const QString& id) {
    for (const Producto& p : c.productos())
        if (p.id == id) return p;
    // Static because the function returns a reference; a plain local would be gone by the time the
    // caller reads it.
    static Producto none;
    // ADD_FAILURE rather than an ASSERT macro, since gtest's ASSERT macros return without a value
    // and cannot be used in a function that returns one.
    ADD_FAILURE() << "no product " << id.toStdString();
    return none;
}

// A signed-in cashier, the loaded catalogue and the phone page on the navigator.
class PosPhone : public ::testing::Test {
protected:
    // Builds the stage in a fixed order: theme and locale, the container, the holders, the
    // sign-in, the loaded catalogue, then the view and the page on it. A failed ASSERT here skips
    // the test body, but gtest still runs TearDown.
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app = std::make_unique<ui_test::LiveApp>();
        // The holders first, so they follow the sign-in.
        catalogo = &app->container().get<CatalogoProvider>();
        cart = &app->container().get<CartProvider>();
        app->signIn(ui_test::kDemoCajero);
        // Signing in only starts the load. The tests look up demo products by id, so nothing goes
        // on until the catalogue is loaded and not empty; on a timeout the message gives the
        // status, the error and the business id.
        ASSERT_TRUE(ui_test::waitForState(*catalogo, [](const CatalogoState& s) {
            return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
        }, std::chrono::seconds(20))) << toString(catalogo->status()).toStdString() << " "
                                       << catalogo->state().errorMessage.value_or(QString()).toStdString() << " "
                                       << catalogo->state().idNegocio.value_or(u"(sin negocio)"_s).toStdString();
        // The tests index values() from 0 and compare exact sizes, so each one has to begin with
        // an empty cart.
        cart->clear();
        view = std::make_unique<NavigatorView>();
        // The navigator and the floating messages are global and outlive the fixture. They are
        // pointed at this view before the page is put on it, and TearDown points them away again.
        Navigator::navigatorKey()->attach(view.get());
        FloatingMessages::setHost(view.get());
        // The fixture keeps a bare pointer and does not delete the page; it is handed to the
        // navigator on the next line.
        page = new PosPhonePage(app->container(), nullptr, [] {});
        Navigator::navigatorKey()->replaceAll(page);
        view->resize(390, 844);
        view->show();
        // Qt gives a widget keyboard focus only in the active window, and the hasFocus() checks in
        // the tests depend on that.
        QApplication::setActiveWindow(view.get());
        testing_support::pump(std::chrono::milliseconds(50));
    }
    // Runs after a failed SetUp too, so the two holders are checked for null. The globals are
    // detached while the view still exists, and the view goes before the app because the page on
    // it uses the app's container. Both holder pointers are dead after the last line.
    void TearDown() override {
        if (cart) cart->clear();
        if (catalogo) catalogo->clearQueryBusqueda();
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->popToFirst();
        Navigator::navigatorKey()->attach(nullptr);
        view.reset();
        app.reset();
    }
    ProductGrid* grid() const { return page->body()->grid(); }
    QLineEdit* field() const { return page->header()->searchBar()->field(); }
    // Forces a repaint first, so the ids describe the current state and not the last frame.
    // repaint() paints at once, so no event loop turn is needed. Only cards that were really drawn
    // are listed, which leaves out rows outside the viewport.
    QStringList painted() const {
        grid()->viewport()->repaint();
        return grid()->paintedProductIds();
    }
    // Brings the card into view and clicks its centre in viewport coordinates. An ASSERT in a
    // helper leaves only the helper: if the card is missing, the calling test carries on and its
    // own checks fail next.
    void tapCard(const QString& id) {
        const QRect r = grid()->revealCard(id);
        ASSERT_FALSE(r.isEmpty()) << id.toStdString();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        testing_support::pump(std::chrono::milliseconds(20));
    }

    // Owns the container in which the two holders below live. Members are destroyed in reverse
    // order, so the view would go before the app even without the explicit resets.
    std::unique_ptr<ui_test::LiveApp> app;
    CatalogoProvider* catalogo = nullptr;
    CartProvider* cart = nullptr;
    std::unique_ptr<NavigatorView> view;
    PosPhonePage* page = nullptr;
};

TEST_F(PosPhone, EveryKeystrokeNarrowsThePaintedCards) {
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_390"_s);
    // The unfiltered cards are kept as the baseline; after Escape the grid must be back to the
    // same number.
    const QStringList todos = painted();
    for (const QString& id : {kTaco, kGringa, kAgua, kRefresco}) EXPECT_TRUE(todos.contains(id)) << id.toStdString();
    EXPECT_FALSE(grid()->vista().flat);  // no search, no filter: by category

    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_R);
    // Read straight after the key with no event loop turn in between, so a delayed or queued
    // search would fail here.
    EXPECT_EQ(catalogo->state().queryBusqueda, u"r");  // straight into the catalogue, no delay
    QTest::keyClick(field(), Qt::Key_E);
    QStringList re = painted();
    EXPECT_TRUE(re.contains(kAgua));      // "fresca"
    EXPECT_TRUE(re.contains(kRefresco));
    EXPECT_FALSE(re.contains(kTaco));
    EXPECT_TRUE(grid()->vista().flat);
    QTest::keyClick(field(), Qt::Key_F);
    // One more letter tells the two drinks apart: "fresca" contains "re" but not "ref", while
    // "Refresco" contains both.
    EXPECT_EQ(painted(), QStringList{kRefresco});
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_search_390"_s);
    // The text is now "refqqzz", which matches nothing, so the grid has to show its empty state
    // instead of cards.
    QTest::keyClicks(field(), u"qqzz"_s);
    EXPECT_EQ(painted(), QStringList());
    EXPECT_TRUE(grid()->showsEmptyState());
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_vacio_390"_s);

    // Escape clears the text (and keeps the focus); a second one leaves the field.
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(catalogo->state().queryBusqueda, QString());
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(painted().size(), todos.size());
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(field()->hasFocus());

    // Blanks are no search for the body: the favourites filter applies (none yet)...
    catalogo->setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
    catalogo->setQueryBusqueda(u"   "_s);
    // Called for its repaint; the returned list is not needed here.
    painted();
    EXPECT_TRUE(grid()->showsEmptyState());
    // ...while a real search beats the filter.
    QTest::keyClicks(field(), u"gringa"_s);
    // The favourites filter is still set and no product is a favourite, so this card can only come
    // from the search.
    EXPECT_EQ(painted(), QStringList{kGringa});
}

TEST_F(PosPhone, F3FocusesTheSearchOnlyWhileThePageIsOnTop) {
    field()->setText(u"agua"_s);
    // Focus starts on the grid, so a focused field afterwards proves that the key moved it.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F3);
    EXPECT_TRUE(field()->hasFocus());
    // The selection is read only after a short turn of the event loop. With the old text selected,
    // the next typed letter replaces it.
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_EQ(field()->selectedText(), u"agua");
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field()->hasFocus());
    // With a sheet over the page the keys belong to the sheet.
    grid()->setFocus();
    // A plain empty sheet is enough: what matters is only that something lies over the page.
    auto* sheet = new BottomSheet;
    Navigator::navigatorKey()->showSheet(sheet);
    testing_support::pump(std::chrono::milliseconds(20));
    // QTest sends the key straight to the grid although the sheet covers it. The field staying
    // without focus therefore shows that the page itself ignores the key, not that the key went
    // elsewhere.
    QTest::keyClick(grid(), Qt::Key_F3);
    EXPECT_FALSE(field()->hasFocus());
    sheet->done(0);
}

// Goes through the real search field and the page's own reader handling. A variant's code adds
// that variant and a product's code adds the product without one; in neither case is there a
// configurator to confirm.
TEST_F(PosPhone, WedgeReaderAddsByProductAndVariantCode) {
    field()->setFocus();
    ui_test::typeAsReader(field(), u"BEB-AGU-GR"_s);  // typed at once, as a reader does
    ASSERT_EQ(cart->values().size(), 1);
    EXPECT_EQ(cart->values()[0].producto.id, kAgua);
    ASSERT_TRUE(cart->values()[0].variante.has_value());
    EXPECT_EQ(cart->values()[0].variante->nombre, u"Grande");
    EXPECT_EQ(FloatingMessages::lastText(), u"Agregado: Agua fresca");
    // The code does not stay in the search.
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(catalogo->state().queryBusqueda, QString());
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_scan_390"_s);

    // The next read counts only after 1.5 s; then a product's own code.
    ui_test::typeAsReader(field(), u"TAC-PAS"_s);
    // This read follows the first one at once, so it is dropped and the cart still holds one line.
    EXPECT_EQ(cart->values().size(), 1);
    // The page's reader runs on real time here, so the test really waits: 1600 ms is just past the
    // 1500 ms window. The next test passes in its own clock instead.
    QTest::qWait(1600);
    ui_test::typeAsReader(field(), u"TAC-PAS"_s);
    ASSERT_EQ(cart->values().size(), 2);
    EXPECT_EQ(cart->values()[1].producto.id, kTaco);
    EXPECT_FALSE(cart->values()[1].variante.has_value());
    // The taco has a group of options, yet a read adds it with none chosen and does not ask.
    EXPECT_TRUE(cart->values()[1].opciones.isEmpty());
}

TEST_F(PosPhone, ReadsTimingRefusalsAndRepeatCount) {
    // The handler reads the time through the lambda, so the test sets the milliseconds itself and
    // needs no waiting. The variable is captured by reference and has to outlive the handler.
    qint64 now = 0;
    ScannerReadHandler reader(*catalogo, *cart, [&] { return now; });
    auto readAt = [&](qint64 ms, const QString& code) {
        now = ms;
        reader.onDetect(code);
    };
    readAt(0, u"TAC-PAS"_s);
    readAt(1500, u"BEB-REF"_s);  // within 1.5 s: dropped whatever the code
    EXPECT_EQ(cart->values().size(), 1);
    // The window is measured from the last accepted read. 1600 - 0 is over 1500, so this one
    // counts; had the dropped read at 1500 restarted the window, only 100 ms would have passed.
    readAt(1600, u"TAC-PAS"_s);
    readAt(3200, u"TAC-PAS"_s);
    EXPECT_EQ(reader.lastName(), u"Taco al pastor");
    // The taco reads at 0, 1600 and 3200 make three. The drink read dropped at 1500 did not break
    // the run.
    EXPECT_EQ(reader.count(), 3);
    ASSERT_EQ(cart->values().size(), 3);  // a new line of one unit per read
    for (const CartItem& i : cart->values()) EXPECT_EQ(i.qty, 1);
    readAt(4800, u"BEB-REF"_s);
    EXPECT_EQ(reader.lastName(), u"Refresco");
    // A different product starts the count again at 1.
    EXPECT_EQ(reader.count(), 1);

    readAt(6400, u"NO-EXISTE"_s);
    EXPECT_EQ(FloatingMessages::lastText(), u"Producto no encontrado");
    // Three tacos and one drink; the unknown code adds no line.
    EXPECT_EQ(cart->values().size(), 4);
    // Blanks do nothing and open no window.
    readAt(8000, u"   "_s);
    // The small water's 20 units are all in the cart.
    const Producto& agua = productoDe(*catalogo, kAgua);
    // Takes all 20 units of the small variant in one line, so that the very next unit is one too
    // many.
    cart->addConfiguracion(agua, {}, 20, agua.variantes[0]);
    // Only 1 ms after the blank read at 8000. That this read is answered at all shows that the
    // blank one opened no window.
    readAt(8001, u"BEB-AGU-CH"_s);
    EXPECT_EQ(FloatingMessages::lastText(), u"Sin stock disponible para Agua fresca");
    // Four scanned lines plus the line of 20; the refused read adds no sixth.
    EXPECT_EQ(cart->values().size(), 5);
    EXPECT_EQ(reader.count(), 1);
}

// Follows a tap through its three outcomes: the built-in configurator confirmed or cancelled, a
// configurator handed in by the test, and the weight dialog. The cart grows from line to line, so
// the indexes below depend on the order of the steps.
TEST_F(PosPhone, TapAddsASimpleProductAndHandsTheRestToTheirDialogs) {
    // Sold by the piece: the configurator opens even with nothing to choose; Enter adds it.
    tapCard(kRefresco);
    EXPECT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    // The key goes to the page, not to the sheet, and still confirms the open configurator.
    QTest::keyClick(page, Qt::Key_Return);
    testing_support::pump(std::chrono::milliseconds(30));
    ASSERT_EQ(cart->values().size(), 1);
    EXPECT_EQ(cart->values()[0].producto.id, kRefresco);
    EXPECT_EQ(cart->values()[0].qty, 1);
    // No adjusted price is stored when the product sells at its base price.
    EXPECT_FALSE(cart->values()[0].precioUnitarioAjustado.has_value());
    EXPECT_EQ(cart->qtyOf(kRefresco), 1);

    // A configurator closed with Escape adds nothing.
    tapCard(kTaco);
    EXPECT_EQ(Navigator::navigatorKey()->openSheets().size(), 1);
    QTest::keyClick(page, Qt::Key_Escape);
    testing_support::pump(std::chrono::milliseconds(30));
    EXPECT_TRUE(Navigator::navigatorKey()->openSheets().isEmpty());
    EXPECT_EQ(cart->values().size(), 1);

    // With one handed in: it gets the options the search matched and its result is added.
    QList<OpcionPersonalizacion> recibidas;
    // Replaces the dialogs with coroutines that answer at once, so the short pump in tapCard is
    // enough for the result to reach the cart.
    AddProductoDialogos d;
    // The product and the options are taken by value, so the coroutine has its own copies. The
    // list is captured by reference to let the test see what was passed in, which ties the lambda
    // to this test's scope.
    d.configurador = [&](QWidget*, Producto p, QList<OpcionPersonalizacion> pre)
        -> QCoro::Task<std::optional<ConfiguracionPedido>> {
        recibidas = pre;
        ConfiguracionPedido c;
        c.producto = p;
        c.opciones = pre;
        c.cantidad = 2;
        c.nota = u"sin cebolla"_s;
        co_return c;
    };
    d.granel = [](QWidget*, Producto) -> QCoro::Task<std::optional<double>> { co_return 500.0; };
    page->body()->setDialogos(d);
    catalogo->setQueryBusqueda(u"guacamole"_s);
    tapCard(kTaco);
    ASSERT_EQ(recibidas.size(), 1);
    EXPECT_EQ(recibidas[0].nombre, u"Guacamole");
    ASSERT_EQ(cart->values().size(), 2);
    EXPECT_EQ(cart->values()[1].qty, 2);
    EXPECT_EQ(cart->values()[1].notas, u"sin cebolla"_s);
    ASSERT_EQ(cart->values()[1].opciones.size(), 1);

    // Sold by weight: one line of quantity 1 carrying the grams.
    catalogo->clearQueryBusqueda();
    tapCard(kCarne);
    ASSERT_EQ(cart->values().size(), 3);
    // Weight does not go into the quantity: the 500 from the dialog is stored as grams and qty
    // stays 1.
    EXPECT_EQ(cart->values()[2].qty, 1);
    EXPECT_EQ(cart->values()[2].pesoGramos, 500.0);
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_cart_390"_s);
}

// Calls the add function directly, because this product is made up here and is not in the
// catalogue. It runs once without a vehicle and once with one, and counts how often each dialog is
// asked.
TEST_F(PosPhone, CarWashNeedsAVehicleFirst) {
    Producto lavado;
    lavado.id = u"lavado-prueba"_s;
    lavado.nombre = u"Lavado exprés"_s;
    lavado.precioBase = 150;
    ProductoVariante suv;
    suv.idVariante = u"v-suv"_s;
    suv.nombre = u"SUV"_s;
    suv.precio = 180;
    suv.tipoVehiculo = u"suv_chica"_s;
    lavado.variantes = {suv};
    // Checks the premise first: this product, whose variant carries a vehicle type, has to count
    // as a car wash or the rest would test the ordinary path.
    ASSERT_TRUE(lavado.esAutolavado());
    int identificaciones = 0;
    int configuraciones = 0;
    AddProductoDialogos d;
    // Returns without setting a vehicle, like a cashier who closes the dialog without choosing
    // one.
    d.identificarCliente = [&](QWidget*) -> QCoro::Task<> {
        ++identificaciones;
        co_return;
    };
    d.configurador = [&](QWidget*, Producto p, QList<OpcionPersonalizacion>)
        -> QCoro::Task<std::optional<ConfiguracionPedido>> {
        ++configuraciones;
        ConfiguracionPedido c;
        c.producto = p;
        c.variante = p.variantes[0];
        co_return c;
    };
    auto& precios = app->container().get<PreciosProgramadosProvider>();
    testing_support::await(onAddProductoAlCarrito(page, *cart, precios, lavado, {}, d));
    EXPECT_EQ(identificaciones, 1);
    // With still no vehicle after the dialog, the add stops before the configurator, leaves the
    // cart empty and shows the message.
    EXPECT_EQ(configuraciones, 0);
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_EQ(FloatingMessages::lastText(), kMensajeAutolavadoSinVehiculo);

    ClienteVehiculo auto1;
    // The same size as the variant's vehicle type, so the variant fits this vehicle.
    auto1.tipoTamano = u"suv_chica"_s;
    cart->setVehiculo(auto1);
    testing_support::await(onAddProductoAlCarrito(page, *cart, precios, lavado, {}, d));
    // Still 1 from the first call: a cart that already has a vehicle is not asked again.
    EXPECT_EQ(identificaciones, 1);
    EXPECT_EQ(configuraciones, 1);
    ASSERT_EQ(cart->values().size(), 1);
    // The card prices the vehicle's variant without "Desde" and names its size.
    const auto datos = ProductCard::datos(lavado, cart->state().vehiculo, precios);
    // The price comes from the matching SUV variant, 180, and not from the base price of 150.
    EXPECT_EQ(datos.precio, u"$180");
    ASSERT_TRUE(datos.badge.has_value());
    EXPECT_EQ(datos.badge->color, 0xFF1E40AFu);
}

// No vehicle is passed, so products with variants show "Desde" before the price and the one
// without shows its plain price.
TEST_F(PosPhone, CardPricesFromTheirVariantsOrBase) {
    auto& precios = app->container().get<PreciosProgramadosProvider>();
    EXPECT_EQ(ProductCard::datos(productoDe(*catalogo, kRefresco), std::nullopt, precios).precio, u"$28");
    EXPECT_EQ(ProductCard::datos(productoDe(*catalogo, kAgua), std::nullopt, precios).precio, u"Desde $25");
    EXPECT_EQ(ProductCard::datos(productoDe(*catalogo, kGringa), std::nullopt, precios).precio, u"Desde $55");
    // Within 0.001 of the base there is no adjusted price.
    EXPECT_EQ(precioAjustado(22.0009, 22), std::nullopt);
    // 0.002 over the base is enough to count. The difference works both ways: 19.8 lies 2.2 below
    // the base and is kept as well.
    EXPECT_EQ(precioAjustado(22.002, 22), std::optional<double>(22.002));
    EXPECT_EQ(precioAjustado(19.8, 22), std::optional<double>(19.8));
}

TEST_F(PosPhone, CategoryPickerSetsTheFilterAndTheGridGoesFlat) {
    auto* shortcut = page->header()->findChild<QAbstractButton*>(u"posShortcut_Categorías"_s);
    ASSERT_NE(shortcut, nullptr);
    EXPECT_TRUE(page->header()->categoriasSubtitulo().endsWith(u" grupos"));
    shortcut->click();
    Navigator* nav = Navigator::navigatorKey();
    // The sheet does not have to be there when click() returns, so the test polls for it.
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    auto* sheet = nav->openSheets().first()->findChild<CategoriasSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->presentedAsDialog());  // 390 < 750: a bottom sheet
    EXPECT_EQ(sheet->columns(), 3);
    const QStringList labels = sheet->cardLabels();
    ASSERT_GE(labels.size(), 4);
    EXPECT_EQ(labels.first(), u"Todas");
    EXPECT_LT(labels.indexOf(u"Bebidas"_s), labels.indexOf(u"Tacos"_s));
    EXPECT_EQ(sheet->highlightedLabel(), u"Todas");
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_categorias_390"_s);

    sheet->choose(kBebidas);
    ASSERT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
    EXPECT_EQ(catalogo->state().filtroPOS, kBebidas);
    const QStringList bebidas = painted();
    EXPECT_TRUE(grid()->vista().flat);
    // Compares the order as well as the contents: exactly these two drinks, the water first.
    EXPECT_EQ(bebidas, (QStringList{kAgua, kRefresco}));
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_bebidas_390"_s);

    // Favourites toggles over the category and back to it.
    auto* favoritos = page->header()->findChild<QAbstractButton*>(u"posShortcut_Favoritos"_s);
    ASSERT_NE(favoritos, nullptr);
    favoritos->click();
    EXPECT_EQ(catalogo->state().filtroPOS, CatalogoProvider::kFiltroFavoritos);
    // The second click has to return to the drinks category and not to "no filter", so the
    // category must be remembered while the favourites are shown.
    favoritos->click();
    EXPECT_EQ(catalogo->state().filtroPOS, kBebidas);
    // TearDown clears the query but not this filter, so the test puts it back itself.
    catalogo->setFiltroPOS(std::nullopt);
}

// Checks both sides of the width limit: at 750 the picker opens as a dialog with 5 columns, at 749
// as a bottom sheet.
TEST_F(PosPhone, PickerIsADialogFrom750AndASheetBelow) {
    Navigator* nav = Navigator::navigatorKey();
    view->resize(750, 800);
    testing_support::pump(std::chrono::milliseconds(20));
    // Called without waiting for the picker's outcome, since the test itself has to close it
    // further down.
    CategoriasSheet::show(page, *catalogo);
    ASSERT_TRUE(waitUntil([&] { return !nav->openDialogs().isEmpty(); }));
    auto* enDialogo = nav->openDialogs().first()->findChild<CategoriasSheet*>();
    ASSERT_NE(enDialogo, nullptr);
    EXPECT_TRUE(enDialogo->presentedAsDialog());
    EXPECT_EQ(enDialogo->columns(), 5);
    testing_support::grabToPng(nav->openDialogs().first(), u"pos_categorias_dialogo_750"_s);
    // Its close button closes it and changes nothing.
    auto* cerrar = enDialogo->findChild<QAbstractButton*>(u"categoriasCerrar"_s);
    ASSERT_NE(cerrar, nullptr);
    EXPECT_EQ(cerrar->toolTip(), u"Cerrar");
    cerrar->click();
    ASSERT_TRUE(waitUntil([&] { return nav->openDialogs().isEmpty(); }));
    // Closing must not count as choosing: no filter was set before and none is set now.
    EXPECT_FALSE(catalogo->state().filtroPOS.has_value());

    view->resize(749, 800);
    testing_support::pump(std::chrono::milliseconds(20));
    CategoriasSheet::show(page, *catalogo);
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    EXPECT_TRUE(nav->openDialogs().isEmpty());
    nav->openSheets().first()->done(0);
    ASSERT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
}

// Loads a stored sale into the cart as an edit, then cancels it. The lines, the sale id and the
// table all have to go together, and the header and the banner have to follow the cart.
TEST_F(PosPhone, CancellingAnEditClearsTheWholeCart) {
    const Producto& refresco = productoDe(*catalogo, kRefresco);
    CartItem linea;
    linea.id = u"linea-1"_s;
    linea.producto = refresco;
    linea.qty = 2;
    CartProvider::CargaVenta carga;
    carga.items = {linea};
    carga.idVenta = u"venta-1"_s;
    carga.folio = u"A-17"_s;
    carga.mesa = u"Mesa 2"_s;
    cart->cargarDesdeVenta(carga);
    testing_support::pump(std::chrono::milliseconds(20));
    // The banner and the table text come from the cart's state alone; the page was not told about
    // the edit directly.
    ASSERT_TRUE(page->body()->editingBanner()->isVisible());
    EXPECT_EQ(page->header()->mesaTexto(), u"Mesa 2");
    EXPECT_FALSE(page->header()->mesaTappable());  // no table change during an edit
    ui_test::screenshot(view.get(), {390, 844}, u"pos_phone_editing_390"_s);
    auto* cancelar = page->body()->findChild<QAbstractButton*>(u"posCancelarEdicion"_s);
    ASSERT_NE(cancelar, nullptr);
    cancelar->click();
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_FALSE(cart->state().editingVentaId.has_value());
    EXPECT_FALSE(cart->state().mesa.has_value());
    EXPECT_FALSE(page->body()->editingBanner()->isVisible());
    EXPECT_EQ(page->header()->mesaTexto(), u"Sin mesa");
}

TEST_F(PosPhone, MiddleButtonScrollsHandsFreeAndTheActiveKeyFollows) {
    // Listed in the order in which the grid shows the sections, which is not the order of the ids.
    // The activeKey() checks below rely on cats[0] being the top section.
    const QStringList cats{u"d0000000-0000-4000-8000-000000000202"_s, u"d0000000-0000-4000-8000-000000000203"_s,
                           u"d0000000-0000-4000-8000-000000000201"_s};  // Bebidas, Carnes por kilo, Tacos
    QList<Producto> muchos;
    // Sixty products in three blocks of twenty: i / 20 puts 0 to 19 in the first category, 20 to
    // 39 in the second and 40 to 59 in the third.
    for (int i = 0; i < 60; ++i) {
        Producto p;
        p.id = u"gen-%1"_s.arg(i);
        // Padded to two digits so that sorting by name gives the same order as the numbers:
        // "Producto 02" comes before "Producto 10", while "Producto 2" would not.
        p.nombre = u"Producto %1"_s.arg(i, 2, 10, QChar(u'0'));
        p.idCategoria = cats[i / 20];
        p.precioBase = 10 + i;
        muchos.append(p);
    }
    // A grid of its own, apart from the page, so that the test decides its size, its products and
    // its frames.
    ProductGrid g(*catalogo, *cart, app->container().get<SettingsProvider>(),
                  app->container().get<PreciosProgramadosProvider>());
    PosScrollController ctl;
    g.setScrollController(&ctl);
    // Frames advance only through tick(), so the distance scrolled does not depend on how fast the
    // machine is.
    g.ticker().setManual(true);
    g.resize(390, 700);
    g.show();
    g.setProducts(muchos);
    testing_support::pump(std::chrono::milliseconds(20));
    QScrollBar* bar = g.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1000);
    // Only the rows in view are painted.
    g.viewport()->repaint();
    EXPECT_LT(g.paintedProductIds().size(), 20);
    EXPECT_EQ(g.paintedProductIds().first(), u"gen-0");

    // 100 px below the anchor: 8.8 px per frame.
    QTest::mousePress(g.viewport(), Qt::MiddleButton, {}, QPoint(200, 200));
    ASSERT_TRUE(g.autoScrollActive());
    QTest::mouseMove(g.viewport(), QPoint(200, 300));
    for (int i = 0; i < 5; ++i) g.ticker().tick();
    // Five frames of 8.8 px make 44.
    EXPECT_EQ(bar->value(), 44);
    EXPECT_EQ(ctl.activeKey(), cats[0]);  // past 30 px: the first section
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_FALSE(g.autoScrollActive());
    // One more frame after Escape must not move the bar, which shows that scrolling really
    // stopped.
    g.ticker().tick();
    EXPECT_EQ(bar->value(), 44);

    // The section whose first row reaches the top becomes active; the bottom gives the last one.
    const auto& offsets = ctl.sectionOffsets();
    // The "__top__" entry and the three categories. Index 2 is therefore the second category,
    // which is why cats[1] is expected below.
    ASSERT_EQ(offsets.size(), 4);
    bar->setValue(int(offsets[2].second));
    EXPECT_EQ(ctl.activeKey(), cats[1]);
    // A last section shorter than the viewport could not bring its first row to the top, so the
    // end of the scroll range has to select it.
    bar->setValue(bar->maximum());
    EXPECT_EQ(ctl.activeKey(), cats[2]);
    // 10 px is under the 30 px mark, so no category is active yet.
    bar->setValue(10);
    EXPECT_EQ(ctl.activeKey(), u"__top__"_s);
    g.viewport()->repaint();
    ui_test::screenshot(&g, {390, 700}, u"pos_phone_grid_scroll_390"_s);
}

// Cards come back from kept pictures; after each change of what they show the
// grid must paint what a fresh paint of every card paints, pixel for pixel.
TEST_F(PosPhone, KeptCardPicturesFollowEveryChangeOfWhatTheCardsShow) {
    // Stands in for the image cache's folder during this test. The last line of the test resets
    // the cache service before this object goes out of scope and removes the folder.
    QTemporaryDir imagenes;
    ASSERT_TRUE(imagenes.isValid());
    ImageCacheService::instance().resetForTests(imagenes.path());
    // A fresh id in the address keeps it from matching any picture stored earlier.
    const QString url = u"https://img.test/tarjeta-%1.png"_s.arg(BackendFixture::newUuid());
    QImage foto(160, 160, QImage::Format_RGB32);
    foto.fill(QColor(0xF9, 0x73, 0x16));
    // Saved under the file name the cache derives from the address, so the picture can be found on
    // disk without a download.
    ASSERT_TRUE(foto.save(ImageCacheService::instance().cacheFolder() + u'/' + ImageCacheService::fileName(url)));
    const QString negocio = catalogo->state().idNegocio.value_or(QString());
    QList<Producto> lista;
    for (int i = 0; i < 12; ++i) {
        Producto p;
        p.id = u"tarjeta-%1"_s.arg(i);
        p.idNegocio = negocio;
        p.nombre = u"Tarjeta %1"_s.arg(i, 2, 10, QChar(u'0'));
        p.idCategoria = kBebidas;
        p.precioBase = 20 + i;
        lista.append(p);
    }
    GrupoPersonalizacion salsas;
    salsas.id = u"g-tarjeta"_s;
    salsas.nombre = u"Salsas"_s;
    salsas.opciones << OpcionPersonalizacion{u"g-tarjeta-o1"_s, salsas.id, u"Piña asada"_s, 5, true};
    // Only card 4 gets the option "Piña asada"; the query step below uses it to change how a card
    // looks.
    lista[4].gruposPersonalizacion = {salsas};
    ProductGrid g(*catalogo, *cart, app->container().get<SettingsProvider>(),
                  app->container().get<PreciosProgramadosProvider>());
    g.resize(390, 700);
    g.show();
    g.setProducts(lista);
    // Renders the grid into an image, painting it as it would appear on screen.
    auto pintada = [&] { return g.grab().toImage(); };
    QImage antes = pintada();

    // One change and whether it must be visible. The two theme steps set seVe to false, so for
    // them only the kept picture is compared with the fresh one.
    struct Cambio {
        const char* que;
        std::function<void()> aplicar;
        bool seVe = true;  // the grid looks different afterwards
    };
    // The steps build on each other, so their order matters: "low stock" relies on the stock
    // control switched on one step earlier, and the second favourite toggle, the light theme and
    // the cleared query each undo a step before them.
    const Cambio cambios[] = {
        {"name", [&] { lista[0].nombre = u"Gringa de pastor"_s; g.setProducts(lista); }},
        {"price", [&] { lista[1].precioBase = 99; g.setProducts(lista); }},
        {"out of stock", [&] { lista[2].controlarStock = true; lista[2].enStock = 0; g.setProducts(lista); }},
        {"low stock", [&] { lista[2].enStock = 3; g.setProducts(lista); }},
        {"image", [&] { lista[3].imagenUrl = url; g.setProducts(lista); }},
        {"favourite", [&] { testing_support::await(catalogo->toggleFavorito(negocio, lista[5].id)); }},
        {"not favourite", [&] { testing_support::await(catalogo->toggleFavorito(negocio, lista[5].id)); }},
        {"dark theme", [&] { AppTheme::install(*qApp, AppTheme::dark()); }, false},
        {"light theme", [&] { AppTheme::install(*qApp, AppTheme::light()); }, false},
        {"query matching an option", [&] { catalogo->setQueryBusqueda(u"piña"_s); }},
        {"query cleared", [&] { catalogo->clearQueryBusqueda(); }},
    };
    for (const Cambio& c : cambios) {
        c.aplicar();
        const QImage guardada = pintada();
        // Drops the kept pictures, so the next grab has to paint each card anew. If the two images
        // differ, a card was shown from a picture that no longer matched its data.
        ProductCard::olvidarPinturas();
        const QImage fresca = pintada();
        EXPECT_TRUE(guardada == fresca) << c.que;
        // Compared with the step before, not with the first image. Without this check, a change
        // that reached neither picture would pass.
        if (c.seVe) EXPECT_FALSE(guardada == antes) << c.que;
        antes = guardada;
    }
    ui_test::screenshot(&g, {390, 700}, u"pos_phone_grid_kept_pictures_390"_s);
    // Toggled twice, so the favourite stored for the demo business is back where it was.
    EXPECT_FALSE(catalogo->esFavorito(lista[5].id));
    ImageCacheService::instance().resetForTests();
}

TEST_F(PosPhone, ChipsListEveryCategoryAndReportTheirKey) {
    QStringList elegidas;
    // The callback collects the keys, so the test can check what is reported and in which order.
    CategoryChips chips(*catalogo, [&](const QString& k) { elegidas.append(k); });
    QList<Categoria> categorias = catalogo->categorias();
    Categoria inactiva;
    inactiva.idCategoria = u"inactiva"_s;
    inactiva.nombre = u"Antojitos"_s;
    inactiva.activo = false;
    categorias.append(inactiva);
    chips.setCategorias(categorias);
    const auto datos = CategoryChips::chips(categorias);
    ASSERT_GE(datos.size(), 5);
    EXPECT_EQ(datos[0].key, u"__top__");
    EXPECT_EQ(datos[0].label, u"Todo");
    EXPECT_EQ(datos[1].label, u"Antojitos");  // inactive categories still get a chip
    chips.resize(1000, 40);
    chips.show();
    chips.setActiveKey(kBebidas);
    ASSERT_NE(chips.chip(kBebidas), nullptr);
    EXPECT_TRUE(chips.chip(kBebidas)->property("active").toBool());
    EXPECT_FALSE(chips.chip(u"__top__"_s)->property("active").toBool());
    // Created just before the clicks, so it records those two and nothing from the setup.
    HapticsRecorder haptics;
    chips.chip(u"inactiva"_s)->click();
    // The object name is "chip_" followed by the key, and the key "__favoritos__" starts with two
    // underscores of its own, hence the three in a row.
    chips.findChild<QAbstractButton*>(u"chip___favoritos__"_s)->click();
    EXPECT_EQ(elegidas, (QStringList{u"inactiva"_s, u"__favoritos__"_s}));
    EXPECT_EQ(haptics.kinds, (QList<HapticKind>{HapticKind::selection, HapticKind::selection}));
}

// ---- the whole road -------------------------------------------------------

AuthGuard* guardOf(CobaluMerkandoApp& root) {
    // Goes down from the update gate through the onboarding guard to the sign-in guard. Each level
    // may not be built yet or may show something else, and then the result is null; callers poll
    // until it is not.
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// Runs the whole app instead of the fixture: sign-in, PIN, home, a tap, a read, the ticket and the
// sign-out. Each stage appears on its own time, so each is waited for before the next begins.
TEST(PosPhoneRoad, CashierEntersThePinAndSells) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // The cashier's own register is open, so home shows the point of sale.
    auto& be = BackendFixture::instance();
    const QString corte = BackendFixture::newUuid();
    // The demo cashier may already have an open register. The count is compared as text, so it
    // does not matter whether it arrives as a number or a string: "0" starts with a zero, "1" or
    // "12" does not.
    const bool yaAbierta = !be.queryOne(u"select count(*) as n from cortes_caja where id_negocio = $1::uuid "
                                        "and id_usuario = 'demo-cajero' and estado = 'abierta'"_s,
                                        {ui_test::kDemoNegocio})
                                .value(u"n"_s).toVariant().toString().startsWith(u'0');
    if (!yaAbierta)
        be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                "values ($1::uuid, $2::uuid, 'demo-cajero', 500, 'abierta')"_s,
                {corte, ui_test::kDemoNegocio});
    // Deletes the register in a destructor, so it also happens when an ASSERT leaves the test
    // early. It is declared before the app and the window and therefore runs after both are gone.
    // A register that was already open is left alone.
    struct Cleanup {
        QString id;
        bool own;
        ~Cleanup() {
            if (own) BackendFixture::instance().exec(u"delete from cortes_caja where id_corte = $1::uuid"_s, {id});
        }
    } cleanup{corte, !yaAbierta};

    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    // The guard is found before signing in, because the test follows its screens from here to the
    // sign-out.
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    app.signIn(ui_test::kDemoCajero);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; },
                          std::chrono::seconds(15)));
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    for (int digit : {3, 3, 3, 3, 3, 3}) pin->onNumberPressed(digit);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, std::chrono::seconds(15)));
    PosPhonePage* pos = nullptr;
    // Home builds the page some time after the guard's decision, so each round searches again, and
    // the page counts only once it is visible.
    ASSERT_TRUE(waitUntil([&] {
        pos = root.findChild<PosPhonePage*>();
        return pos != nullptr && pos->isVisible();
    }, std::chrono::seconds(15)));
    auto& catalogo = app.container().get<CatalogoProvider>();
    ASSERT_TRUE(ui_test::waitForState(catalogo, [](const CatalogoState& s) {
        return s.status == CatalogoStatus::loaded && !s.productos.isEmpty();
    }, std::chrono::seconds(20)));
    testing_support::pump(std::chrono::milliseconds(50));
    auto& cart = app.container().get<CartProvider>();
    cart.clear();

    // A tap on a card and a read of the wedge reader.
    ProductGrid* grid = pos->body()->grid();
    const QRect r = grid->revealCard(kRefresco);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    testing_support::pump(std::chrono::milliseconds(30));
    QTest::keyClick(pos, Qt::Key_Return);  // the configurator, nothing to choose
    testing_support::pump(std::chrono::milliseconds(30));
    QLineEdit* field = pos->header()->searchBar()->field();
    field->setFocus();
    ui_test::typeAsReader(field, u"BEB-AGU-CH"_s);
    ASSERT_EQ(cart.values().size(), 2);
    EXPECT_EQ(cart.values()[0].producto.id, kRefresco);
    // The read names the small variant directly, so it is added without opening the configurator
    // that the tap above had to confirm.
    EXPECT_EQ(cart.values()[1].variante->nombre, u"Chica");
    EXPECT_EQ(cart.count(), 2);
    // The cart bar over the grid shows the units and opens the ticket.
    auto* bar = qobject_cast<CartBar*>(pos->body()->cartBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->shown(); }));
    // Gives the bar time to settle before the screenshot and the click on its centre.
    testing_support::pump(std::chrono::milliseconds(600));
    // Removes the message left by the read, so it does not appear in the picture.
    FloatingMessages::hideAll();
    ui_test::screenshot(&root, {390, 844}, u"pos_phone_road_390"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    Navigator* nav = Navigator::navigatorKey();
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    EXPECT_NE(nav->openSheets().first()->findChild<CartSheet*>(), nullptr);
    testing_support::pump(std::chrono::milliseconds(300));
    ui_test::screenshot(&root, {390, 844}, u"pos_phone_road_ticket_390"_s);
    // The ticket is closed before signing out, so no sheet is left open over the sign-in screen.
    nav->openSheets().first()->done(0);
    ASSERT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
    cart.clear();
    app.signOut();
    // Signing out leads back to the phone sign-in, not merely to the PIN screen.
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::loginPhone; }));
}

}  // namespace
