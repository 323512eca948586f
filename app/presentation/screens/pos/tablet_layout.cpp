/*
 * Assembles the wide point of sale and keeps it in step with its providers. State sits in a few
 * fields: shell mode, side panel, rail selection, pin and content page. Methods change those
 * fields and then call renderRail and renderShell, which push them into widgets built once in the
 * constructor. Rail taps enter through onRailSelect, which switches the shell, puts a page on the
 * content stack or opens something over the whole layout. Widths flow from the shell's resize to
 * the right panel, and from the grid's own resize to its cards.
 */
#include "presentation/screens/pos/tablet_layout.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/di/app_container.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/notificaciones/notifications_panel.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/cart_secciones.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/pos/seleccion_mesa_pos.h"
#include "presentation/screens/pos/lineas_pedido_abierto.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/product_grid_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/tablet/kds/tablet_kds_board.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/semaforo_demanda_widget.h"

namespace {

// Rail keys that show a screen on the content stack, by route.
const QHash<QString, QString>& contentRoutes() {
    // Built on the first call and shared afterwards. A key listed here is handled by one generic
    // branch of onRailSelect, before the branches that test a role, so an entry that depends on
    // the role needs its own branch there instead.
    static const QHash<QString, QString> map{
        {QStringLiteral("orders"), QStringLiteral("PedidosScreen")},
        {QStringLiteral("catalog"), QStringLiteral("CatalogoListaScreen")},
        {QStringLiteral("precios_programados"), QStringLiteral("PreciosProgramadosScreen")},
        {QStringLiteral("reports"), QStringLiteral("ReportesScreen")},
        {QStringLiteral("deuda_cobalu"), QStringLiteral("DeudaCobaluScreen")},
        {QStringLiteral("schedules"), QStringLiteral("HorariosScreen")},
        {QStringLiteral("staff"), QStringLiteral("EmpleadosScreen")},
        {QStringLiteral("marketing"), QStringLiteral("MarketingScreen")},
        {QStringLiteral("visibilidad_b2c"), QStringLiteral("VisibilidadB2cScreen")},
        {QStringLiteral("settings"), QStringLiteral("AjustesScreen")},
        {QStringLiteral("repartidores_estatus"), QStringLiteral("EstatusRepartidoresScreen")},
        {QStringLiteral("mandados"), QStringLiteral("FormularioMandadoScreen")},
        {QStringLiteral("flotilla_finanzas"), QStringLiteral("FlotillaFinanzasScreen")},
    };
    return map;
}

// No role counts as not an administrator.
bool esAdmin(std::optional<UserRole> r) { return r && r->esAdministrador(); }

}  // namespace

