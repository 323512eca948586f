/*
 * Keeps the typed amount as text and the chosen person as an optional recipient, and redraws the
 * child widgets from both through one render function. Keypad taps and physical keys meet in
 * tap(), which applies the keypad rule and renders if the text changed; provider change signals
 * also lead to render(). If the recipient already has an active session, the entry form gives way
 * to a panel that enters it. Otherwise abrirCaja() awaits the provider, makes the new session the
 * operative one and closes the page if it is closable. The widgets must be built before the first
 * render, which dereferences them.
 */
#include "presentation/screens/caja/apertura_caja_screen.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/caja/apertura_cajero_selector.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/screens/caja/apertura_fondo_display.h"
#include "presentation/screens/caja/apertura_teclado_grid.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

UiPildora* badge(const QString& texto, QRgb color, QWidget* parent) {
    auto* p = new UiPildora(texto, QColor::fromRgba(color), parent);
    p->setOpacidadFondo(0.12);
    p->setTamanoTexto(10);
    return p;
}

}  // namespace

// The staff provider is optional: when the container has none, empleados_ stays null and render()
// passes an empty list instead.
AperturaCajaScreen::AperturaCajaScreen(AppContainer& container, Opciones opciones, QWidget* parent)
    : QWidget(parent),
      container_(container),
      opciones_(std::move(opciones)),
      cortes_(&container.get<CortesCajaProvider>()),
      profile_(container.get<ProfileProvider>()),
      activo_(container.get<ActiveEmpleadoProvider>()),
      empleados_(container.has<EmpleadosProvider>() ? &container.get<EmpleadosProvider>() : nullptr) {
    setObjectName(u"AperturaCajaScreen"_s);
    setProperty("page", true);
    // A plain QWidget subclass needs this attribute to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // Without a focus policy the screen would not receive the key presses that keyPressEvent turns
    // into digits.
    setFocusPolicy(Qt::StrongFocus);
    construir();
    connect(cortes_, &CortesCajaProvider::changed, this, &AperturaCajaScreen::render);
    connect(&activo_, &ActiveEmpleadoProvider::changed, this, &AperturaCajaScreen::render);
    connect(&profile_, &ProfileProvider::changed, this, &AperturaCajaScreen::render);
    if (empleados_) connect(empleados_, &EmpleadosProvider::changed, this, &AperturaCajaScreen::render);
    render();
    // After the first frame: the recipient, then the keyboard focus.
    QTimer::singleShot(0, this, [this] {
        // Until this runs, destinatario_ is empty and render() falls back to provisional().
        // Passing this as the timer's context drops the callback if the screen is destroyed first.
        inicializarDestinatario();
        setFocus(Qt::OtherFocusReason);
    });
}

