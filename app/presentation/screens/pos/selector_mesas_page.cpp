/*
 * Builds the table manager page and keeps it in step with the tables, the profile and the active
 * employee. The constructor stacks three bodies (loading, welcome and floor plan), and render
 * picks one from the provider's state each time one of those providers reports a change. User
 * actions run as coroutines that change the tables through the provider, or close the page with a
 * result for whoever pushed it. A coroutine that touches the page after a wait first checks that
 * it still exists.
 */
#include "presentation/screens/pos/selector_mesas_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/mesa_forma_selector.h"
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal.h"
#include "presentation/screens/pos/widgets/mesas/mesa_opciones.h"
#include "presentation/screens/pos/widgets/mesas/mesa_seccion_dialogos.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"
#include "presentation/screens/pos/widgets/mesas/mesas_area_tabs.h"
#include "presentation/screens/pos/widgets/mesas/mesas_canvas.h"
#include "presentation/screens/pos/widgets/mesas/ocupacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

SelectorMesasPage::SelectorMesasPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), mesas_(container.get<MesasProvider>()) {
    setObjectName(u"SelectorMesasScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Going back closes with an empty QVariant, which differs from the "CLEAR" result of the
    // no-table button.
    auto* barra = new BarraPagina(u"barraMesas"_s, [this] { cerrarCon({}); }, this);
    barra->setFixedHeight(56);
    QHBoxLayout* fila = barra->fila();
    fila->setContentsMargins(8, 0, 12, 0);
    auto* titulo = new QLabel(u"Gestor de Mesas"_s, barra);
    titulo->setProperty("role", u"title"_s);
    fila->addWidget(titulo, 1);
    centrarDiseno_ = new QToolButton(barra);
    centrarDiseno_->setObjectName(u"centrarDiseno"_s);
    centrarDiseno_->setIcon(AppIcons::icon(AppGlyphs::locate(), QColor::fromRgba(AppPalette::kGray700), 20));
    centrarDiseno_->setIconSize(QSize(20, 20));
    centrarDiseno_->setToolTip(u"Centrar diseño en el plano"_s);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited, so the coroutine has to deal with its own errors.
    connect(centrarDiseno_, &QToolButton::clicked, this, [this] { (void)centrarDiseno(); });
    fila->addWidget(centrarDiseno_);
    modo_ = new QLabel(barra);
    modo_->setObjectName(u"modoMesas"_s);
    fila->addWidget(modo_);
    switch_ = new ToggleSwitch(barra);
    switch_->setObjectName(u"switchModoEdicion"_s);
    // The requested value is ignored: the provider flips the mode, and render sets the switch from
    // the state, so the two cannot drift apart.
    connect(switch_, &ToggleSwitch::toggleRequested, this, [this](bool) { mesas_.toggleAdminMode(); });
    fila->addWidget(switch_);
    col->addWidget(barra);

    auto* cuerpo = new QWidget(this);
    cuerpo_ = new QStackedLayout(cuerpo);
    col->addWidget(cuerpo, 1);

    cargando_ = new QWidget(cuerpo);
    auto* c = new QVBoxLayout(cargando_);
    auto* barraCarga = new QProgressBar(cargando_);
    // Equal limits of zero make QProgressBar show a busy animation instead of a percentage.
    barraCarga->setRange(0, 0);
    barraCarga->setMaximumWidth(160);
    barraCarga->setTextVisible(false);
    c->addWidget(barraCarga, 0, Qt::AlignCenter);
    cuerpo_->addWidget(cargando_);

    bienvenida_ = new QWidget(cuerpo);
    auto* b = new QVBoxLayout(bienvenida_);
    b->setContentsMargins(32, 32, 32, 32);
    b->setSpacing(12);
    b->addStretch(1);
    auto* icono = new UiIcono(AppGlyphs::store(), 64, bienvenida_);
    icono->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    b->addWidget(icono, 0, Qt::AlignHCenter);
    auto* h = new QLabel(u"¡Bienvenido al Gestor de Mesas!"_s, bienvenida_);
    h->setAlignment(Qt::AlignCenter);
    h->setWordWrap(true);
    UiEstilo::rol(h, UiEstilo::Rol::headline);
    b->addWidget(h);
    auto* t = new QLabel(u"Para empezar, necesitas crear al menos un área (ej. Principal, Terraza)."_s, bienvenida_);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    t->setProperty("role", u"muted"_s);
    b->addWidget(t);
    auto* primera = new UiBoton(u"Crear Primera Área"_s, UiEstilo::Variante::primary, bienvenida_);
    primera->setIcono(AppGlyphs::plus());
    primera->setMinimumHeight(48);
    connect(primera, &QPushButton::clicked, this, [this] { (void)mostrarDialogoCrearArea(); });
    b->addWidget(primera, 0, Qt::AlignCenter);
    // With a stretch of 1 above and 2 below, the block sits a little over the middle.
    b->addStretch(2);
    cuerpo_->addWidget(bienvenida_);

    plano_ = new QWidget(cuerpo);
    auto* p = new QVBoxLayout(plano_);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(0);
    auto* sinMesa = new UiBoton(u"Sin Mesa (Mostrador / Para Llevar)"_s, UiEstilo::Variante::primary, plano_);
    sinMesa->setIcono(AppGlyphs::home());
    sinMesa_ = sinMesa;
    sinMesa_->setObjectName(u"sinMesa"_s);
    sinMesa_->setMaximumWidth(400);
    sinMesa_->setMinimumHeight(48);
    sinMesa_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The plain string tells the opener to take the table off the ticket.
    connect(sinMesa_, &QPushButton::clicked, this, [this] { cerrarCon(QStringLiteral("CLEAR")); });
    auto* filaSinMesa = new QHBoxLayout;
    filaSinMesa->setContentsMargins(12, 10, 12, 10);
    filaSinMesa->addWidget(sinMesa_, 1);
    filaSinMesa->addStretch(0);
    p->addLayout(filaSinMesa);
    tabs_ = new AreaTabs(mesas_, plano_);
    p->addWidget(tabs_);
    // The canvas reports gestures through these callbacks and leaves the dialogs and the closing
    // to the page. They capture `this`, which holds because the canvas is a descendant of the
    // page.
    MesasCanvas::Acciones acciones;
    acciones.mesaTocada = [this](const Mesa& m) { (void)alTocarMesa(m); };
    acciones.opcionesMesa = [this](const Mesa& m) { (void)mesa_opciones::mostrarOpcionesMesa(this, m, mesas_); };
    acciones.opcionesSeccion = [this](const SeccionArea& s) {
        (void)mesa_seccion_dialogos::mostrarOpcionesSeccion(this, s, mesas_);
    };
    acciones.agregarMesa = [this](QPointF punto) { (void)mostrarDialogoCrearMesa(punto); };
    acciones.agregarSeccion = [this](QPointF punto) {
        (void)mesa_seccion_dialogos::mostrarDialogoCrearSeccion(this, mesas_, punto);
    };
    canvas_ = new MesasCanvas(mesas_, container.get<PedidosProvider>(), container.get<CartProvider>(),
                              std::move(acciones), plano_);
    p->addWidget(canvas_, 1);
    vacio_ = new QLabel(u"No hay mesas en esta área."_s, plano_);
    vacio_->setObjectName(u"EmptyMesasState"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(vacio_, 15);
    UiEstilo::colorTexto(vacio_, QColor::fromRgba(AppPalette::kGray500));
    // The note and the canvas have the same stretch in one layout; render shows one of them at a
    // time, which then gets all the room.
    p->addWidget(vacio_, 1);
    cuerpo_->addWidget(plano_);

    // Profile and employee are watched as well as the tables because the acting role decides
    // whether the edit controls appear.
    connect(&mesas_, &MesasProvider::changed, this, &SelectorMesasPage::render);
    connect(&container.get<ProfileProvider>(), &ProfileProvider::changed, this, &SelectorMesasPage::render);
    connect(&container.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this,
            &SelectorMesasPage::render);
    // Called last, because render touches widgets made throughout the constructor.
    render();
}

void SelectorMesasPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page reappears; the flag limits the loading to the first
    // one.
    if (abierta_) return;
    abierta_ = true;
    // The tables' colours follow the latest orders.
    QTimer::singleShot(0, this, [this] {
        (void)tareas_plano::sinAviso(container_.get<PedidosProvider>().refresh(),
                                     u"[SelectorMesasPage] No se refrescaron los pedidos: "_s);
        (void)mesas_.refresh();
    });
}

// Worked out on each call and not stored, so a change of employee counts from the next check.
bool SelectorMesasPage::esAdministrador() const {
    return ActingRole::esAdministrador(
        ActingRole::of(container_.get<ActiveEmpleadoProvider>(), container_.get<ProfileProvider>()));
}

void SelectorMesasPage::render() {
    const MesasState& s = mesas_.state();
    const bool admin = esAdministrador();
    // Edit mode must not stay on once the acting user is no longer an administrator. The toggle is
    // put off to the event loop because render may be running inside the provider's own change
    // signal. The conditions are tested again there: several renders can queue several toggles,
    // and a second one would switch the mode back on.
    if (!admin && s.isAdminMode) {
        QPointer<SelectorMesasPage> self(this);
        QTimer::singleShot(0, this, [this, self] {
            if (self && mesas_.state().isAdminMode && !esAdministrador()) mesas_.toggleAdminMode();
        });
    }
    // Needs both role and mode, so the centring button hides in this pass, before the delayed
    // toggle runs.
    const bool edicion = admin && s.isAdminMode;
    centrarDiseno_->setVisible(edicion);
    modo_->setVisible(admin);
    switch_->setVisible(admin);
    modo_->setText(s.isAdminMode ? u"Modo Edición"_s : u"Modo Mesero"_s);
    UiEstilo::fuente(modo_, AppTokens::kTextBody, s.isAdminMode ? QFont::Bold : QFont::DemiBold);
    UiEstilo::colorTexto(modo_, QColor::fromRgba(s.isAdminMode ? AppPalette::kAmber700 : AppPalette::kGray500));
    switch_->setOn(s.isAdminMode);
    // Tested ahead of the welcome body, so that one does not appear while loading is under way.
    if (s.isLoading) {
        cuerpo_->setCurrentWidget(cargando_);
        return;
    }
    if (s.needsOnboarding()) {
        cuerpo_->setCurrentWidget(bienvenida_);
        return;
    }
    cuerpo_->setCurrentWidget(plano_);
    sinMesa_->setVisible(!s.isAdminMode);
    // In edit mode an empty area still shows the canvas, since new tables and sections are added
    // from it; otherwise the note takes its place.
    const bool conCanvas = s.isAdminMode || !s.mesasDelArea().isEmpty();
    canvas_->setVisible(conCanvas);
    vacio_->setVisible(!conCanvas);
}

// Every way of closing that starts in this page goes through here, and the result reaches the
// caller that awaits the pushed page.
void SelectorMesasPage::cerrarCon(const QVariant& resultado) { Navigator::navigatorKey()->popPage(this, resultado); }

QCoro::Task<> SelectorMesasPage::centrarDiseno() {
    QPointer<SelectorMesasPage> self(this);
    try {
        co_await mesas_.centrarPlanoActual();
    } catch (const std::exception& e) {
        // This branch uses nothing of the page, so it needs no check that the page still exists.
        qWarning().noquote() << u"[SelectorMesasPage] No se centró el diseño: "_s + errorText(e);
        co_return;
    }
    // The pointer is tested first because isVisible() would otherwise run on a destroyed page; a
    // hidden page gives no message.
    if (self && isVisible()) FloatingMessages::success(u"Diseño centrado en el plano"_s, FloatingMessages::kShortMs);
}

QCoro::Task<> SelectorMesasPage::mostrarDialogoCrearMesa(std::optional<QPointF> posicion) {
    QPointer<SelectorMesasPage> self(this);
    // The callback and this coroutine share the chosen shape, so it stays valid whichever of them
    // ends first.
    auto forma = std::make_shared<MesaForma>(MesaForma::cuadrada);
    auto* extra = new QWidget;
    auto* col = new QVBoxLayout(extra);
    col->setContentsMargins(0, 4, 0, 0);
    auto* etiqueta = new QLabel(u"Forma"_s, extra);
    UiEstilo::fuente(etiqueta, AppTokens::kTextBody, QFont::Bold);
    col->addWidget(etiqueta);
    col->addWidget(new FormaSelector(*forma, [forma](MesaForma f) { *forma = f; }, extra));
    // The proposed name counts the existing tables: with 4 of them it is "Mesa 5".
    const DialogoTextoMesa::Config config{.titulo = u"Nueva Mesa"_s,
                                          .etiqueta = u"Nombre de la mesa"_s,
                                          .sugerencia = u"Ej. Mesa 1, Reservada VIP"_s,
                                          .inicial = u"Mesa "_s + QString::number(mesas_.mesas().size() + 1)};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(this, config, extra);
    // An empty result means that no name was given. The page is checked before mesas_ is used, as
    // that member goes with it.
    if (!self || !nombre) co_return;
    try {
        // The shape is read only now, after the dialog has closed, so the last one picked counts.
        co_await mesas_.createMesa(*forma, *nombre, posicion);
    } catch (const std::exception& e) {
        // Checked again because the page may have closed while the table was being saved.
        if (self && isVisible()) FloatingMessages::error(u"Error al crear la mesa: "_s + errorText(e));
    }
}

QCoro::Task<> SelectorMesasPage::mostrarDialogoCrearArea() {
    QPointer<SelectorMesasPage> self(this);
    // Without any area the page has no plan to show, so the dialog for the first one cannot be
    // cancelled.
    const bool primera = mesas_.state().needsOnboarding();
    const DialogoTextoMesa::Config config{.titulo = u"Nueva Área"_s, .sugerencia = u"Ej. Planta Baja"_s,
                                          .cancelable = !primera};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(this, config);
    if (!self || !nombre) co_return;
    // The page is not touched after this wait, so the pointer needs no further test.
    co_await tareas_plano::sinAviso(mesas_.createArea(*nombre), u"[SelectorMesasPage] No se creó el área: "_s);
}

// The table is taken by value: the reference the canvas passes need not last through the waits
// below.
QCoro::Task<> SelectorMesasPage::alTocarMesa(Mesa mesa) {
    QPointer<SelectorMesasPage> self(this);
    PedidosProvider& pedidos = container_.get<PedidosProvider>();
    CartProvider& cart = container_.get<CartProvider>();
    // The current ticket takes part in the table's status along with the orders.
    const CarritoEnMesa carrito{cart.state().mesaId, cart.total(), cart.count()};
    const ResumenMesa r = ocupacion_mesa::resumen(mesa, pedidos.ventas(), carrito);
    // Decided from the orders already loaded, so a free table closes the page without waiting for
    // a refresh.
    if (r.estado == EstadoMostradoMesa::libre) {
        cerrarCon(QVariant::fromValue(mesa));
        co_return;
    }
    // For a table in use the orders are refreshed first, so the summary opens on newer data than
    // the status above.
    co_await tareas_plano::sinAviso(pedidos.refresh(), u"[SelectorMesasPage] No se refrescaron los pedidos: "_s);
    // The user may have left the page during the refresh; no summary should then open.
    if (!self || !isVisible()) co_return;
    co_await MesaOcupadaModal::mostrarResumenMesaOcupada(this, container_, mesa);
}