TabletLayout::TabletLayout(AppContainer& container, ShellSources& sources, DevicePreferences* prefs, Acciones acciones,
                           Secciones secciones, QWidget* parent)
    : QWidget(parent), container_(container), sources_(sources), prefs_(prefs) {
    setObjectName(QStringLiteral("TabletLayout"));
    setProperty("page", true);
    // A plain QWidget subclass doesn't paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    // A cook starts on the kitchen board.
    if (const auto r = actingRole(); r && *r == UserRole::cocinero) {
        // Both fields are set because the rail marks railSelection_ while renderShell reads
        // shellMode_. The role is looked at once here; a later change of employee doesn't switch
        // the board by itself.
        shellMode_ = QStringLiteral("kds");
        railSelection_ = QStringLiteral("kds");
    }
    if (prefs_) pinned_ = prefs_->getBool(QString::fromLatin1(kPrefPinned)).value_or(false);
    // A content page's own back action returns to the point of sale, as the
    // rail's "Punto de Venta" tile does.
    connect(Navigator::navigatorKey(), &Navigator::pageCloseRequested, this, [this](QWidget* page) {
        // The signal may concern a page that isn't on this stack, so the request counts only for
        // the content page itself or a widget inside it.
        if (content_ && page && (page == content_ || content_->isAncestorOf(page))) popContent();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    TabletRail::Callbacks rc;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without a
    // holder, so the tap doesn't wait for dialogs or sheets.
    rc.onSelect = [this](const QString& key) { onRailSelect(key); };
    rc.openPerfil = [this] { openPerfil(); };
    rc.setPinned = [this](bool p) { setPinned(p); };
    rc.cargarPropinas = [this](const QString& idNegocio, const QString& idUsuario) {
        container_.get<CortesCajaProvider>().cargarDeudaPropinaSesion(idNegocio, idUsuario);
    };
    rc.abrirHistorialPropinas = [this] {
        const auto& p = container_.get<ProfileProvider>().profile();
        const ShellSnapshot& s = sources_.snapshot();
        ShellRoutes::mostrarHistorialPropinas(this, p && p->idNegocio ? *p->idNegocio : QString(), s.actingId,
                                              s.actingName.isEmpty() ? QStringLiteral("Empleado") : s.actingName,
                                              s.deudaPropina);
    };
    rc.refrescarResumen = [this] {
        if (sources_.actions.refreshDashboard) sources_.actions.refreshDashboard();
        const std::optional<UserProfile>& p = container_.get<ProfileProvider>().profile();
        // The dashboard refresh above needs no business, but the catalogue reload does: without a
        // profile or with an empty id it stops here.
        if (!p || !p->idNegocio || p->idNegocio->isEmpty()) return;
        recargarCatalogo(*p->idNegocio);
    };
    rc.semaforo = [this](QWidget* parent) -> QWidget* {
        return new SemaforoDemandaWidget(container_.get<NegocioProvider>(), parent);
    };
    rail_ = new TabletRail(sources_, std::move(rc), this);
    row->addWidget(rail_);

    stack_ = new QStackedWidget(this);
    Navigator::markContentArea(stack_);
    stack_->setObjectName(QStringLiteral("tabletContentStack"));
    shell_ = new QWidget(stack_);
    shell_->setObjectName(QStringLiteral("tabletShell"));
    auto* shellRow = new QHBoxLayout(shell_);
    shellRow->setContentsMargins(0, 0, 0, 0);
    shellRow->setSpacing(0);
    middle_ = new QStackedWidget(shell_);
    TabletPosColumn::Holders holders{container_.get<CatalogoProvider>(), container_.get<CartProvider>(),
                                     container_.get<SettingsProvider>(), container_.get<PreciosProgramadosProvider>(),
                                     container_.get<ProfileProvider>(), container_.get<ModificadoresProvider>()};
    TabletPosColumn::Callbacks cc;
    cc.onScan = [this] { openScanner(); };
    cc.onNotifs = [this] { toggleNotifs(); };
    NotificationsProvider* inbox = &container_.get<NotificationsProvider>();
    // Captures the provider and not the layout, so a refresh under way doesn't depend on this
    // widget.
    cc.refrescarNotificaciones = [inbox]() -> QCoro::Task<> { co_await inbox->refresh(); };
    column_ = new TabletPosColumn(holders, std::move(cc), middle_);
    middle_->addWidget(column_);
    kds_ = new TabletKdsBoard(container_, [this] { toggleNotifs(); }, middle_);
    kds_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle_->addWidget(kds_);
    // Ignoring the width hint lets the middle shrink below what its pages ask for and take
    // whatever the right column leaves. Otherwise a wide page would force the shell's minimum
    // width and upset the split made by anchos.
    middle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shellRow->addWidget(middle_, 1);

    right_ = new QStackedWidget(shell_);
    CartContext ctx;
    ctx.cart = &container_.get<CartProvider>();
    ctx.empleados = &container_.get<ActiveEmpleadoProvider>();
    ctx.perfil = &container_.get<ProfileProvider>();
    ctx.precios = &container_.get<PreciosProgramadosProvider>();
    ctx.editores.pesar = ModalGranel::show;  // a weighed line reopens the bulk dialog
    ctx.prefs = prefs_;
    {
        // The lambda outlives this block and is moved away with ctx, so it copies the two pointers
        // instead of referring to the locals.
        CartProvider* cart = ctx.cart;
        AppContainer* c = &container_;
        ctx.abrirAjustes = [cart, c](QWidget* context, bool) {
            ModalAjustesTicket::showDialog(context, *cart, ModalAjustesTicket::serviciosDe(*c));
        };
    }
    // The rows of the modality and the scheduling picker, unless the host gives its own.
    if (!secciones.filasModalidad && !secciones.agendar)
        secciones = CartSecciones::seccionesAmplias(
            container_, CartSecciones::contexto(container_, ctx, SessionRoutes::session().client));
    // ctx is given up here, so the default sections, which are built from it, have to be made
    // before this line.
    panel_ = new TabletCartPanel(std::move(ctx), std::move(acciones), std::move(secciones), right_);
    right_->addWidget(panel_);
    inbox_ = buildInbox();
    right_->addWidget(inbox_);
    // Stands for "nothing on the right": when renderShell selects it, the whole right column is
    // hidden and the middle gets the full width.
    emptyRight_ = new QWidget(right_);
    right_->addWidget(emptyRight_);
    shellRow->addWidget(right_);
    stack_->addWidget(shell_);
    row->addWidget(stack_, 1);

    connect(&container_.get<CartProvider>(), &CartProvider::changed, this, &TabletLayout::renderShell);
    connect(&sources_, &ShellSources::changed, this, &TabletLayout::renderShell);
    connect(&container_.get<NotificationsProvider>(), &NotificationsProvider::changed, this,
            &TabletLayout::renderShell);
    // Installed once the column, panel and inbox exist, because the handlers use them without null
    // checks. The grid is watched at its viewport, whose width is what the cards really have.
    shell_->installEventFilter(this);
    column_->grid()->viewport()->installEventFilter(this);
    renderRail();
    renderShell();
}

// Worked out anew at each call, so a change of active employee counts from the next rail tap.
std::optional<UserRole> TabletLayout::actingRole() const {
    return ActingRole::of(container_.get<ActiveEmpleadoProvider>(), container_.get<ProfileProvider>());
}

// The id is taken by value because a reference could dangle once the coroutine suspends. Modifiers
// load after the catalogue, and not at all if the layout was destroyed during the first wait.
QCoro::Task<> TabletLayout::recargarCatalogo(QString idNegocio) {
    QPointer<TabletLayout> self(this);
    CatalogoProvider& catalogo = container_.get<CatalogoProvider>();
    ModificadoresProvider& modificadores = container_.get<ModificadoresProvider>();
    co_await catalogo.sincronizarCatalogo(idNegocio);
    if (!self) co_return;
    co_await modificadores.cargarGrupos(idNegocio);
}

// Needs a non-null prefs_, which setPinned checks. The pointer is copied to a local and no member
// is used after the wait, so the layout may go away meanwhile. Failures are caught here since
// nobody awaits the task.
QCoro::Task<> TabletLayout::guardarPinned(bool pinned) {
    DevicePreferences* prefs = prefs_;
    try {
        co_await prefs->setBool(QString::fromLatin1(kPrefPinned), pinned);
    } catch (const std::exception& e) {
        qWarning("[TabletLayout] no se guardó el menú fijo: %s", e.what());
    }
}

void TabletLayout::setAcciones(Acciones acciones) { panel_->setAcciones(std::move(acciones)); }

QWidget* TabletLayout::buildInbox() {
    // Holds the inbox panel; a new one is made each time the inbox opens.
    auto* box = new QFrame(right_);
    box->setObjectName(QStringLiteral("tabletInbox"));
    box->setFixedWidth(kPanelWidth);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Closing the inbox only hides it; the old panel stays in place until the next opening replaces it
// here. bandeja_ is a QPointer, so it turns null if the panel is deleted some other way.
void TabletLayout::mostrarBandeja() {
    if (bandeja_) bandeja_->deleteLater();
    bandeja_ = new NotificationsPanel(container_, [this] {
        sidePanel_.reset();
        renderRail();
        renderShell();
    }, inbox_);
    bandeja_->setObjectName(QStringLiteral("NotificationsPanel"));
    inbox_->layout()->addWidget(bandeja_);
}

void TabletLayout::renderRail() {
    TabletRail::Estado e;
    e.seleccion = railSelection_;
    e.panelLateral = sidePanel_;
    e.pinned = pinned_;
    const auto& p = container_.get<ProfileProvider>().profile();
    e.idNegocioPerfil = p && p->idNegocio ? *p->idNegocio : QString();
    rail_->setEstado(std::move(e));
}

// Brings the whole shell in line with the current state, whatever changed, so it can be called
// repeatedly and from any of the connected signals.
void TabletLayout::renderShell() {
    const CartState& c = container_.get<CartProvider>().state();
    const bool kds = shellMode_ == u"kds";
    middle_->setCurrentWidget(kds ? kds_ : static_cast<QWidget*>(column_));
    // While a saved sale is being edited the column receives an empty function, so it has no table
    // action to run. Both branches are spelled as std::function because the conditional needs one
    // common type.
    column_->setTableCallback(c.editingVentaId ? std::function<void()>() : std::function<void()>([this] { onTableTap(); }));
    column_->setNotificationCount(container_.get<NotificationsProvider>().notificacionesCount());
    // The inbox wins over the mode: it shows beside the kitchen board too, where the right side is
    // otherwise empty.
    if (sidePanel_ == QStringLiteral("notifications")) right_->setCurrentWidget(inbox_);
    else if (!kds) right_->setCurrentWidget(panel_);
    else right_->setCurrentWidget(emptyRight_);
    // Must come before ajustarAnchos, which reads the hidden flag to decide whether the panel
    // takes any width.
    right_->setVisible(right_->currentWidget() != emptyRight_);
    ajustarAnchos();
}

namespace {

// Two cards of this width with the grid's margins and the space between them.
int dosTarjetas(double tarjeta) { return int(std::ceil(2 * ProductGridLayout::kMarginX + 2 * tarjeta + 10)); }

}  // namespace

TabletLayout::Anchos TabletLayout::anchos(int disponible, bool conPanel) {
    // The panel gets what two full cards leave, within 340 and 380. If two cards need W pixels, W
    // + 500 gives a panel of 380, W + 360 gives 360 with the column at W, and W + 300 gives 340
    // with the column at W - 40.
    Anchos a;
    a.panel = conPanel ? std::clamp(disponible - dosTarjetas(kCardWidth), kPanelMinWidth, kPanelWidth) : 0;
    // With less room than the panel's minimum, say 300, the panel still takes 340 and the column
    // stops at 0 instead of going negative.
    a.columna = std::max(0, disponible - a.panel);
    return a;
}

double TabletLayout::anchoTarjeta(int anchoGrid) {
    // Room for two full cards keeps the target at 190. Below that the two share what is left after
    // margins and gap: 40 pixels short gives about 170 each, and the result never drops under 125.
    if (anchoGrid >= dosTarjetas(kCardWidth)) return kCardWidth;
    return std::max(kCardMinWidth, (anchoGrid - 2 * ProductGridLayout::kMarginX - 10) / 2);
}

void TabletLayout::ajustarAnchos() {
    // Asks isHidden and not isVisible: before the window is shown, isVisible is false even for a
    // column that is meant to appear, and the first layout would leave the panel out.
    const bool conPanel = !right_->isHidden();
    const Anchos a = anchos(shell_->width(), conPanel);
    if (conPanel) {
        // Both pages follow the column's width; one left fixed at 380 inside a column of 340 would
        // be cut off.
        panel_->setFixedWidth(a.panel);
        inbox_->setFixedWidth(a.panel);
    }
    right_->setFixedWidth(a.panel);
}

void TabletLayout::ajustarTarjetas() {
    // tarjeta_ starts at 190, so the grid isn't told anything until its width calls for a
    // different card.
    const double t = anchoTarjeta(column_->grid()->viewport()->width());
    // The grid lays itself out again on each call: only on a change.
    if (t == tarjeta_) return;
    tarjeta_ = t;
    column_->grid()->setTargetCardWidth(t);
}

// Qt has already applied the new geometry when a Resize event arrives, so the handlers can read
// width() directly. The event is observed and passed on, not consumed.
bool TabletLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == shell_) ajustarAnchos();
        else if (watched == column_->grid()->viewport()) ajustarTarjetas();
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* TabletLayout::middle() const { return middle_->currentWidget(); }
// Also null while a content page covers the shell or before the window is shown, since isVisible
// depends on the ancestors.
QWidget* TabletLayout::right() const { return right_->isVisible() ? right_->currentWidget() : nullptr; }

QString TabletLayout::contentKey() const { return content_ ? content_->property("contentKey").toString() : QString(); }

// `screen` must not be null; the stack becomes its parent. The previous page is retired before
// content_ is overwritten, because retirarContenido works on that field. Choosing the same key
// again therefore replaces the page with a new one.
void TabletLayout::pushContent(const QString& key, QWidget* screen) {
    railSelection_ = key;
    if (content_) retirarContenido();
    content_ = screen;
    screen->setProperty("contentKey", key);
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
    renderRail();
}

// Deletion is deferred because the request may come from the page's own code, still running on the
// call stack. The caller picks the page shown next. removeWidget leaves the page a child of the
// stack, hence the explicit hide and unparenting.
void TabletLayout::retirarContenido() {
    // Out of the layout at once; deleted once the event loop gets to it.
    QWidget* page = content_;
    content_ = nullptr;
    stack_->removeWidget(page);
    page->hide();
    page->setParent(nullptr);
    page->deleteLater();
}

void TabletLayout::popContent() {
    if (content_) retirarContenido();
    stack_->setCurrentWidget(shell_);
    // Back from "orders" to a shell in "kds" mode, the rail marks "kds" again. Without a content
    // page this simply reselects the shell.
    railSelection_ = shellMode_;
    renderRail();
}

// The key is held by value for the waits below. With no role all three flags are false, so
// branches that require a role do nothing and those that exclude waiters let it through. An
// unknown key has no effect.
QCoro::Task<> TabletLayout::onRailSelect(QString key) {
    const std::optional<UserRole> role = actingRole();
    const bool admin = esAdmin(role);
    const bool mesero = role && *role == UserRole::mesero;
    const bool cajero = role && *role == UserRole::cajero;
    if (key == u"pos" || key == u"kds") {
        if (key == u"kds" && mesero) co_return;
        // popContent marks the old mode on the rail, so the new mode and selection are set after
        // it. Switching modes also closes the inbox.
        popContent();
        shellMode_ = key;
        railSelection_ = key;
        sidePanel_.reset();
        renderRail();
        renderShell();
        co_return;
    }
    if (contentRoutes().contains(key)) {
        pushContent(key, ShellRoutes::create(contentRoutes().value(key)));
    } else if (key == u"agenda") {
        if (!mesero) pushContent(key, ShellRoutes::create(QStringLiteral("AgendaScreen")));
    } else if (key == u"cash") {
        // Pushed on the navigator instead of the content stack, so railSelection_ keeps its value
        // and the page beneath stays.
        if (admin || cajero) Navigator::navigatorKey()->push(ShellRoutes::create(QStringLiteral("CorteCajaScreen")));
    } else if (key == u"cuentas_por_cobrar") {
        if (admin || cajero) pushContent(key, ShellRoutes::create(QStringLiteral("CuentasPorCobrarScreen")));
    } else if (key == u"activity_log") {
        if (admin) pushContent(key, ShellRoutes::create(QStringLiteral("RegistroActividadScreen")));
    } else if (key == u"ai_stock") {
        const auto& p = container_.get<ProfileProvider>().profile();
        if (p && p->idNegocio && !p->idNegocio->isEmpty())
            pushContent(key, ShellRoutes::create(QStringLiteral("AIChatStockScreen")));
    } else if (key == u"erp") {
        // The layout may be destroyed while the PIN dialog is open, so container_ is reached
        // through it only if it still exists.
        QPointer<TabletLayout> self(this);
        const bool ok = co_await DialogoPinErp::solicitarAcceso(this, DialogoPinErp::serviciosDe(container_));
        if (ok && self) container_.get<ActiveEmpleadoProvider>().setModoErp(true);
    } else if (key == u"vinculaciones") {
        if (admin) co_await ShellRoutes::showSheet(QStringLiteral("VinculacionesSheet"));
    } else if (key == u"vinculacion_windows") {
        if (admin) {
            // Held in the coroutine's frame, so the pointer passed to the sheet stays valid until
            // the awaited call ends. Without a messenger the sheet gets null.
            std::optional<CloudFunctions> functions;
            if (BinaryMessenger* messenger = SessionRoutes::session().messenger) functions.emplace(messenger);
            co_await VincularPcSheet::show(functions ? &*functions : nullptr);
        }
    }
}

void TabletLayout::setPinned(bool pinned) {
    pinned_ = pinned;
    renderRail();
    if (!prefs_) return;
    // Not awaited; a failed write leaves the flag as set for this run.
    guardarPinned(pinned);
}

void TabletLayout::toggleNotifs() {
    if (sidePanel_ == QStringLiteral("notifications")) {
        sidePanel_.reset();
    } else {
        sidePanel_ = QStringLiteral("notifications");
        // A fresh panel is made before renderShell brings the inbox page to the front.
        mostrarBandeja();
    }
    renderRail();
    renderShell();
}

void TabletLayout::openPerfil() { Navigator::navigatorKey()->push(ShellRoutes::create(QStringLiteral("PerfilNegocioScreen"))); }

void TabletLayout::openScanner() { VincularDispositivoSheet::show(container_.get<CartSyncProvider>(), true); }

QCoro::Task<> TabletLayout::onTableTap() { co_await SeleccionMesaPos::abrirPlano(this, container_); }

QCoro::Task<> TabletLayout::aplicarSeleccionMesa(QVariant seleccion) {
    co_await SeleccionMesaPos::aplicar(this, container_, std::move(seleccion));
}