void AperturaCajaScreen::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area from taking keyboard focus away from the screen, which handles the
    // digits itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* fondo = new QWidget(scroll);
    UiEstilo::pagina(fondo);
    auto* centro = new QVBoxLayout(fondo);
    centro->setContentsMargins(16, 20, 16, 20);
    card_ = new UiSuperficie(AppTheme::current().surface, AppTheme::current().border, AppTokens::kSpaceXl, fondo);
    card_->setObjectName(u"aperturaCard"_s);
    // Equal stretches above and below keep the card vertically centred when the page is taller
    // than it.
    centro->addStretch();
    centro->addWidget(card_, 0, Qt::AlignHCenter);
    centro->addStretch();
    scroll->setWidget(fondo);
    raiz->addWidget(scroll);

    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(20, 18, 20, 22);
    col->setSpacing(16);
    auto* cab = new QHBoxLayout;
    cab->addWidget(badge(u"COBALU MERKANDO"_s, AppTheme::kPrimaryBlue, card_));
    cab->addWidget(badge(u"APERTURA DE CAJA"_s, AppTheme::kSuccess, card_));
    cab->addStretch();
    if (opciones_.cerrable) {
        auto* salir = new IconBtn(AppGlyphs::close(), u"Salir"_s, 36, card_);
        salir->setObjectName(u"salir"_s);
        salir->setFocusPolicy(Qt::NoFocus);
        // Leaves without a result, whereas cerrarCon(true) tells the opener that a session is
        // ready.
        connect(salir, &QAbstractButton::clicked, this, [this] {
            if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
        });
        cab->addWidget(salir);
    }
    col->addLayout(cab);

    selector_ = new AperturaCajeroSelector(*cortes_, card_);
    // The choice replaces whatever inicializarDestinatario() worked out, and render() then decides
    // again between the form and the open-session panel.
    connect(selector_, &AperturaCajeroSelector::onChanged, this, [this](const DestinatarioCaja& d) {
        destinatario_ = d;
        render();
    });
    // Stepping into someone's session from the selector announces it with a message; the panel's
    // button below passes false and stays silent.
    connect(selector_, &AperturaCajeroSelector::onOperar, this,
            [this](const CorteCaja& corte, const QString& nombre) { operar(corte, nombre, true); });
    col->addWidget(selector_);

    yaAbierta_ = new UiSuperficie(AppTheme::withAlpha(AppTheme::kSuccess, 0.08), AppTheme::withAlpha(AppTheme::kSuccess, 0.4),
                                  AppTokens::kRadius, card_);
    yaAbierta_->setObjectName(u"cajaYaAbierta"_s);
    auto* ya = new QVBoxLayout(yaAbierta_);
    ya->setContentsMargins(18, 18, 18, 18);
    ya->setSpacing(10);
    yaAbiertaTitulo_ = CajaEstilo::etiqueta(QString(), {CajaEstilo::color(AppTheme::kSuccess), AppTokens::kTextTitle, 700}, yaAbierta_);
    ya->addWidget(yaAbiertaTitulo_);
    yaAbiertaTexto_ = new UiTexto(QString(), UiEstilo::Rol::body, yaAbierta_);
    ya->addWidget(yaAbiertaTexto_);
    ingresar_ = new UiBoton(u"Ingresar al POS con esta caja"_s, UiEstilo::Variante::success, yaAbierta_);
    ingresar_->setObjectName(u"ingresarPos"_s);
    ingresar_->setMinimumHeight(48);
    connect(ingresar_, &QPushButton::clicked, this, [this] {
        // The session is looked up again at click time instead of being captured at render time,
        // so a session no longer in the active list makes the click do nothing.
        const DestinatarioCaja d = paraAbrir();
        if (const std::optional<CorteCaja> corte = sesionDe(d.idUsuario)) operar(*corte, d.nombre, false);
    });
    ya->addWidget(ingresar_);
    col->addWidget(yaAbierta_);

    cuerpo_ = new QWidget(card_);
    cuerpoLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, cuerpo_);
    cuerpoLayout_->setContentsMargins(0, 0, 0, 0);
    cuerpoLayout_->setSpacing(20);
    display_ = new AperturaFondoDisplay(cuerpo_);
    connect(display_, &AperturaFondoDisplay::onPreset, this, &AperturaCajaScreen::setPreset);
    teclado_ = new AperturaTecladoGrid(cuerpo_);
    connect(teclado_, &AperturaTecladoGrid::onTap, this, &AperturaCajaScreen::tap);
    // The returned task is discarded on purpose: a QCoro task starts at once and runs on without
    // being awaited. abrirCaja() does its own guarding and error messages.
    connect(teclado_, &AperturaTecladoGrid::onAbrir, this, [this] { (void)abrirCaja(); });
    cuerpoLayout_->addWidget(display_, 1);
    cuerpoLayout_->addWidget(teclado_, 1);
    col->addWidget(cuerpo_);
    // Gives the card a width and the body a direction before the first resize event arrives.
    acomodar();
}

void AperturaCajaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar();
}

// Places display and keypad side by side on wide screens and stacked otherwise, then fixes the
// card's width. The 32 matches the two 16-pixel side margins set in construir(). Stacked, a width
// of 400 gives min(440, 368) = 368, while 300 gives 268, which is raised to the floor of 280.
void AperturaCajaScreen::acomodar() {
    const bool ancho = Breakpoints::isWide(width());
    cuerpoLayout_->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int maximo = ancho ? 780 : 440;
    card_->setFixedWidth(qMax(280, qMin(maximo, width() - 32)));
}

// Pure function: a rejected key returns the text unchanged, which tap() uses to detect that
// nothing happened. "12.5" plus "." stays "12.5", and "1234567" plus "8" stays as it is because
// kMaxLargo is 7. "back" is tested before the length limit so that a full field can still be
// shortened; on empty text it does nothing.
QString AperturaCajaScreen::aplicarTecla(const QString& monto, const QString& tecla) {
    if (tecla == u"back"_s) return monto.isEmpty() ? monto : monto.left(monto.size() - 1);
    if (tecla == u"."_s && monto.contains(u'.')) return monto;
    if (monto.size() >= kMaxLargo) return monto;
    return monto + tecla;
}

void AperturaCajaScreen::tap(const QString& tecla) {
    const QString nuevo = aplicarTecla(monto_, tecla);
    if (nuevo == monto_) return;
    monto_ = nuevo;
    render();
}

// Replaces the typed text instead of adding to it, and formats without decimals or exponent, so
// 1500 becomes "1500". Later keys append to the result: a preset of 500 followed by "1" reads
// "5001".
void AperturaCajaScreen::setPreset(double monto) {
    monto_ = monto == 0 ? u"0"_s : QString::number(monto, 'f', 0);
    render();
}

