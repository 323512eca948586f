/*
 * Keeps one page on screen, chosen by HomeLayoutRules from the shell snapshot and the current
 * width, and swaps it when that choice changes. Source changes and resizes both lead to render,
 * which replaces the page and its drawer and then lets renderTour place the tour overlay on top. A
 * separate path listens to the inbox, compares it with the ids in pedidosVistos_ and announces a
 * new order. The tour flag tour_ is raised from a stored preference per business and lowered once
 * the tour is completed. Coroutines and queued calls guard the screen with a QPointer.
 */
#include "presentation/screens/home/home_screen.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/di/app_container.h"
#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/home/aviso_nuevo_pedido.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/kds/kds_screen.h"
#include "presentation/screens/pos/pos_tour_overlay.h"
#include "presentation/screens/pos/pos_phone_page.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/icon_btn.h"

namespace {

QWidget* waitingPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("homeWaiting"));
    page->setProperty("page", true);
    page->setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(page);
    col->addStretch();
    auto* bar = new QProgressBar(page);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setFixedWidth(160);
    col->addWidget(bar, 0, Qt::AlignCenter);
    col->addStretch();
    return page;
}

}  // namespace

HomeScreen::HomeScreen(ShellSources& sources, QWidget* parent) : QWidget(parent), sources_(sources) {
    setObjectName(QStringLiteral("HomeScreen"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // render is connected before the tour check and is also called first below, so the layout is
    // settled by the time the tour is looked at.
    connect(&sources_, &ShellSources::changed, this, &HomeScreen::render);
    connect(&sources_, &ShellSources::changed, this, &HomeScreen::programarComprobacionTour);
    if (AppContainer* c = ShellRoutes::container()) {
        NotificationsProvider& bandeja = c->get<NotificationsProvider>();
        connect(&bandeja, &NotificationsProvider::changed, this, &HomeScreen::onInbox);
        // Orders already in the inbox are seen: the next new one is announced.
        for (const Venta& v : bandeja.pedidosEntrantes()) pedidosVistos_ << v.idVenta;
    }
    render();
    programarComprobacionTour();
}

// The comparison has to happen before pedidosVistos_ is replaced, otherwise no order would count
// as new. The list is replaced even while the screen is hidden, so orders that arrive then are
// marked seen and are not announced later.
void HomeScreen::onInbox() {
    AppContainer* c = ShellRoutes::container();
    const QList<Venta> actuales = c ? c->get<NotificationsProvider>().pedidosEntrantes() : QList<Venta>{};
    const std::optional<Venta> nuevo = isVisible() ? AvisoNuevoPedido::aAnunciar(pedidosVistos_, actuales) : std::nullopt;
    pedidosVistos_.clear();
    for (const Venta& v : actuales) pedidosVistos_ << v.idVenta;
    if (nuevo) (void)anunciar(*nuevo);
}

// Takes the order by value because the coroutine can suspend on the query after onInbox and its
// local copy are gone. The name written on the order wins; the customer table is asked only when
// that is missing or empty and there is both a customer id and a client.
QCoro::Task<> HomeScreen::anunciar(Venta venta) {
    QPointer<HomeScreen> self(this);
    std::optional<QString> nombre = venta.nombreClienteMostrador;
    backendkit::BackendClient* client = SessionRoutes::session().client;
    if ((!nombre || nombre->isEmpty()) && venta.idCliente && client) {
        try {
            const std::optional<QJsonObject> fila = co_await client->from(QStringLiteral("clientes"))
                                                         .select(QStringLiteral("nombre_completo"))
                                                         .eq(QStringLiteral("id"), *venta.idCliente)
                                                         .limit(1)
                                                         .maybeSingle();
            // A missing row or a null name leaves nombre as it was, so the generic label below
            // takes over. A failed query is only logged and ends the same way: the notice still
            // appears.
            if (fila && fila->value(QStringLiteral("nombre_completo")).isString())
                nombre = fila->value(QStringLiteral("nombre_completo")).toString();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("Error fetching client name: ") + QString::fromUtf8(e.what());
        }
    }
    // Checked again because the screen may have been destroyed or hidden during the query; the
    // notice is then dropped.
    if (!self || !self->isVisible()) co_return;
    AvisoNuevoPedido::mostrar(this, venta, nombre && !nombre->isEmpty() ? *nombre : QStringLiteral("Cliente B2C"),
                              [] { ShellRoutes::showSheet(QStringLiteral("NotificationsSheet")); });
}

// Width feeds the layout choice, and the tour overlay sits outside any layout, so both need a pass
// after each resize.
void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    render();
}

// Safe to call as often as needed: the page is rebuilt only when the chosen layout differs from
// the one shown. hasShown_ forces the first build, since shown_ means nothing before it.
void HomeScreen::render() {
    const ShellSnapshot& s = sources_.snapshot();
    HomeLayoutInput in;
    in.registerKnown = s.guard.registerStatus == AuthGuardInput::Register::known;
    in.actingRole = s.actingRole;
    in.cortePropio = s.cortePropio;
    in.hayCajaAbierta = s.guard.hayCajaAbierta;
    in.width = width();
    const HomeLayout next = HomeLayoutRules::choose(in);
    // Keeping the same page preserves whatever the user has in progress there, for example while a
    // window is dragged wider within one layout. The tour is still refreshed, because its flag or
    // the size may have changed.
    if (hasShown_ && next == shown_ && body_) {
        renderTour();
        return;
    }
    hasShown_ = true;
    shown_ = next;
    if (body_) {
        layout_->removeWidget(body_);
        // Hidden at once but deleted later: this may be running inside a signal that began in the
        // old page, which must survive until control returns to the event loop.
        body_->hide();
        body_->deleteLater();
    }
    // Must precede the switch, where the kds and phone builders may set a new drawer_. For the
    // other layouts it stays null, and openDrawer then does nothing.
    if (drawer_) {
        drawer_->close();
        drawer_->deleteLater();
        drawer_.clear();
    }
    switch (next) {
    case HomeLayout::waiting: body_ = waitingPage(this); break;
    case HomeLayout::aperturaCaja: body_ = ShellRoutes::create(QStringLiteral("AperturaCajaScreen"), this); break;
    case HomeLayout::tablet: body_ = buildTablet(); break;
    case HomeLayout::kds: body_ = buildKds(); break;
    case HomeLayout::phone: body_ = buildPhone(); break;
    }
    layout_->addWidget(body_);
    body_->show();
    renderTour();
}

// One key per business, so finishing the tour in one does not silence it in another: id n1 gives
// tour_completado_n1.
QString HomeScreen::tourPreference(const QString& idNegocio) { return QStringLiteral("tour_completado_") + idNegocio; }

// The profile's own business (a branch switch rewrites it), not the active one.
QString HomeScreen::idNegocioPerfil() const {
    AppContainer* c = ShellRoutes::container();
    if (!c) return {};
    const std::optional<UserProfile>& p = c->get<ProfileProvider>().profile();
    return p && p->idNegocio ? *p->idNegocio : QString();
}

// The call is queued, so it runs after the other handlers of the same signal, render among them.
void HomeScreen::programarComprobacionTour() {
    // After the rebuild this change causes has been drawn.
    QPointer<HomeScreen> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->comprobarTour();
    }, Qt::QueuedConnection);
}

