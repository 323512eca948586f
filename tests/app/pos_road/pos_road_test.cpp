// The point of sale's road as a cashier walks it against the local back
// end: PIN, search, a piece product with a variant and a required option
// confirmed with Enter, half a kilogram typed into the bulk dialog, "Crear
// pedido", and then what the back end holds. On the wide layout also a second
// ticket opened in the charge dialog and the shift handed over from the rail.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/cart/primary_cta_button.h"
#include "presentation/screens/cart/secondary_cta_button.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/modificador_opcion_tile.h"
#include "presentation/screens/pos/modificadores_dialog_desktop.h"
#include "presentation/screens/pos/modificadores_sheet.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_header.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// The process's own business's copy of the demo product with nothing to choose.
QString productoRefresco() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000304"_s); }

// A piece product of the business with two variants and a required bread.
struct Torta {
    // Member initialisers run before the constructor body, so the six ids exist when the rows go
    // in, and the tests can later compare what the app shows with exactly these rows.
    QString producto = BackendFixture::newUuid();
    QString media = BackendFixture::newUuid();
    QString entera = BackendFixture::newUuid();
    QString pan = BackendFixture::newUuid();
    QString bolillo = BackendFixture::newUuid();
    QString telera = BackendFixture::newUuid();

    // Rows go in parents first: the product before its variants, the group before its options, and
    // the link between product and group last, since each later row names the id of an earlier
    // one.
    Torta() {
        auto& be = BackendFixture::instance();
        // What a run that stopped half-way may have left.
        be.exec(u"delete from public.productos where nombre = 'Torta de milanesa' and id_negocio = $1"_s,
                {ui_test::negocioDelProceso().id});
        // The ids are new on each run, so leftovers can only be found by name. The group has a row
        // of its own apart from the product and needs its own delete.
        be.exec(u"delete from public.grupos_modificadores where nombre = 'Pan de milanesa' and id_negocio = $1"_s,
                {ui_test::negocioDelProceso().id});
        be.exec(u"insert into public.productos (id, id_negocio, id_categoria, nombre, descripcion, precio_base,"
                " unidad_medida, en_stock, controlar_stock) values ($1, $2, $3,"
                " 'Torta de milanesa', 'Milanesa de res, frijoles y aguacate', 70, 'pza', 0, false)"_s,
                {producto, ui_test::negocioDelProceso().id,
                 ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000201"_s)});
        // A variant's price stands in place of the base price rather than on top of it: the Entera
        // costs 95, not 70 + 95.
        be.exec(u"insert into public.producto_variantes (id_variante, id_producto, nombre_variante, precio) values"
                " ($1, $3, 'Media', 70), ($2, $3, 'Entera', 95)"_s,
                {media, entera, producto});
        // Minimum 1 and maximum 1 mean exactly one bread has to be picked. That is what makes the
        // configurator start out invalid in configurar().
        be.exec(u"insert into public.grupos_modificadores (id, id_negocio, nombre, min_selecciones, max_selecciones,"
                " permitir_repeticion) values ($1, $2, 'Pan de milanesa', 1, 1, false)"_s,
                {pan, ui_test::negocioDelProceso().id});
        // The extra is added to the variant's price, so Entera with Telera comes to 95 + 6 = 101,
        // the unit price checked later in the ticket and in the stored order.
        be.exec(u"insert into public.opciones_modificadores (id, id_grupo, nombre, precio_adicional) values"
                " ($1, $3, 'Bolillo', 0), ($2, $3, 'Telera', 6)"_s,
                {bolillo, telera, pan});
        be.exec(u"insert into public.producto_grupos_modificadores (id_producto, id_grupo) values ($1, $2)"_s,
                {producto, pan});
    }
    // Only the product and the group are deleted by statement, by id, so rows of the same name
    // made by someone else in the meantime stay. What becomes of the rows that refer to them is up
    // to the schema.
    ~Torta() {
        auto& be = BackendFixture::instance();
        be.exec(u"delete from public.productos where id = $1"_s, {producto});
        be.exec(u"delete from public.grupos_modificadores where id = $1"_s, {pan});
    }
};

// A weighed product of the road's own, with stock control: the road checks the
// half kilogram it takes out.
struct Carne {
    // Used to find the meat in the catalogue, on the ticket, in the order's lines and in the stock
    // query.
    QString id = BackendFixture::newUuid();
    Carne() {
        auto& be = BackendFixture::instance();
        be.exec(u"delete from public.productos where nombre = 'Arrachera por kilo' and id_negocio = $1"_s,
                {ui_test::negocioDelProceso().id});
        // It starts with 12.5 kg at 340 a kilogram and stock control on, unlike the torta. Half a
        // kilogram therefore costs 170 and leaves 12.0 kg.
        be.exec(u"insert into public.productos (id, id_negocio, id_categoria, nombre, descripcion, precio_base,"
                " unidad_medida, en_stock, controlar_stock) values ($1, $2, $3,"
                " 'Arrachera por kilo', 'Se vende a granel', 340, 'kg', 12.5, true)"_s,
                {id, ui_test::negocioDelProceso().id,
                 ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000203"_s)});
    }
    ~Carne() { BackendFixture::instance().exec(u"delete from public.productos where id = $1"_s, {id}); }
};

// The cashier's own register, open for the road and closed again after it
// when the road opened it.
struct CajaAbierta {
    // Stands for a real row only when propia is true; otherwise nothing was inserted under this
    // id.
    QString corte = BackendFixture::newUuid();
    // Tells the destructor whether the register is this object's to close. It stays false when one
    // was already open.
    bool propia = false;
    CajaAbierta() {
        auto& be = BackendFixture::instance();
        // Counts open registers of this cashier in this business only; one opened by another user
        // does not count.
        const int abiertas = be.queryOne(u"select count(*)::int as n from cortes_caja where id_negocio = $1::uuid "
                                         "and id_usuario = $2 and estado = 'abierta'"_s,
                                         {ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero})
                                 .value(u"n"_s)
                                 .toInt();
        // An open register is used as it is. Returning before propia is set also keeps the
        // destructor from closing it.
        if (abiertas > 0) return;
        propia = true;
        be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
                {corte, ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero});
    }
    ~CajaAbierta() {
        // The row is updated rather than deleted, so a closed register remains in the table after
        // the run, and the next run finds none open and makes its own.
        if (propia)
            BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                            "where id_corte = $1::uuid"_s, {corte});
    }
};

double stockDe(const QString& id) {
    return BackendFixture::instance()
        .queryOne(u"select en_stock::float8 as s from productos where id = $1::uuid"_s, {id})
        .value(u"s"_s)
        .toDouble();
}

// Walks from the app's gate through the onboarding guard to the AuthGuard. It gives nullptr while
// any link is not there yet or is of another type, so entrar() can poll it while the app starts.
AuthGuard* guardOf(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// The screen with every visible dialog drawn over it.
QString captura(QWidget* root, const QString& nombre) {
    // Runs the event loop for a moment so that pending layout and painting are done before the
    // picture is taken.
    pump(150ms);
    // A rail still growing or shrinking after the pointer came or left is let finish.
    for (TabletRail* rail : root->findChildren<TabletRail*>())
        if (rail->isVisible())
            waitUntil([rail] { return rail->width() == TabletRail::kCollapsed || rail->width() == TabletRail::kExpanded; },
                      2s);
    // Dialogs are collected apart from the root and handed over with it, so that they are drawn
    // into the same picture. Hidden ones still listed by the navigator are left out.
    QList<QWidget*> dialogos;
    for (QDialog* d : Navigator::navigatorKey()->openDialogs())
        if (d->isVisible()) dialogos.append(d);
    return ui_test::screenshotWithDialogs(root, dialogos, nombre);
}

// Looks in the open sheets first and then in the dialogs, so one lookup serves both layouts. Only
// a visible view counts, which lets callers wait for nullptr as the sign that it has closed, even
// if the widget has not been deleted yet.
ModificadoresView* configuradorAbierto() {
    Navigator* nav = Navigator::navigatorKey();
    for (BottomSheet* s : nav->openSheets())
        if (auto* v = s->findChild<ModificadoresView*>(); v && v->isVisible()) return v;
    for (QDialog* d : nav->openDialogs())
        if (auto* v = d->findChild<ModificadoresView*>(); v && v->isVisible()) return v;
    return nullptr;
}

// The bulk dialog may sit inside the root's own widget tree or in a separate dialog, so both are
// searched. As above, nullptr means none is visible.
ModalGranel* granelAbierto(QWidget* root) {
    for (ModalGranel* m : root->findChildren<ModalGranel*>())
        if (m->isVisible()) return m;
    for (QDialog* d : Navigator::navigatorKey()->openDialogs())
        if (auto* m = d->findChild<ModalGranel*>(); m && m->isVisible()) return m;
    return nullptr;
}

// One device, signed in by the cashier with her PIN, home shown.
class PosRoad : public ::testing::Test {
protected:
    // The order matters: the theme and locale are set before any widget is built, the rows and the
    // open register exist before the app loads its data, and root comes last because it works with
    // the container and preferences that app owns.
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        torta = std::make_unique<Torta>();
        carne = std::make_unique<Carne>();
        caja = std::make_unique<CajaAbierta>();
        app = std::make_unique<ui_test::LiveApp>();
        root = std::make_unique<CobaluMerkandoApp>(app->container(), app->prefs());
    }
    // Takes things down in the reverse order of SetUp(): the widgets go before the container they
    // use, and the rows are deleted only after the app is gone. The check on app covers a set-up
    // that stopped before creating it.
    void TearDown() override {
        if (app) app->container().get<CartProvider>().clear();
        FloatingMessages::hideAll();
        root.reset();
        app.reset();
        caja.reset();
        carne.reset();
        torta.reset();
    }

    // The PIN screen at `size`, the cashier's six digits, then home.
    void entrar(QSize size) {
        // An ASSERT that fails in this helper returns from the helper only, not from the test.
        // That is why the tests ask HasFatalFailure() after calling it; without that they would go
        // on with a null guard or an empty catalogue.
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        // The pointer rests over the products, as a cashier's does.
        QCursor::setPos(root->mapToGlobal(QPoint(size.width() / 2, size.height() / 2)));
        // The guard is not there as soon as the window is shown, so it is polled for before its
        // pointer is kept.
        ASSERT_TRUE(waitUntil([&] { return guardOf(*root) != nullptr; }));
        guard = guardOf(*root);
        app->signIn(ui_test::negocioDelProceso().cajero);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, 15s));
        auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
        // The digits go straight to the screen's handler and no confirming call follows; after the
        // sixth the test just waits for the guard to decide on home.
        for (int digit : {3, 3, 3, 3, 3, 3}) pin->onNumberPressed(digit);
        ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, 15s));
        auto& catalogo = app->container().get<CatalogoProvider>();
        const QString id = torta->producto;
        // A loaded status alone is not enough: both products must be in the list, and the torta
        // must already carry its one modifier group, because the configurator steps depend on it.
        ASSERT_TRUE(ui_test::waitForState(catalogo, [&](const CatalogoState& s) {
            if (s.status != CatalogoStatus::loaded) return false;
            // Both flags start again with each state examined, so the two products have to be
            // present in the same state and not one after the other.
            bool conTorta = false, conCarne = false;
            for (const Producto& p : s.productos) {
                if (p.id == id) conTorta = p.gruposPersonalizacion.size() == 1;
                if (p.id == carne->id) conCarne = true;
            }
            return conTorta && conCarne;
        }, 20s)) << "the catalogue has no torta or no meat";
        // revisarTicket() expects exactly two lines, so a ticket left from earlier would make it
        // fail.
        app->container().get<CartProvider>().clear();
    }

    // Types the search one key at a time and waits for the grid to show only `id`.
    void buscar(QLineEdit* field, ProductGrid* grid, const QString& texto, const QString& id) {
        field->setFocus();
        pump(20ms);  // the focus's own selection comes before the first key
        QTest::keyClicks(field, texto);
        // Checked without waiting: the provider must hold the full text as soon as the last key
        // has been handled. Only the grid is given time to follow.
        EXPECT_EQ(app->container().get<CatalogoProvider>().state().queryBusqueda, texto);
        // The comparison is with the ids the grid has painted, so each poll forces a repaint
        // first; otherwise an old painting could be compared over and over. Equality with a
        // one-element list fails both for an empty grid and for one that still shows other
        // products.
        ASSERT_TRUE(waitUntil([&] {
            grid->viewport()->repaint();
            return grid->paintedProductIds() == QStringList{id};
        })) << grid->paintedProductIds().join(u", "_s).toStdString();
    }

    // Clicks the middle of the card's rectangle, taken in the viewport's coordinates. An empty
    // rectangle means the grid has no card for this id, and stopping there avoids a click on some
    // unrelated spot.
    void tocar(ProductGrid* grid, const QString& id) {
        const QRect r = grid->revealCard(id);
        ASSERT_FALSE(r.isEmpty()) << id.toStdString();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    // In the open configurator: the whole torta with the telera bread, then Enter.
    void configurar(bool wide, const QString& captura390, const QString& captura1280) {
        // Assigned inside the polling condition, so when the wait succeeds it already points at
        // the view that was found.
        ModificadoresView* v = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (v = configuradorAbierto()) != nullptr; }));
        // The two checks together pin the layout: wide must give the desktop dialog and not the
        // sheet, narrow the sheet and not the dialog.
        EXPECT_EQ(qobject_cast<ModificadoresDialogDesktop*>(v) != nullptr, wide);
        EXPECT_EQ(qobject_cast<ModificadoresSheet*>(v) != nullptr, !wide);
        EXPECT_FALSE(v->state().esValido());  // the bread is required
        // Chips and option tiles are found by object name, a prefix followed by the row's id, so
        // the lookup does not depend on the labels shown.
        auto* entera = v->findChild<VarianteChip*>(u"variante_"_s + torta->entera);
        ASSERT_NE(entera, nullptr);
        QTest::mouseClick(entera, Qt::LeftButton);
        // Lets the variant's click take full effect before the option is looked up, so the tile
        // comes from the view as it stands after the change.
        pump(20ms);
        auto* telera = v->findChild<ModificadorOpcionTile*>(u"opcion_"_s + torta->telera);
        ASSERT_NE(telera, nullptr);
        QTest::mouseClick(telera, Qt::LeftButton);
        pump(20ms);
        ASSERT_TRUE(v->state().esValido());
        captura(root.get(), wide ? captura1280 : captura390);
        // The key goes to the focused widget when that lies inside the configurator, as a real key
        // press would. With no focus, or focus elsewhere, it goes to the view itself; that also
        // covers the view having the focus, since a widget is not its own ancestor.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && v->isAncestorOf(target) ? target : v, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return configuradorAbierto() == nullptr; }));
    }

    // In the open bulk dialog: "0.5" typed, then its confirm button.
    void pesar(const QString& nombre) {
        // Shared by both layouts; the tests differ only in the name of the picture.
        ModalGranel* m = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (m = granelAbierto(root.get())) != nullptr; }));
        m->field()->setFocus();
        QTest::keyClicks(m->field(), u"0.5"_s);
        // The field takes kilograms while base() is in grams, so 0.5 typed must give 500.
        EXPECT_DOUBLE_EQ(m->base(), 500);
        pump(200ms);
        captura(root.get(), nombre);
        ui_test::click(m->confirmar());
        // Confirming has to close the dialog. Waiting for that keeps the next step from acting on
        // the products while it is still up.
        ASSERT_TRUE(waitUntil([&] { return granelAbierto(root.get()) == nullptr; }));
    }

    // The ticket holds the torta (Entera + Telera) and 500 g of meat.
    void revisarTicket() {
        auto& cart = app->container().get<CartProvider>();
        ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 2; }));
        const QList<CartItem> lineas = app->container().get<CartProvider>().values();
        ASSERT_EQ(lineas.size(), 2);
        EXPECT_EQ(lineas[0].producto.id, torta->producto);
        ASSERT_TRUE(lineas[0].variante.has_value());
        EXPECT_EQ(lineas[0].variante->idVariante, torta->entera);
        ASSERT_EQ(lineas[0].opciones.size(), 1);
        EXPECT_EQ(lineas[0].opciones[0].id, torta->telera);
        // 95 for the Entera plus 6 for the Telera; the base price of 70 plays no part.
        EXPECT_DOUBLE_EQ(lineas[0].precioUnitario(), 101);
        EXPECT_EQ(lineas[1].producto.id, carne->id);
        // A weighed line keeps a quantity of 1 and holds the weight in a field of its own; half a
        // kilogram is not a quantity of 0.5.
        EXPECT_EQ(lineas[1].qty, 1);
        EXPECT_EQ(lineas[1].pesoGramos, std::optional<double>(500));
    }

    // Taps "Crear pedido" and checks what the back end keeps of it.
    void crearPedidoYRevisar(QAbstractButton* crear, const QString& capturaFinal) {
        // Everything to compare against is read before the click, because creating the order
        // empties the cart and takes the meat out of stock.
        auto& ventas = app->container().get<VentasProvider>();
        auto& cart = app->container().get<CartProvider>();
        // Remembers the last sale so that an earlier one is not taken for the new order. With no
        // sale yet the id is an empty string, and any real id differs from it.
        const QString antes = ventas.state().ultimaVenta ? ventas.state().ultimaVenta->idVenta : QString();
        const double stockAntes = stockDe(carne->id);
        // value(1) returns a default item when the line is missing instead of reading past the
        // end; the ticket has been checked before, so this is the meat.
        const double precioKilo = cart.values().value(1).precioUnitario();
        QTest::mouseClick(crear, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] {
            return ventas.state().ultimaVenta && ventas.state().ultimaVenta->idVenta != antes;
        }, 15s)) << ventas.state().error.value_or(QString()).toStdString();
        // A copy, because the waits below run the event loop and the provider's state may change
        // meanwhile.
        const Venta venta = *ventas.state().ultimaVenta;
        ASSERT_TRUE(waitUntil([&] { return cart.isEmpty(); }));
        EXPECT_TRUE(waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));

        auto& be = BackendFixture::instance();
        // Read with SQL of the test's own, so the checks rest on what was stored and not on what
        // the app believes it sent.
        const QJsonObject v = be.queryOne(
            u"select folio::text as folio, total::float8 as total, id_negocio::text as negocio, id_usuario,"
            " tipo_entrega, estado_venta from ventas "
            "where id_venta = $1::uuid"_s, {venta.idVenta});
        ASSERT_FALSE(v.isEmpty()) << "no order " << venta.idVenta.toStdString();
        EXPECT_EQ(v.value(u"folio"_s).toString(), venta.folio);
        // Needed beside the comparison above, which two empty folios would also pass.
        EXPECT_FALSE(venta.folio.isEmpty());
        EXPECT_FALSE(venta.folio.startsWith(u"OFF-"_s)) << venta.folio.toStdString();
        EXPECT_EQ(v.value(u"negocio"_s).toString(), ui_test::negocioDelProceso().id);
        EXPECT_EQ(v.value(u"id_usuario"_s).toString(), ui_test::negocioDelProceso().cajero);
        EXPECT_EQ(v.value(u"tipo_entrega"_s).toString(), u"local"_s);
        // Creating an order stores it as still to be paid; charging is a separate step.
        EXPECT_EQ(v.value(u"estado_venta"_s).toString(), u"pendiente_pago"_s);
        // The torta's 101 plus half the price of a kilogram: at 340 that is 101 + 170 = 271.
        EXPECT_NEAR(v.value(u"total"_s).toDouble(), 101 + precioKilo / 2, 0.01);

        // Sorted by orden, so row 0 is the torta and row 1 the meat, as on the ticket.
        const QJsonArray filas = be.query(
            u"select id_producto::text as producto, id_variante::text as variante, opciones::text as opciones,"
            " cantidad, precio_unitario::float8 as precio, subtotal::float8 as subtotal, peso_gramos"
            " from detalles_venta where id_venta = $1::uuid order by orden"_s, {venta.idVenta});
        // An ASSERT and not an EXPECT, since the rows are indexed right after it.
        ASSERT_EQ(filas.size(), 2);
        const QJsonObject t = filas[0].toObject();
        EXPECT_EQ(t.value(u"producto"_s).toString(), torta->producto);
        EXPECT_EQ(t.value(u"variante"_s).toString(), torta->entera);
        EXPECT_DOUBLE_EQ(t.value(u"cantidad"_s).toDouble(), 1);
        EXPECT_DOUBLE_EQ(t.value(u"precio"_s).toDouble(), 101);
        EXPECT_DOUBLE_EQ(t.value(u"subtotal"_s).toDouble(), 101);
        // The options are searched as plain text for both the name and the id, so the test does
        // not depend on how they are laid out.
        EXPECT_TRUE(t.value(u"opciones"_s).toString().contains(u"Telera"_s)) << t.value(u"opciones"_s).toString().toStdString();
        EXPECT_TRUE(t.value(u"opciones"_s).toString().contains(torta->telera));
        // A piece product must have a null weight, not 0. A key absent from the object would fail
        // too, as an undefined JSON value is not null.
        EXPECT_TRUE(t.value(u"peso_gramos"_s).isNull());
        const QJsonObject k = filas[1].toObject();
        EXPECT_EQ(k.value(u"producto"_s).toString(), carne->id);
        // The stored line follows the cart's rule: quantity 1, weight 500 g, unit price per
        // kilogram, and only the subtotal scaled by the weight, so 340 gives 170.
        EXPECT_DOUBLE_EQ(k.value(u"cantidad"_s).toDouble(), 1);
        EXPECT_DOUBLE_EQ(k.value(u"peso_gramos"_s).toDouble(), 500);
        EXPECT_NEAR(k.value(u"precio"_s).toDouble(), precioKilo, 0.005);
        EXPECT_NEAR(k.value(u"subtotal"_s).toDouble(), precioKilo / 2, 0.005);

        // Half a kilogram out of the stock, in the back end and in the catalogue shown.
        EXPECT_NEAR(stockDe(carne->id), stockAntes - 0.5, 1e-9);
        const auto& catalogo = app->container().get<CatalogoProvider>();
        for (const Producto& p : catalogo.productos())
            if (p.id == carne->id) {
                EXPECT_NEAR(p.enStock, stockAntes - 0.5, 1e-9);
            }
        // Messages still floating would otherwise cover part of the final picture.
        FloatingMessages::hideAll();
        captura(root.get(), capturaFinal);
    }

    // Declared in the order SetUp() creates them. Members are destroyed in reverse, so even
    // without TearDown() the widgets would go before the app and the app before the rows.
    std::unique_ptr<Torta> torta;
    std::unique_ptr<Carne> carne;
    std::unique_ptr<CajaAbierta> caja;
    std::unique_ptr<ui_test::LiveApp> app;
    std::unique_ptr<CobaluMerkandoApp> root;
    // Not owned: it points into root's widgets, is set by entrar() and must not be used once root
    // is gone.
    AuthGuard* guard = nullptr;
};