// Text that is not a number, such as the initial empty string or a lone ".", counts as 0. Since
// puedeAbrir() accepts 0, a session can be opened with no float typed.
double AperturaCajaScreen::montoVal() const {
    bool ok = false;
    const double v = monto_.toDouble(&ok);
    return ok ? v : 0;
}

bool AperturaCajaScreen::abriendo() const {
    // The flag covers this screen's own request; the provider's status also covers loading started
    // elsewhere.
    return enviando_ || (cortes_ && cortes_->status() == CortesCajaStatus::loading);
}

DestinatarioCaja AperturaCajaScreen::provisional() const {
    DestinatarioCaja d;
    d.idUsuario = opciones_.idUsuarioPreseleccionado.value_or(QString());
    d.nombre = opciones_.nombreUsuarioPreseleccionado.value_or(u"Cajero"_s);
    return d;
}

void AperturaCajaScreen::inicializarDestinatario() {
    const std::optional<Empleado>& e = activo_.empleadoActivo();
    const std::optional<UserProfile>& p = profile_.profile();
    const std::optional<UserRole> rol = ActingRole::of(activo_, profile_);
    DestinatarioCaja d;
    // A preselected user wins over whoever is signed in, whatever the role.
    if (opciones_.idUsuarioPreseleccionado) {
        d.idUsuario = *opciones_.idUsuarioPreseleccionado;
        d.nombre = opciones_.nombreUsuarioPreseleccionado.value_or(u"Cajero"_s);
    } else if (rol && *rol == UserRole::superAdmin) {
        // A super admin is identified by the profile first and the active employee second; the
        // ordinary branch below reverses that order. If neither exists the id stays empty, and
        // abrirCaja() refuses to continue.
        d.idUsuario = p && !p->id.isEmpty() ? p->id : e ? e->id : QString();
        d.nombre = u"Super Administrador (Caja de Pruebas)"_s;
        d.etiqueta = u"SUPER ADMIN · PRUEBAS"_s;
        d.esSuperAdmin = true;
    } else {
        const bool admin = rol && *rol == UserRole::admin;
        d.idUsuario = e ? e->id : p ? p->id : QString();
        // Empty names are skipped as well as missing people: employee, then profile, then a
        // generic word for the role.
        d.nombre = e && !e->nombre.isEmpty()   ? e->nombre
                   : p && !p->nombre.isEmpty() ? p->nombre
                   : admin                     ? u"Administrador"_s
                                               : u"Cajero"_s;
        d.etiqueta = admin ? u"ADMINISTRADOR"_s : u"CAJERO"_s;
    }
    destinatario_ = d;
    render();
}

// Returns the set recipient when there is one. Before that it also consults the active employee
// and the profile, which provisional() does not, so opening very early can still find an id.
DestinatarioCaja AperturaCajaScreen::paraAbrir() const {
    if (destinatario_) return *destinatario_;
    DestinatarioCaja d;
    const std::optional<Empleado>& e = activo_.empleadoActivo();
    const std::optional<UserProfile>& p = profile_.profile();
    if (opciones_.idUsuarioPreseleccionado) {
        d.idUsuario = *opciones_.idUsuarioPreseleccionado;
        d.nombre = opciones_.nombreUsuarioPreseleccionado.value_or(QString());
    } else if (e) {
        d.idUsuario = e->id;
        d.nombre = e->nombre;
    } else if (p) {
        d.idUsuario = p->id;
        d.nombre = p->nombre;
    }
    // Keeps the name usable in the messages built from it.
    if (d.nombre.isEmpty()) d.nombre = u"Cajero"_s;
    return d;
}

// Returns a copy of the first active session with that user id, so callers do not depend on the
// provider's list afterwards. An empty id is turned away early so that it can never match a
// session.
std::optional<CorteCaja> AperturaCajaScreen::sesionDe(const QString& idUsuario) const {
    if (!cortes_ || idUsuario.isEmpty()) return std::nullopt;
    for (const CorteCaja& c : cortes_->cortesActivos())
        if (c.idUsuario == idUsuario) return c;
    return std::nullopt;
}