// Raises the flag at most once until the tour is completed. A missing business id or preference
// store is no final answer: the method just returns, and the next source change tries again. A
// preference that was never written counts as not completed.
void HomeScreen::comprobarTour() {
    if (tour_) return;
    const QString id = idNegocioPerfil();
    DevicePreferences* prefs = SessionRoutes::session().prefs;
    if (id.isEmpty() || !prefs) return;
    if (prefs->getBool(tourPreference(id)).value_or(false)) return;
    tour_ = true;
    renderTour();
}

// Makes the overlay match two conditions: the tour is pending and the page is tablet, phone or
// kds. On other pages the overlay is removed but tour_ stays set, so the tour comes back when a
// suitable page does.
void HomeScreen::renderTour() {
    const bool sobrePos = shown_ == HomeLayout::tablet || shown_ == HomeLayout::phone || shown_ == HomeLayout::kds;
    const bool mostrar = tour_ && sobrePos;
    if (!mostrar) {
        if (tourOverlay_) {
            tourOverlay_->hide();
            tourOverlay_->deleteLater();
            tourOverlay_ = nullptr;
        }
        return;
    }
    if (!tourOverlay_) {
        QPointer<HomeScreen> self(this);
        tourOverlay_ = new PosTourOverlay([self] {
            if (self) (void)self->completarTour();
        }, this);
        tourOverlay_->show();
        tourOverlay_->setFocus();
    }
    // Done on every pass, not only on creation: a resize needs the new rectangle, and a freshly
    // built page would otherwise cover the overlay.
    tourOverlay_->setGeometry(rect());
    tourOverlay_->raise();
}