TEST_F(PosRoad, OnThePhoneTheCashierSearchesConfiguresWeighsAndCreatesTheOrder) {
    const QSize size(390, 844);
    entrar(size);
    if (HasFatalFailure()) return;
    PosPhonePage* pos = nullptr;
    // The page is looked up again on each poll and must also be visible; one that exists but is
    // not shown yet does not count.
    ASSERT_TRUE(waitUntil([&] { return (pos = root->findChild<PosPhonePage*>()) && pos->isVisible(); }, 15s));
    pump(50ms);
    captura(root.get(), u"pos_road_inicio_390"_s);
    // The grid and the field are fetched once and used for the whole road, through the search, the
    // configurator and the bulk dialog.
    ProductGrid* grid = pos->body()->grid();
    QLineEdit* field = pos->header()->searchBar()->field();

    buscar(field, grid, u"milanesa"_s, torta->producto);
    if (HasFatalFailure()) return;
    captura(root.get(), u"pos_road_busqueda_390"_s);
    tocar(grid, torta->producto);
    // Only the picture name of the layout in use is read, so the other is left empty.
    configurar(false, u"pos_road_configurador_390"_s, {});
    if (HasFatalFailure()) return;

    // Escape clears the search; the weighed product is on the full grid again.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    tocar(grid, carne->id);
    pesar(u"pos_road_granel_390"_s);
    if (HasFatalFailure()) return;
    revisarTicket();
    if (HasFatalFailure()) return;

    auto* bar = qobject_cast<CartBar*>(pos->body()->cartBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->shown(); }));
    // Gives the bar time to settle, so that the picture and the click on its centre meet it in its
    // final place.
    pump(600ms);
    FloatingMessages::hideAll();
    captura(root.get(), u"pos_road_barra_390"_s);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    Navigator* nav = Navigator::navigatorKey();
    CartSheet* sheet = nullptr;
    // Each open sheet is tried, because the ticket need not be the only one. The assignment in the
    // condition leaves the match in sheet.
    ASSERT_TRUE(waitUntil([&] {
        for (BottomSheet* s : nav->openSheets())
            if ((sheet = s->findChild<CartSheet*>())) return true;
        return false;
    }));
    pump(300ms);
    captura(root.get(), u"pos_road_ticket_390"_s);
    // Sought by its label within the ticket's footer only. If it is missing, the failure message
    // lists the texts that are there.
    QAbstractButton* crear = ui_test::findButton(sheet->footer(), u"Crear pedido"_s);
    ASSERT_NE(crear, nullptr) << ui_test::visibleTexts(sheet->footer()).join(u" | "_s).toStdString();
    crearPedidoYRevisar(crear, u"pos_road_enviado_390"_s);
    // The test never closes the ticket sheet itself; it has to go away as a result of the order.
    EXPECT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
}

