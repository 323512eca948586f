/*
 * Signs a device in around the container's own cart, gives it a window whose navigator hosts the
 * sheets, and builds products for the cases. The constructor creates the providers, signs in,
 * waits for the profile and the business, and then builds the widgets. The destructor detaches the
 * window from the navigator and the messages before it signs out. Between tests, reset() closes
 * the sheets first and empties the cart after. The functions at the end return plain values and
 * leave the World untouched.
 */
#include "cart_phone_world.h"

#include <QtCore/QUuid>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/widgets/floating_messages.h"

namespace cart_phone {

World::World(const QString& uid) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Built before the sign-in, so that they follow it.
    auto& perfil = app.container().get<ProfileProvider>();
    cart();
    app.container().get<ActiveEmpleadoProvider>();
    app.signIn(uid);
    testing_support::waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20));
    // The cart's fees follow the business once it loads.
    auto& negocio = app.container().get<NegocioProvider>();
    testing_support::waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
    cart();
    QCoreApplication::processEvents();
    window_ = std::make_unique<QWidget>();
    auto* col = new QVBoxLayout(window_.get());
    col->setContentsMargins(0, 0, 0, 0);
    view_ = new NavigatorView(window_.get());
    col->addWidget(view_);
    Navigator::navigatorKey()->attach(view_);
    // A plain page at the bottom of the stack, so that popToFirst has something to go back to once
    // the sheets are closed.
    auto* page = new QWidget;
    page->setProperty("page", true);
    page->setAttribute(Qt::WA_StyledBackground);
    Navigator::navigatorKey()->replaceAll(page);
    FloatingMessages::setHost(window_.get());
    window_->resize(390, 844);
    window_->show();
}

// The navigator and the messages outlive this object and must let go of the window first. The
// members then go in reverse order: window_ is destroyed before app, so the widgets die while the
// container still exists.
World::~World() {
    Navigator::navigatorKey()->popToFirst();
    Navigator::navigatorKey()->attach(nullptr);
    FloatingMessages::hideAll();
    FloatingMessages::setHost(nullptr);
    app.signOut();
}

CartProvider& World::cart() { return app.container().get<CartProvider>(); }

// The context holds plain pointers into the container, so it is valid only as long as this World
// lives.
CartContext World::ctx() {
    CartContext c;
    c.cart = &cart();
    c.empleados = &app.container().get<ActiveEmpleadoProvider>();
    c.perfil = &app.container().get<ProfileProvider>();
    c.precios = &app.container().get<PreciosProgramadosProvider>();
    c.prefs = &app.prefs();
    return c;
}

void World::reset() {
    // The sheets go before the cart changes: their sections may point into the ended test.
    Navigator::navigatorKey()->popToFirst();
    QCoreApplication::processEvents();
    // processEvents alone may leave deleteLater requests waiting for an outer event loop; sending
    // them by type destroys the closed sheets here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    cart().clear();
    FloatingMessages::hideAll();
}

Producto pieza(const QString& id, const QString& nombre, double precio) {
    Producto p;
    p.id = id;
    p.idNegocio = ui_test::kDemoNegocio;
    p.nombre = nombre;
    p.precioBase = precio;
    return p;
}

// With "kg" as the unit the price is per kilogram: 1500 g at 200 make 300.
Producto granel(const QString& id, const QString& nombre, double precioKilo) {
    Producto p = pieza(id, nombre, precioKilo);
    p.unidadMedida = QStringLiteral("kg");
    return p;
}

Producto conStock(const QString& id, const QString& nombre) {
    Producto p = pieza(id, nombre, 30);
    p.controlarStock = true;
    ProductoVariante chica;
    chica.idVariante = id + QStringLiteral("-ch");
    chica.idProducto = id;
    chica.nombre = QStringLiteral("Chica");
    chica.precio = 30;
    chica.stock = 3;
    // Copied from the small one, so the product id stays shared; each field that differs has to be
    // set again below.
    ProductoVariante grande = chica;
    grande.idVariante = id + QStringLiteral("-gr");
    grande.nombre = QStringLiteral("Grande");
    grande.precio = 45;
    grande.stock = 5;
    p.variantes = {chica, grande};
    return p;
}

// The id is new at each call, so two options of the same name stay distinct, while the group is
// the same for both.
OpcionPersonalizacion opcion(const QString& nombre, double extra) {
    OpcionPersonalizacion o;
    o.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    o.idGrupo = QStringLiteral("g1");
    o.nombre = nombre;
    o.precioAdicional = extra;
    return o;
}

// Gives an empty string for an empty cart.
QString lastId(const CartProvider& cart) { return cart.values().isEmpty() ? QString() : cart.values().last().id; }

}  // namespace cart_phone
