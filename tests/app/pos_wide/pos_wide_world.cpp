/*
 * Sets up and tears down the signed-in world that the tests of the wide layout run in. The
 * constructor builds the holders, signs in, waits for profile, catalogue and business, empties
 * cart and filters, and then attaches a 1280 by 800 window to the global navigator. Tests put a
 * layout on that navigator and tap products through it. Navigator, routes and floating messages
 * are shared by the whole process, so the destructor detaches each before the window goes.
 */
#include "pos_wide_world.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/floating_messages.h"

namespace pos_wide {

World::World(const QString& uid) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Built before the sign-in, so that they follow it.
    auto& perfil = app.container().get<ProfileProvider>();
    app.container().get<ActiveEmpleadoProvider>();
    cart();
    catalogo();
    sources_ = std::make_unique<ShellSources>();
    binder_ = std::make_unique<ShellBinder>(app.container(), *sources_);
    app.signIn(uid);
    // The result of each wait is dropped: after 20 seconds without an answer the constructor
    // carries on, and it is the test's own checks that fail.
    testing_support::waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20));
    testing_support::waitUntil([&] { return catalogo().status() == CatalogoStatus::loaded && !catalogo().productos().isEmpty(); },
                               std::chrono::seconds(20));
    auto& negocio = app.container().get<NegocioProvider>();
    testing_support::waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
    // Runs after the waits, so that a test starts with no lines, search text or filter, whatever
    // the sign-in brought.
    cart().clear();
    catalogo().clearQueryBusqueda();
    catalogo().setFiltroPOS(std::nullopt);
    ShellRoutes::setContainer(&app.container());
    view_ = std::make_unique<NavigatorView>();
    Navigator::navigatorKey()->attach(view_.get());
    FloatingMessages::setHost(view_.get());
    view_->resize(1280, 800);
    view_->show();
    QApplication::setActiveWindow(view_.get());
}

World::~World() {
    cart().clear();
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    Navigator::navigatorKey()->popToFirst();
    // The layout was built on a reference to the sources, so it leaves the navigator, and pending
    // events get their turn, before the window, binder and sources are released below.
    Navigator::navigatorKey()->replaceAll(new QWidget);
    testing_support::pump(std::chrono::milliseconds(20));
    Navigator::navigatorKey()->attach(nullptr);
    ShellRoutes::setContainer(nullptr);
    view_.reset();
    // The binder was built on a reference to the sources, so it goes first.
    binder_.reset();
    sources_.reset();
    app.signOut();
}

CartProvider& World::cart() { return app.container().get<CartProvider>(); }
CatalogoProvider& World::catalogo() { return app.container().get<CatalogoProvider>(); }

TabletLayout* World::layout(TabletLayout::Acciones acciones) {
    // World keeps no pointer to the layout. A second call replaces the first layout, and pointers
    // a test holds to the old one or its parts should not be used after that.
    auto* l = new TabletLayout(app.container(), *sources_, &app.prefs(), std::move(acciones));
    Navigator::navigatorKey()->replaceAll(l);
    testing_support::pump(std::chrono::milliseconds(50));
    return l;
}

bool World::tapCard(TabletLayout* layout, const QString& idProducto) {
    ProductGrid* grid = layout->column()->grid();
    const QRect r = grid->revealCard(idProducto);
    // An empty rectangle means there is no card to hit; returning here avoids a click at a
    // meaningless point.
    if (r.isEmpty()) return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    testing_support::pump(std::chrono::milliseconds(20));
    // A product sold by the piece opens the configurator: Enter takes it as it is.
    if (QDialog* d = Navigator::navigatorKey()->openDialogs().value(0)) {
        QTest::keyClick(d, Qt::Key_Return);
        testing_support::pump(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace pos_wide