// Follows the phone's steps with the same helpers, then goes on to a second ticket that is opened
// for charging but never charged, and ends at the PIN screen. The cart is a permanent panel here,
// so no bar or sheet has to be opened to reach it.
TEST_F(PosRoad, OnTheWideLayoutTheSameRoadThenTheChargeAndTheShiftHandover) {
    const QSize size(1280, 800);
    entrar(size);
    if (HasFatalFailure()) return;
    TabletLayout* layout = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (layout = root->findChild<TabletLayout*>()) && layout->isVisible(); }, 15s));
    pump(50ms);
    captura(root.get(), u"pos_road_inicio_1280"_s);
    ProductGrid* grid = layout->column()->grid();
    QLineEdit* field = layout->column()->searchBar()->field();
    TabletCartPanel* panel = layout->cartPanel();

    buscar(field, grid, u"milanesa"_s, torta->producto);
    if (HasFatalFailure()) return;
    captura(root.get(), u"pos_road_busqueda_1280"_s);
    tocar(grid, torta->producto);
    configurar(true, {}, u"pos_road_configurador_1280"_s);
    if (HasFatalFailure()) return;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    tocar(grid, carne->id);
    pesar(u"pos_road_granel_1280"_s);
    if (HasFatalFailure()) return;
    revisarTicket();
    if (HasFatalFailure()) return;
    // The panel draws its own rows from the cart, so the two lines being in the provider does not
    // yet mean they are on screen.
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 2; }));
    pump(250ms);
    captura(root.get(), u"pos_road_ticket_1280"_s);

    QAbstractButton* crear = ui_test::findButton(panel->footer(), u"Crear pedido"_s);
    ASSERT_NE(crear, nullptr) << ui_test::visibleTexts(panel->footer()).join(u" | "_s).toStdString();
    crearPedidoYRevisar(crear, u"pos_road_enviado_1280"_s);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(panel->showsEmptyState());

    // A second ticket goes to the charge dialog as a draft.
    auto& cart = app->container().get<CartProvider>();
    tocar(grid, productoRefresco());
    ASSERT_TRUE(waitUntil([] { return configuradorAbierto() != nullptr; }));
    // A product with nothing to choose still opens the configurator, but it is valid from the
    // start, so Enter alone puts it on the ticket.
    QTest::keyClick(configuradorAbierto(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 1; }));
    tocar(grid, carne->id);
    pesar(u"pos_road_granel_segundo_1280"_s);
    if (HasFatalFailure()) return;
    // The cart, the panel's rows and the footer's button may catch up at different moments. The
    // button is fetched only after all three are ready, so the pointer belongs to the finished
    // footer.
    ASSERT_TRUE(waitUntil([&] { return cart.values().size() == 2 && panel->rows().size() == 2 && panel->footer()->primary() != nullptr; }));
    // Taken before the charge opens and compared with both the draft's total and the amount the
    // dialog asks for.
    const double total = cart.total();
    PrimaryCtaButton* cobrar = panel->footer()->primary();
    // Only the start of the label is compared, so whatever follows the word is not checked here.
    ASSERT_TRUE(cobrar->text().startsWith(u"Cobrar"_s)) << cobrar->text().toStdString();
    QTest::mouseClick(cobrar, Qt::LeftButton);
    CobroDialog* cobro = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cobro = ui_test::visibleTopLevel<CobroDialog>()) != nullptr; }, 15s));
    // A reference into the dialog's state, valid only while the dialog lives; it is not used after
    // the close below.
    const AperturaCobro& apertura = cobro->state().apertura();
    // The charge starts without a stored sale. It carries a draft instead, built from the cart
    // with its lines in the same order and the weight still in grams.
    EXPECT_FALSE(apertura.venta.has_value());
    ASSERT_TRUE(apertura.draft.has_value());
    EXPECT_NEAR(apertura.draft->total, total, 0.005);
    ASSERT_EQ(apertura.draft->detalles.size(), 2);
    EXPECT_EQ(apertura.draft->detalles[0].idProducto, productoRefresco());
    EXPECT_EQ(apertura.draft->detalles[1].idProducto, carne->id);
    EXPECT_EQ(apertura.draft->detalles[1].pesoGramos, std::optional<double>(500));
    EXPECT_NEAR(cobro->state().totalBase(), total, 0.005);
    captura(root.get(), u"pos_road_cobro_1280"_s);
    auto* cerrar = cobro->findChild<QPushButton*>(u"cerrarCobro"_s);
    ASSERT_NE(cerrar, nullptr);
    ui_test::click(cerrar);
    ASSERT_TRUE(waitUntil([] { return ui_test::visibleTopLevel<CobroDialog>() == nullptr; }));
    EXPECT_EQ(cart.values().size(), 2);  // nothing was charged
    cart.clear();

    // "Relevo de Turno" from the rail's account sheet: back to the PIN.
    auto* usuario = layout->rail()->findChild<QPushButton*>(u"railUserRow"_s);
    ASSERT_NE(usuario, nullptr);
    ui_test::click(usuario);
    BottomSheet* cuenta = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto sheets = Navigator::navigatorKey()->openSheets();
        // The sheet opened last is the one the click brought up. The empty case is handled first
        // because last() must not be called on an empty list.
        cuenta = sheets.isEmpty() ? nullptr : sheets.last();
        return cuenta != nullptr;
    }));
    pump(300ms);
    captura(root.get(), u"pos_road_cuenta_1280"_s);
    QPushButton* relevo = nullptr;
    // The label may be the button's text or only its accessible name, so both are tried. The loop
    // does not stop at a match; if several fit, the last one is used.
    for (auto* b : cuenta->findChildren<QPushButton*>())
        if (b->accessibleName() == u"Relevo de Turno (Cambiar Empleado)" ||
            b->text() == u"Relevo de Turno (Cambiar Empleado)")
            relevo = b;
    ASSERT_NE(relevo, nullptr);
    ui_test::click(relevo);
    // The guard is still the object kept by entrar(): the handover changes the screen it shows,
    // not the guard itself. The next check makes sure its decision agrees with the widget on
    // display.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, 15s));
    EXPECT_EQ(guard->decision().screen, GuardScreen::pinLogin);
    pump(200ms);
    captura(root.get(), u"pos_road_relevo_1280"_s);
}

}  // namespace