// The preference is written before tour_ is lowered. While the write is pending, comprobarTour
// still returns at its first test; lowering the flag earlier would let a source change read the
// old value and start the tour again. A failed write is logged and the tour closes all the same.
QCoro::Task<> HomeScreen::completarTour() {
    QPointer<HomeScreen> self(this);
    const QString id = idNegocioPerfil();
    DevicePreferences* prefs = SessionRoutes::session().prefs;
    if (!id.isEmpty() && prefs) {
        const QString clave = tourPreference(id);
        try {
            co_await prefs->setBool(clave, true);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[HomeScreen] no se guardó el tour:" << e.what();
        }
    }
    if (!self) co_return;
    tour_ = false;
    renderTour();
}

QWidget* HomeScreen::buildTablet() {
    // Without holders (shell tests) an empty page stands in.
    AppContainer* c = ShellRoutes::container();
    if (!c) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("homeTablet"));
        page->setProperty("page", true);
        page->setAttribute(Qt::WA_StyledBackground);
        return page;
    }
    auto* layout = new TabletLayout(*c, sources_, SessionRoutes::session().prefs, {}, {}, this);
    // The actions need the layout to exist first, so they are created after it and handed over by
    // setAcciones. Parented to the layout, they are destroyed with it when render swaps the page.
    auto* acciones = new AccionesVentaPos(*c, VariantePos::amplia, layout, {}, layout);
    layout->setAcciones(acciones->botones<TabletLayout::Acciones>());
    return layout;
}

QWidget* HomeScreen::buildKds() {
    AppContainer* c = ShellRoutes::container();
    if (!c) return ShellRoutes::create(QStringLiteral("KdsScreen"), this);
    // A cook's home: the kitchen display with the drawer and no way back.
    auto* kds = new KdsScreen(*c, true, this);
    connect(kds, &KdsScreen::abrirMenu, this, &HomeScreen::openDrawer);
    buildDrawer();
    return kds;
}

// Overwrites drawer_ without releasing an earlier one; render has already done that before any
// builder runs.
void HomeScreen::buildDrawer() { drawer_ = new CobaluDrawerOverlay(sources_, this); }

QWidget* HomeScreen::buildPhone() {
    QWidget* page = nullptr;
    if (AppContainer* c = ShellRoutes::container()) {
        // The callback goes through openDrawer, which reads drawer_ when invoked, so it does not
        // matter that the drawer is built only after the page.
        page = new PosPhonePage(*c, &sources_, [this] { openDrawer(); }, this);
    } else {
        // Without holders (shell tests): the drawer over an empty page.
        page = new QWidget(this);
        page->setProperty("page", true);
        page->setAttribute(Qt::WA_StyledBackground);
        auto* col = new QVBoxLayout(page);
        auto* menu = new IconBtn(AppIcons::menu(), QStringLiteral("Menú"), 44, page);
        menu->setObjectName(QStringLiteral("homeMenuButton"));
        col->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignTop);
        connect(menu, &IconBtn::clicked, this, &HomeScreen::openDrawer);
    }
    page->setObjectName(QStringLiteral("homePhone"));
    buildDrawer();
    return page;
}

// Null on layouts without a drawer, so callers must check; the open, close and state methods below
// accept that case themselves.
CobaluDrawer* HomeScreen::drawer() const { return drawer_ ? drawer_->drawer() : nullptr; }

void HomeScreen::openDrawer() {
    if (drawer_) drawer_->open();
}

void HomeScreen::closeDrawer() {
    if (drawer_) drawer_->close();
}

bool HomeScreen::drawerOpen() const { return drawer_ && drawer_->isOpen(); }