// Pushes the whole state into the widgets, so code that changes monto_, destinatario_ or enviando_
// has to call it afterwards.
void AperturaCajaScreen::render() {
    const DestinatarioCaja d = destinatario_ ? *destinatario_ : provisional();
    const QList<Empleado> empleados = empleados_ ? empleados_->empleados() : QList<Empleado>{};
    selector_->setDatos(d, AperturaCajeroSelector::candidatosPara(ActingRole::of(activo_, profile_),
                                                                  activo_.empleadoActivo(), profile_.profile(),
                                                                  empleados));
    const std::optional<CorteCaja> abierta = sesionDe(d.idUsuario);
    // The panel and the entry form are mutually exclusive, both driven by the same lookup.
    yaAbierta_->setVisible(abierta.has_value());
    cuerpo_->setVisible(!abierta);
    if (abierta) {
        yaAbiertaTitulo_->setText(u"La caja de "_s + d.nombre + u" ya está abierta"_s);
        yaAbiertaTexto_->setText(u"Esta caja tiene un turno activo con fondo inicial de "_s +
                                 Formato::dineroSinSeparador(abierta->fondoInicial) +
                                 u". Como administrador puedes ingresar a operar sin modificar nada."_s);
    }
    display_->setMonto(monto_);
    teclado_->setEstado(abriendo(), puedeAbrir());
}

// The caller passes in whether an opening is under way. Auto-repeat is ignored, so holding a key
// down enters a single digit.
bool AperturaCajaScreen::handleKeyEvent(const QKeyEvent* event, bool enCurso) {
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) return false;
    const int k = event->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Qt's digit key codes are consecutive, so Key_7 minus Key_0 is 7, which gives the
        // character "7".
        tap(QString(QChar(u'0' + (k - Qt::Key_0))));
        return true;
    }
    if (k == Qt::Key_Period || k == Qt::Key_Comma) {
        tap(u"."_s);
        return true;
    }
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        tap(u"back"_s);
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // Enter counts as taken even when no opening starts, so it does not travel on to a parent
        // widget.
        if (puedeAbrir() && !enCurso) (void)abrirCaja();
        return true;
    }
    return false;
}

void AperturaCajaScreen::keyPressEvent(QKeyEvent* event) {
    if (handleKeyEvent(event, abriendo())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs as a coroutine: checks and snapshots first, then the awaited request, then the outcome. The
// guard covers both the button and the Enter key, so a second trigger during a request returns at
// once.
QCoro::Task<> AperturaCajaScreen::abrirCaja() {
    if (!puedeAbrir() || abriendo()) co_return;
    Haptics::heavy();
    std::optional<QString> negocio = profile_.idNegocioActivo();
    // The active business comes first, and the profile's own business is the fallback.
    if (!negocio && profile_.profile()) negocio = profile_.profile()->idNegocio;
    const DestinatarioCaja d = paraAbrir();
    if (!negocio || negocio->isEmpty() || d.idUsuario.isEmpty()) {
        FloatingMessages::error(u"Error: Perfil de empleado no cargado o sin negocio seleccionado."_s, 4000);
        co_return;
    }
    // The screen or the provider may be destroyed while the request is pending; these guarded
    // pointers become null in that case and are checked before any member is touched again.
    QPointer<AperturaCajaScreen> self(this);
    QPointer<CortesCajaProvider> cortes = cortes_;
    // Recipient and float are fixed before the suspension, so keys pressed meanwhile alter neither
    // the request nor the final message.
    const double fondo = montoVal();
    // Set and rendered before the await so that the keypad shows the busy state and abriendo()
    // blocks a second request.
    enviando_ = true;
    render();
    const std::optional<CorteCaja> corte = co_await cortes->abrir(*negocio, d.idUsuario, d.esSuperAdmin, fondo);
    if (!self || !cortes) co_return;
    enviando_ = false;
    render();
    // On failure the page stays open with the amount intact, ready for another attempt.
    if (!corte) {
        FloatingMessages::error(u"Error al abrir caja: "_s + cortes->state().error.value_or(QString()));
        co_return;
    }
    // Focus and operative session are both set before closing, so they are in place when the
    // opener gets its result.
    cortes->setFocusedUsuarioId(d.idUsuario);
    cortes->setCorteOperativo(*corte);
    FloatingMessages::success(u"Caja abierta correctamente para "_s + d.nombre + u"."_s);
    cerrarCon(true);
}

// Enters an existing session without creating one or changing its float. The focused user is taken
// from the session itself, not from the current selection.
void AperturaCajaScreen::operar(const CorteCaja& corte, const QString& nombre, bool conMensaje) {
    if (!cortes_) return;
    cortes_->setCorteOperativo(corte);
    cortes_->setFocusedUsuarioId(corte.idUsuario);
    if (conMensaje) FloatingMessages::success(u"Operando en la caja abierta de "_s + nombre);
    cerrarCon(true);
}

void AperturaCajaScreen::cerrarCon(bool resultado) {
    // When the screen is embedded instead of pushed there is no page to pop, so the result is
    // dropped.
    if (!opciones_.cerrable) return;
    if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this, resultado);
}
