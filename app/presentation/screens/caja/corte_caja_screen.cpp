/*
 * Shows one person's register session, takes the count of physical cash and closes the session.
 * Provider signals schedule a render, which asks vista whose register is on screen, starts a
 * totals read for a new session, works out cifras_ and rebuilds the widget tree. Buttons change
 * state such as conteo_ or tabIndex_ and render again, or start a coroutine. cerrarCaja goes in a
 * fixed order: checks, dialogs, fresh figures, the close, ticket, ledger and logout. The page can
 * be destroyed during a wait, so a coroutine checks its QPointer before using members again.
 */
#include "data/repositories/cortes_caja_repository_impl.h"
#include "presentation/screens/caja/corte_caja_screen.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/dialogo_movimiento_caja.h"
#include "presentation/screens/caja/dialogo_seleccion_caja_cobro.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

const QString kMotivoCorte = u"Se realizó el corte de caja. Ingresa tu PIN nuevamente."_s;

using CajaEstilo::etiqueta;

// A card: the theme's surface and border unless a Part fixes its colours.
UiSuperficie* tarjeta(QWidget* parent, const QColor& fondo = {}, const QColor& borde = {}) {
    auto* f = new UiSuperficie(fondo.isValid() ? fondo : AppTheme::current().surface,
                               borde.isValid() ? borde : AppTheme::current().border, AppTokens::kRadius, parent);
    f->setObjectName(u"tarjeta"_s);
    return f;
}

QPushButton* botonRedondo(const QString& glifo, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, parent);
    b->setIcono(glifo);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    // The button has an icon and no text, so the tooltip's words also serve as its name for screen
    // readers.
    b->setAccessibleName(ayuda);
    b->setFixedSize(40, 40);
    UiEstilo::compacto(b);
    return b;
}

QString iniciales(const QString& nombre) {
    const QString t = nombre.trimmed();
    // A blank name gives "CJ". Otherwise the first two letters are taken, not one per word: "Caja
    // Norte" gives "CA".
    if (t.isEmpty()) return u"CJ"_s;
    return t.left(2).toUpper();
}

// "$500", "$0.50".
QString denominacionTexto(double d) { return Formato::dineroCompacto(d); }

// Makes a denomination usable inside an object name: 1000 becomes "1000" and 0.5 becomes "0_5", as
// in "mas_0_5".
QString claveDenominacion(double d) { return QString::number(d, 'f', 1).remove(u".0"_s).replace(u'.', u'_'); }

// "[Autorizado por Marco a las 03:07 PM] Gasto" → "Autorizado por Marco a las 03:07 PM".
std::optional<QString> notaAutorizacion(const QString& concepto) {
    // Only these two prefixes mark an authorization; a concept with other text in brackets gives
    // no note.
    if (!concepto.contains(u"[Autorizado por"_s) && !concepto.contains(u"[Cancelado - Aprobado por"_s))
        return std::nullopt;
    // Keeps what stands before the first closing bracket; without one, the whole concept becomes
    // the note.
    const qsizetype fin = concepto.indexOf(u']');
    QString n = fin >= 0 ? concepto.left(fin) : concepto;
    return n.remove(u'[').trimmed();
}

void abrirRuta(const QString& ruta) {
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(ShellRoutes::create(ruta));
}


}  // namespace

// Screen -----------------------------------------------------------------------

CorteCajaScreen::Servicios CorteCajaScreen::serviciosDe(AppContainer& c) {
    // The providers looked up with has or find are optional, so the rest of the class tests those
    // pointers before using them.
    Servicios s;
    s.cortes = &c.get<CortesCajaProvider>();
    s.activo = &c.get<ActiveEmpleadoProvider>();
    s.pedidos = c.find<PedidosProvider>();
    // Built here when the console was never opened: a closed session always posts.
    if (c.has<ErpProvider>()) s.erp = &c.get<ErpProvider>();
    s.profile = &c.get<ProfileProvider>();
    if (c.has<EmpleadosProvider>()) s.empleados = &c.get<EmpleadosProvider>();
    s.ventas = &c.get<VentasProvider>();
    if (c.has<MesasProvider>()) s.mesas = &c.get<MesasProvider>();
    if (c.has<ProveedoresProvider>()) s.proveedores = &c.get<ProveedoresProvider>();
    if (c.has<NegocioProvider>()) s.negocio = &c.get<NegocioProvider>();
    if (c.has<PrintersProvider>()) s.impresoras = &c.get<PrintersProvider>();
    s.autorizacion = DialogoAutorizacionCierreCaja::serviciosDe(c);
    s.container = &c;
    return s;
}

// Sets up the print step, an empty count and the subscriptions, then renders once directly, so the
// page has content before the event loop runs again.
CorteCajaScreen::CorteCajaScreen(Servicios servicios, QWidget* parent)
    : QWidget(parent), s_(servicios) {
    // The registry resolves the printers and tells the user how the print went.
    imprimir_ = [impresoras = QPointer<PrintersProvider>(s_.impresoras),
                 pantalla = QPointer<QWidget>(this)](CorteCajaTicketInput in) -> QCoro::Task<> {
        // The pointer is empty when no printers provider was registered or it has since gone; the
        // ticket is then skipped without a message.
        if (!impresoras) co_return;
        co_await impresoras->printCorteCajaTicket(pantalla, in.corte, in.nombreCajero, in.numeroVentas, in.movimientos,
                                                  in.diferencia, in.efectivoEsperado, in.efectivoContado,
                                                  in.entradasEfectivo, in.reembolsosEfectivo, in.salidasEfectivo,
                                                  in.ventasBilletera, in.ventasEfectivo, in.ventasTarjeta,
                                                  in.ventasTransferencia);
    };
    setObjectName(u"CorteCajaScreen"_s);
    UiEstilo::pagina(this);
    // Largest first, which is also the order on screen. The count buttons find their entry by
    // exact comparison of doubles, which works because they hand back the very value stored here.
    for (double d : {1000.0, 500.0, 200.0, 100.0, 50.0, 20.0, 10.0, 5.0, 2.0, 1.0, 0.5}) conteo_.append({d, 0});
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    auto pedir = [this] { programarRender(); };
    if (s_.cortes) connect(s_.cortes, &CortesCajaProvider::changed, this, pedir);
    if (s_.activo) connect(s_.activo, &ActiveEmpleadoProvider::changed, this, pedir);
    if (s_.proveedores) connect(s_.proveedores, &ProveedoresProvider::changed, this, pedir);
    if (s_.profile) connect(s_.profile, &ProfileProvider::changed, this, pedir);
    if (s_.empleados) {
        connect(s_.empleados, &EmpleadosProvider::changed, this, pedir);
        const auto negocio = s_.profile ? s_.profile->idNegocioActivo() : std::nullopt;
        // Loads the staff only when the list held belongs to another business and no load is
        // running, so reopening the page doesn't fetch it again.
        if (negocio && s_.empleados->state().status != EmpleadosStatus::loading && s_.empleados->state().idNegocio != *negocio) s_.empleados->cargarEmpleados(*negocio);
    }
    // Has to be set before the first render, which picks the phone or the wide layout from it.
    ancho_ = Breakpoints::isWide(width());
    render();
}

CorteCajaScreen::~CorteCajaScreen() = default;

void CorteCajaScreen::programarRender() {
    // One rebuild per turn of the event loop, however many holders notified.
    if (renderPendiente_) return;
    renderPendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before render runs, because render can start a totals read that asks for another
        // render, and that request must not be swallowed.
        renderPendiente_ = false;
        render();
    });
}

void CorteCajaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only crossing the breakpoint rebuilds the page. Other resizes are left to the layouts, so
    // dragging a window edge doesn't recreate the widgets at each step.
    if (Breakpoints::isWide(event->size().width()) != ancho_) {
        ancho_ = Breakpoints::isWide(event->size().width());
        render();
    }
}

// Decides whose register is on screen and what the viewer may see. The active employee's role wins
// over the profile's. A cashier is tied to their own session and any focus is ignored. Others
// follow focusedUsuarioId and, without a focus, fall back to the owner of their own session, then
// the active employee, then the profile. Without a cortes provider only the role flags are filled
// in.
CorteCajaScreen::Vista CorteCajaScreen::vista() const {
    Vista v;
    const std::optional<Empleado> empleado = s_.activo ? s_.activo->empleadoActivo() : std::nullopt;
    const std::optional<UserProfile> perfil = s_.profile ? s_.profile->profile() : std::nullopt;
    std::optional<UserRole> rol;
    if (empleado) rol = empleado->rol;
    else if (perfil) rol = perfil->rol;
    v.admin = rol && rol->esAdministrador();
    v.cajero = rol && *rol == UserRole::cajero;
    if (!s_.cortes) return v;
    const CortesCajaState& c = s_.cortes->state();
    const std::optional<CorteCaja> base = c.focusedUsuarioId ? c.focusedCorte : c.cortePropio;
    QString defecto = base ? base->idUsuario : empleado ? empleado->id : perfil ? perfil->id : QString();
    if (v.cajero) v.idUsuario = empleado ? empleado->id : defecto;
    else v.idUsuario = c.focusedUsuarioId.value_or(defecto);
    // A focus on somebody without a session leaves this empty, and the page then shows the
    // closed-register card for that person.
    v.corte = (v.cajero || !c.focusedUsuarioId) ? c.cortePropio : c.focusedCorte;
    if (v.cajero) v.nombre = empleado && !empleado->nombre.isEmpty() ? empleado->nombre : u"Cajero"_s;
    else v.nombre = nombreUsuarioCaja(v.idUsuario);
    return v;
}

// Falls back to a generic word when the provider, the id or the supplier itself is missing, so a
// movement row still has a title.
QString CorteCajaScreen::nombreProveedor(const std::optional<QString>& idProveedor) const {
    if (s_.proveedores && idProveedor)
        if (const std::optional<Proveedor> p = s_.proveedores->porId(*idProveedor)) return p->nombre;
    return u"Proveedor"_s;
}

// Tries the profile, then the staff list, then the active employee. The last step still names the
// person at the register when the staff list is absent or doesn't hold them.
QString CorteCajaScreen::nombreUsuarioCaja(const QString& id) const {
    const std::optional<UserProfile> perfil = s_.profile ? s_.profile->profile() : std::nullopt;
    if (perfil && perfil->id == id) return perfil->nombre;
    if (s_.empleados)
        for (const Empleado& e : s_.empleados->empleados())
            if (e.id == id) return e.nombre;
    const std::optional<Empleado> empleado = s_.activo ? s_.activo->empleadoActivo() : std::nullopt;
    if (empleado && empleado->id == id) return empleado->nombre;
    return u"Cajero Desconocido"_s;
}

// Value times units over the denominations: two of 500 and three of 0.5 give 1001.5.
double CorteCajaScreen::totalContado() const {
    double t = 0;
    for (const auto& [d, n] : conteo_) t += d * n;
    return t;
}

// A count that was entered and then taken back to zero is the same as no count at all. cerrarCaja
// relies on this to refuse a cashier's uncounted close.
bool CorteCajaScreen::hayConteo() const {
    for (const auto& p : conteo_)
        if (p.second > 0) return true;
    return false;
}

// The render replaces the very button that was pressed, which is why the click handlers reach this
// and the other count methods through a zero timer.
void CorteCajaScreen::agregarDenominacion(double d) {
    for (auto& p : conteo_)
        if (p.first == d) ++p.second;
    render();
}

void CorteCajaScreen::quitarDenominacion(double d) {
    // The test keeps the count from going below zero even if two taps are queued before the
    // rebuilt button appears disabled.
    for (auto& p : conteo_)
        if (p.first == d && p.second > 0) --p.second;
    render();
}

void CorteCajaScreen::limpiarConteo() {
    for (auto& p : conteo_) p.second = 0;
    render();
}

void CorteCajaScreen::setTabIndex(int index) {
    if (tabIndex_ == index) return;
    tabIndex_ = index;
    render();
}

// Records the id before the answer arrives. render compares it with the session on screen, so
// without it each render during the wait would start one more read. Raising genTotales_ makes
// earlier reads out of date.
void CorteCajaScreen::pedirTotales(const QString& idCorte) {
    idCorteTotales_ = idCorte;
    cargandoTotales_ = true;
    cargarTotales(idCorte, ++genTotales_);
}

// The id is taken by value because the coroutine goes on after the caller has returned, when a
// reference could point to nothing.
QCoro::Task<> CorteCajaScreen::cargarTotales(QString idCorte, quint64 gen) {
    QPointer<CorteCajaScreen> self(this);
    TotalesVentasCorte t;
    try {
        t = co_await s_.cortes->repository().getTotalesVentasCorte(idCorte);
    } catch (const std::exception& e) {
        // The cards show zeros; the close reads the totals again and stops on a failure.
        qWarning().noquote() << u"[CorteCaja] Error al leer totales del corte "_s + idCorte + u": "_s + errorText(e);
    }
    // Only the newest read may store its result. If the read for one person is number 4 and the
    // user moves to another, number 5 starts; should 4 answer last, it is dropped instead of
    // showing the first person's sales under the second.
    if (!self || gen != genTotales_) co_return;
    totales_ = t;
    cargandoTotales_ = false;
    // Scheduled rather than called: if the read ends without suspending, the render that asked for
    // it is still running and must not be entered again.
    programarRender();
}

// Starts the totals read and renders at once, so the waiting bar appears, and then reloads the
// movements. Without an open session there is nothing to refresh.
QCoro::Task<> CorteCajaScreen::refrescar() {
    QPointer<CorteCajaScreen> self(this);
    const Vista v = vista();
    if (!v.corte) co_return;
    pedirTotales(v.corte->idCorte);
    render();
    co_await s_.cortes->recargarMovimientos();
}

// The focus has to be set before vista is called, since vista reads it from the provider. Clearing
// idCorteTotales_ for a person without a session makes whichever session is seen next count as
// new.
void CorteCajaScreen::onUsuarioCajaChanged(const QString& idUsuario) {
    s_.cortes->setFocusedUsuarioId(idUsuario);
    const Vista v = vista();
    if (v.corte) pedirTotales(v.corte->idCorte);
    else idCorteTotales_.reset();
    render();
}

// Rendering --------------------------------------------------------------------

void CorteCajaScreen::render() {
    const Vista v = vista();
    // Comes before anything is built, because it sets cargandoTotales_ and this same pass must
    // already show the waiting bar instead of old figures.
    if (v.corte && v.corte->idCorte != idCorteTotales_) pedirTotales(v.corte->idCorte);
    if (!v.corte) idCorteTotales_.reset();

    QList<int> posiciones;
    // Offsets are remembered by position in scrolls_, so the areas must be created in the same
    // order on each render. An area that no longer exists counts as 0.
    for (QScrollArea* a : std::as_const(scrolls_)) posiciones.append(a ? a->verticalScrollBar()->value() : 0);
    scrolls_.clear();
    if (contenido_) {
        raiz_->removeWidget(contenido_);
        contenido_->hide();
        // Deleted later, not now: the refresh button, for one, gets here while its own click is
        // still being handled. Hiding the old tree and taking it out of the layout keeps it from
        // showing next to the new one.
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(this);
    auto* cv = new QVBoxLayout(contenido_);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    raiz_->addWidget(contenido_);

    // A viewer with neither role, or with no role known at all, gets only the notice; the header
    // and the figures are not built.
    if (!v.admin && !v.cajero) {
        cv->addWidget(construirRestringida());
        return;
    }
    const QList<MovimientoCaja> movimientos = v.corte ? s_.cortes->movimientos() : QList<MovimientoCaja>();
    // totales_ can still hold the figures of a session seen earlier, so a closed register is given
    // empty totals instead.
    const TotalesVentasCorte totales = v.corte ? totales_ : TotalesVentasCorte{};
    // Kept in a member because the hero cards, the report button and the first steps of cerrarCaja
    // read it after this point.
    cifras_ = CorteCajaCifras::calcular(v.corte ? v.corte->fondoInicial : 0, totales, movimientos);

    cv->addWidget(construirHeader(v));
    auto nuevoScroll = [&](QWidget* dentro) {
        auto* a = new QScrollArea(contenido_);
        a->setWidgetResizable(true);
        a->setFrameShape(QFrame::NoFrame);
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        UiEstilo::propiedad(a->verticalScrollBar(), "thin", true);
        dentro->setObjectName(u"contenidoScroll"_s);
        // The scroll area takes ownership here, which is why callers create the inner widget
        // without a parent.
        a->setWidget(dentro);
        scrolls_.append(a);
        return a;
    };

    // The header stays usable while the totals are read. The cards are held back so that zeros or
    // another session's sales don't pass for real figures.
    if (v.corte && cargandoTotales_) {
        auto* espera = new QWidget(contenido_);
        auto* ev = new QVBoxLayout(espera);
        ev->addStretch(1);
        auto* barra = new QProgressBar(espera);
        barra->setObjectName(u"cargandoTotales"_s);
        // An empty range from 0 to 0 turns the bar into a moving busy indicator, as the length of
        // the read isn't known.
        barra->setRange(0, 0);
        barra->setMaximumWidth(160);
        barra->setTextVisible(false);
        ev->addWidget(barra, 0, Qt::AlignCenter);
        ev->addStretch(1);
        cv->addWidget(espera, 1);
        return;
    }

    if (!ancho_) {
        auto* lista = new QWidget();
        auto* lv = new QVBoxLayout(lista);
        lv->setContentsMargins(16, 12, 16, 16);
        lv->setSpacing(12);
        lv->addWidget(construirCajeroCard(v, v.corte ? totales.count : 0));
        if (!v.corte) {
            lv->addWidget(construirCajaCerrada(v));
        } else {
            // Expected amounts are built for administrators only. A cashier gets the banner in
            // their place, so the count is made without seeing what the system expects.
            if (v.admin) {
                lv->addWidget(construirHeroEfectivo(*v.corte));
                lv->addWidget(construirHeroTransferencias());
                lv->addWidget(construirHeroTarjetas());
            } else {
                lv->addWidget(construirBanner());
            }
            lv->addWidget(construirTabSelector());
            lv->addWidget(tabIndex_ == 0 ? construirConteo() : construirMovimientos());
        }
        lv->addStretch(1);
        cv->addWidget(nuevoScroll(lista), 1);
        // Added outside the scroll area, so the buttons stay in reach however long the list is.
        if (v.corte) cv->addWidget(construirAcciones(false));
    } else {
        auto* zona = new QWidget(contenido_);
        auto* zh = new QHBoxLayout(zona);
        zh->setContentsMargins(16, 12, 16, 16);
        auto* centro = new QWidget(zona);
        centro->setMaximumWidth(v.corte ? 1040 : 600);
        zh->addStretch(1);
        // With stretches of 1, 100 and 1 the centre takes nearly all the width until it reaches
        // its maximum; after that the side stretches share the rest and keep it in the middle.
        zh->addWidget(centro, 100);
        zh->addStretch(1);
        if (!v.corte) {
            auto* lista = new QWidget();
            auto* lv = new QVBoxLayout(lista);
            lv->setContentsMargins(0, 0, 0, 0);
            lv->setSpacing(12);
            lv->addWidget(construirCajeroCard(v, 0));
            lv->addWidget(construirCajaCerrada(v));
            lv->addStretch(1);
            auto* cl = new QVBoxLayout(centro);
            cl->setContentsMargins(0, 0, 0, 0);
            cl->addWidget(nuevoScroll(lista));
        } else {
            auto* columnas = new QHBoxLayout(centro);
            columnas->setContentsMargins(0, 0, 0, 0);
            columnas->setSpacing(16);
            auto* izq = new QWidget();
            auto* il = new QVBoxLayout(izq);
            il->setContentsMargins(0, 0, 4, 0);
            il->setSpacing(12);
            il->addWidget(construirCajeroCard(v, totales.count));
            // An administrator's left column is taken up by the expected amounts, so count and
            // movements share the right one through tabs. A cashier has the count on the left and
            // the movements on the right and needs no tabs here.
            if (v.admin) {
                il->addWidget(construirHeroEfectivo(*v.corte));
                il->addWidget(construirHeroTransferencias());
                il->addWidget(construirHeroTarjetas());
            } else {
                il->addWidget(construirBanner());
                il->addWidget(construirConteo());
            }
            il->addStretch(1);
            columnas->addWidget(nuevoScroll(izq), 5);
            auto* der = new QWidget(centro);
            auto* dl = new QVBoxLayout(der);
            dl->setContentsMargins(0, 0, 0, 0);
            dl->setSpacing(12);
            auto* derLista = new QWidget();
            auto* dv = new QVBoxLayout(derLista);
            dv->setContentsMargins(0, 0, 4, 0);
            dv->setSpacing(12);
            if (v.admin) {
                dl->addWidget(construirTabSelector());
                dv->addWidget(tabIndex_ == 0 ? construirConteo() : construirMovimientos());
            } else {
                auto* fila = new QHBoxLayout();
                fila->addWidget(etiqueta(u"Movimientos de tu Caja"_s,
                                         CajaEstilo::Letra{CajaEstilo::tinta(), 16, 800}, der),
                                1);
                auto* badge = new UiChip(Formato::conteo(movimientos.size(), u"mov"_s, u"movs"_s), UiEstilo::Tono::primary, der);
                fila->addWidget(badge);
                dl->addLayout(fila);
                dv->addWidget(construirMovimientos());
            }
            dv->addStretch(1);
            dl->addWidget(nuevoScroll(derLista), 1);
            auto* acciones = construirAcciones(true);
            acciones->setMaximumWidth(440);
            dl->addWidget(acciones, 0, Qt::AlignLeft);
            columnas->addWidget(der, 6);
        }
        cv->addWidget(zona, 1);
    }
    // The rebuilt lists keep where the user had scrolled.
    for (int i = 0; i < scrolls_.size() && i < posiciones.size(); ++i) {
        QPointer<QScrollArea> a = scrolls_[i];
        const int pos = posiciones[i];
        // Deferred because a new scroll bar has no range until its layout has run, and a value set
        // now would be clamped. The guarded pointer covers another render replacing the area
        // before the timer fires.
        QTimer::singleShot(0, this, [a, pos] {
            if (a) a->verticalScrollBar()->setValue(pos);
        });
    }
}

// What is offered follows the state: the report needs an administrator and an open session, the
// refresh an open session, and the history an administrator. The close button is there in each of
// these cases.
QWidget* CorteCajaScreen::construirHeader(const Vista& v) {
    auto* w = new UiSuperficie(AppTheme::current().surface, {}, 0, contenido_);
    w->setObjectName(u"corteHeader"_s);
    auto* marco = new QVBoxLayout(w);
    marco->setContentsMargins(0, 0, 0, 0);
    marco->setSpacing(0);
    auto* h = new QHBoxLayout();
    h->setContentsMargins(16, 10, 12, 10);
    marco->addLayout(h);
    marco->addWidget(UiEstilo::divisor(w));
    auto* textos = new QVBoxLayout();
    textos->setSpacing(0);
    textos->addWidget(etiqueta(u"CORTE DE CAJA (TURNO)"_s,
                               CajaEstilo::Letra{CajaEstilo::tenue(), 11, 700, 1},
                               w));
    // The turn's tag is the start of the session id in capitals: an id beginning "a1b2c3" is shown
    // as "T-A1B2C".
    auto* titulo = etiqueta(u"Turno "_s + (v.corte ? u"T-"_s + v.corte->idCorte.left(5).toUpper() : u"Cerrado"_s),
                            CajaEstilo::Letra{CajaEstilo::tinta(), 20, 800}, w);
    titulo->setObjectName(u"tituloTurno"_s);
    textos->addWidget(titulo);
    h->addLayout(textos, 1);
    if (v.corte && v.admin) {
        auto* b = botonRedondo(AppGlyphs::file(), u"botonInformeCorte"_s, u"Informe PDF"_s, w);
        // The session and the name are fixed when the header is built, while movements, totals and
        // the count are read at the click.
        connect(b, &QPushButton::clicked, this, [this, corte = *v.corte, nombre = v.nombre] {
            // The live figures, with the cash counted so far.
            Haptics::light();
            ReporteCorteCaja r;
            const QString estacion = s_.impresoras ? s_.impresoras->stationName() : QString();
            r.estacion = estacion.isEmpty() ? u"Caja Principal"_s : estacion;
            r.nombreCajero = nombre;
            r.corte = corte;
            r.movimientos = s_.cortes ? s_.cortes->movimientos() : QList<MovimientoCaja>{};
            r.totales = totales_;
            r.efectivoEsperado = cifras_.esperadoEfectivo;
            // Nothing counted yet: the report reads the expected cash as counted.
            r.efectivoContado = (totalContado() > 0 || hayConteo()) ? totalContado() : r.efectivoEsperado;
            // Negative means cash is missing. With nothing counted both sides are equal, so the
            // report shows 0 and not a shortage of the whole amount.
            r.diferencia = r.efectivoContado - r.efectivoEsperado;
            (void)InformeCorteCajaDialog::show(this, std::move(r), s_.negocio);
        });
        h->addWidget(b);
    }
    if (v.corte) {
        auto* b = botonRedondo(AppGlyphs::refresh(), u"botonRefrescarCorte"_s, u"Actualizar"_s, w);
        connect(b, &QPushButton::clicked, this, [this] { refrescar(); });
        h->addWidget(b);
    }
    if (v.admin) {
        auto* b = botonRedondo(AppGlyphs::history(), u"botonHistorialCortes"_s, u"Historial de cortes"_s, w);
        connect(b, &QPushButton::clicked, this, [this] {
            abrirRuta(u"HistorialCortesScreen"_s);
        });
        h->addWidget(b);
    }
    auto* cerrar = botonRedondo(AppGlyphs::close(), u"botonCerrarCorte"_s, u"Cerrar"_s, w);
    connect(cerrar, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    h->addWidget(cerrar);
    return w;
}

QWidget* CorteCajaScreen::construirCajeroCard(const Vista& v, int ventas) {
    auto* f = tarjeta(contenido_);
    f->setObjectName(u"tarjeta"_s);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(14, 12, 14, 12);
    h->setSpacing(12);
    auto* avatar = new UiSuperficie(CajaEstilo::color(AppTheme::kPrimaryBlue), {}, 22, f);
    avatar->setFixedSize(44, 44);
    auto* av = new QVBoxLayout(avatar);
    av->setContentsMargins(0, 0, 0, 0);
    auto* inicialesL = etiqueta(iniciales(v.nombre), CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite), 15, 800}, avatar);
    inicialesL->setAlignment(Qt::AlignCenter);
    av->addWidget(inicialesL);
    h->addWidget(avatar);
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    // Administrators pick whose register they look at.
    QList<QPair<QString, QString>> usuarios;
    if (v.admin) {
        const std::optional<UserProfile> perfil = s_.profile ? s_.profile->profile() : std::nullopt;
        // The profile goes in first and is skipped in the staff list below, so somebody found in
        // both is offered once.
        if (perfil) usuarios.append({perfil->id, perfil->nombre});
        if (s_.empleados)
            for (const Empleado& e : s_.empleados->empleados())
                if ((e.rol == UserRole::cajero || e.rol.esAdministrador()) && !(perfil && perfil->id == e.id))
                    usuarios.append({e.id, e.nombre});
        bool esta = false;
        // The person on screen may be in neither source, for instance when no staff list is
        // available. Adding them keeps the box from showing another name as the chosen one.
        for (const auto& u : usuarios) esta = esta || u.first == v.idUsuario;
        if (!esta && !v.idUsuario.isEmpty()) usuarios.append({v.idUsuario, v.nombre});
    }
    if (v.admin && !usuarios.isEmpty()) {
        auto* combo = new QComboBox(f);
        combo->setObjectName(u"selectorCajero"_s);
        UiEstilo::fuente(combo, AppTokens::kTextSubtitle, 700);
        for (const auto& u : usuarios) combo->addItem(u.second, u.first);
        // findData gives -1 when there is no id to look for; the first entry is then selected.
        combo->setCurrentIndex(std::max(0, combo->findData(v.idUsuario)));
        // activated fires on a choice made by the user and not on setCurrentIndex, so building the
        // box doesn't switch the register.
        connect(combo, &QComboBox::activated, this, [this, combo](int i) {
            const QString id = combo->itemData(i).toString();
            // The switch renders again and throws this box away, so it waits until the box has
            // finished handling its own signal.
            QTimer::singleShot(0, this, [this, id] { onUsuarioCajaChanged(id); });
        });
        col->addWidget(combo);
    } else {
        auto* nombre = etiqueta(v.nombre, CajaEstilo::Letra{CajaEstilo::tinta(), 16, 800}, f);
        nombre->setObjectName(u"nombreCajero"_s);
        col->addWidget(nombre);
    }
    col->addWidget(etiqueta(v.corte ? u"Apertura "_s + CorteCajaFormato::hora(v.corte->fechaApertura) + u" · "_s +
                                          Formato::conteo(ventas, u"pedido"_s)
                                    : u"Sin turno de caja abierto"_s,
                            CajaEstilo::Letra{CajaEstilo::tenue(), 12}, f));
    h->addLayout(col, 1);
    auto* badge = new UiChip(v.corte ? u"ABIERTO"_s : u"CERRADO"_s,
                             v.corte ? UiEstilo::Tono::success : UiEstilo::Tono::neutral, f);
    h->addWidget(badge, 0, Qt::AlignTop);
    return f;
}

QWidget* CorteCajaScreen::construirCajaCerrada(const Vista& v) {
    auto* f = tarjeta(contenido_);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(20, 24, 20, 24);
    l->setSpacing(10);
    l->addWidget(new UiIcono(AppGlyphs::lock(), 34, f), 0, Qt::AlignCenter);
    auto* t = etiqueta(u"Caja cerrada"_s, CajaEstilo::Letra{CajaEstilo::tinta(), 18, 800}, f);
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto* d = etiqueta(
        u"Este usuario no tiene un turno de caja abierto en este momento. Las ventas y movimientos se "
        "reflejarán cuando se realice la apertura."_s,
        CajaEstilo::Letra{CajaEstilo::tenue()}, f);
    d->setAlignment(Qt::AlignCenter);
    l->addWidget(d);
    auto* abrir = new UiBoton(v.admin ? u"Aperturar esta caja"_s : u"Aperturar mi caja"_s, UiEstilo::Variante::primary, f);
    abrir->setObjectName(u"botonAperturarCaja"_s);
    abrir->setMinimumHeight(46);
    // Copied, as v belongs to the render call that builds this card and the click comes later.
    const QString id = v.idUsuario, nombre = v.nombre;
    connect(abrir, &QPushButton::clicked, this, [this, id, nombre] {
        AppContainer* c = s_.container;
        Navigator* nav = Navigator::navigatorKey();
        if (!c || !nav) return;
        OpcionesAperturaCaja o = OpcionesAperturaCaja::empujada();
        // Hands on the person shown on the card, so an administrator who picked somebody in the
        // box opens that person's register and not their own.
        o.idUsuarioPreseleccionado = id;
        o.nombreUsuarioPreseleccionado = nombre;
        nav->push(new AperturaCajaScreen(*c, o));
    });
    l->addWidget(abrir);
    // Offered only while at least one session is open, since otherwise the dialog would have
    // nothing to choose from.
    if (v.admin && !s_.cortes->cortesActivos().isEmpty()) {
        auto* operar = new UiBoton(u"Operar en una caja abierta"_s, UiEstilo::Variante::tonal, f);
        operar->setObjectName(u"botonOperarCajaAbierta"_s);
        operar->setMinimumHeight(42);
        connect(operar, &QPushButton::clicked, this, [this] {
            if (AppContainer* c = s_.container) DialogoSeleccionCajaCobro::show(*c, this);
        });
        l->addWidget(operar);
    }
    return f;
}

// render returns before the header is built in this case, so the notice brings its own button to
// leave the page.
QWidget* CorteCajaScreen::construirRestringida() {
    auto* w = new QWidget(contenido_);
    auto* outer = new QVBoxLayout(w);
    outer->addStretch(1);
    auto* caja = new QWidget(w);
    caja->setMaximumWidth(420);
    auto* l = new QVBoxLayout(caja);
    l->setSpacing(12);
    auto* icono = new UiIcono(AppGlyphs::ban(), 30, caja);
    icono->setColor(CajaEstilo::color(AppTheme::kDanger));
    icono->setDisco(CajaEstilo::color(AppPalette::kRed100), 72);
    l->addWidget(icono, 0, Qt::AlignCenter);
    auto* t =
        etiqueta(u"Acceso Restringido"_s, CajaEstilo::Letra{CajaEstilo::tinta(), 20, 800}, caja);
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    auto* d =
        etiqueta(u"El corte de caja y los movimientos de efectivo son exclusivos para administradores del negocio."_s,
                 CajaEstilo::Letra{CajaEstilo::tenue()}, caja);
    d->setAlignment(Qt::AlignCenter);
    l->addWidget(d);
    auto* volver = new UiBoton(u"Volver al Punto de Venta"_s, UiEstilo::Variante::primary, caja);
    volver->setMinimumHeight(46);
    connect(volver, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    l->addWidget(volver);
    auto* fila = new QHBoxLayout();
    fila->addStretch(1);
    fila->addWidget(caja, 1);
    fila->addStretch(1);
    outer->addLayout(fila);
    outer->addStretch(1);
    return w;
}

// Stands where an administrator sees the expected amounts, and tells the cashier that the system's
// totals are compared later, at the authorization.
QWidget* CorteCajaScreen::construirBanner() {
    auto* f = tarjeta(contenido_, CajaEstilo::color(AppPalette::kAmber50), CajaEstilo::color(AppPalette::kAmber300));
    f->setProperty("banner", u"ciego"_s);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(14, 12, 14, 12);
    auto* t = etiqueta(u"Arqueo de Turno (Corte Ciego)"_s,
                       CajaEstilo::Letra{CajaEstilo::color(AppPalette::kAmber800), 15, 800}, f);
    t->setObjectName(u"bannerCorteCiego"_s);
    l->addWidget(t);
    l->addWidget(
        etiqueta(u"Ingresa tu conteo físico de monedas y billetes. Los totales del sistema serán conciliados y "
                 "validados por el Administrador al autorizar el cierre."_s,
                 CajaEstilo::Letra{CajaEstilo::color(AppPalette::kAmber800), 13}, f));
    return f;
}

namespace {

// Common layout of the three expected-amount cards. Each item holds a label, an amount and whether
// it is money going out. That flag only picks the mark's colour and the minus sign; nothing is
// added up here, as esperado arrives already worked out.
QWidget* heroCard(QWidget* parent, const QString& objeto, const QColor& fondo, const QString& titulo, double esperado,
                  const QList<std::tuple<QString, double, bool>>& items) {
    auto* f = tarjeta(parent, fondo, fondo);
    f->setProperty("hero", objeto);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(16, 14, 16, 14);
    l->setSpacing(6);
    auto* cab = new QHBoxLayout();
    cab->addWidget(
        etiqueta(titulo, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite, 0.85), 12, 800, 1}, f),
        1);
    cab->addWidget(
        etiqueta(u"SEGÚN EL POS"_s, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite, 0.6), 10, 700}, f));
    l->addLayout(cab);
    auto* monto = etiqueta(CorteCajaFormato::monto(esperado),
                           CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite), 30, 800}, f);
    monto->setObjectName(objeto);
    l->addWidget(monto);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    int i = 0;
    for (const auto& [label, amount, negativo] : items) {
        auto* celda = new QWidget(f);
        auto* cl = new QHBoxLayout(celda);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(6);
        auto* marca = new UiSuperficie(CajaEstilo::color(negativo ? AppPalette::kPink300 : AppPalette::kGreen300), {}, 3, celda);
        marca->setFixedSize(6, 6);
        cl->addWidget(marca);
        auto* textos = new QVBoxLayout();
        textos->setSpacing(0);
        textos->addWidget(etiqueta(label, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite, 0.7), 11}, celda));
        // The minus appears only above zero, so an outgoing 250 reads "-$250" while an empty row
        // reads "$0" and not "-$0".
        textos->addWidget(etiqueta((negativo && amount > 0 ? u"-"_s : QString()) + CorteCajaFormato::monto(amount),
                                   CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite), 14, 700}, celda));
        cl->addLayout(textos, 1);
        // Two columns filled row by row: the third item, with i = 2, goes to row 1, column 0.
        grid->addWidget(celda, i / 2, i % 2);
        ++i;
    }
    l->addLayout(grid);
    return f;
}

}  // namespace

// The float comes from the session and the cash sales from totales_, because cifras_ has no field
// for either. render reaches this only after the totals read has ended.
QWidget* CorteCajaScreen::construirHeroEfectivo(const CorteCaja& corte) {
    return heroCard(contenido_, u"esperadoEfectivo"_s, CajaEstilo::color(AppTheme::kPanel), u"ESPERADO EN EFECTIVO"_s,
                    cifras_.esperadoEfectivo,
                    {{u"Fondo apertura"_s, corte.fondoInicial, false},
                     {u"Ventas efectivo"_s, totales_.efectivo, false},
                     {u"Entradas"_s, cifras_.entradasEfectivo, false},
                     {u"Reembolsos"_s, cifras_.reembolsosEfectivo, true},
                     {u"Salidas"_s, cifras_.salidasEfectivo, true}});
}

QWidget* CorteCajaScreen::construirHeroTransferencias() {
    QList<std::tuple<QString, double, bool>> items{{u"Ventas transferencias"_s, cifras_.ventasTransferencia, false},
                                                   {u"Entradas manuales"_s, cifras_.entradasTransferencia, false}};
    // Shown only when there is something to show, since a third item would start a second row in
    // the card.
    if (cifras_.salidasTransferencia > 0) items.append({u"Salidas manuales"_s, cifras_.salidasTransferencia, true});
    return heroCard(contenido_, u"esperadoTransferencias"_s, CajaEstilo::color(AppPalette::kBlue700),
                    u"ESPERADO EN TRANSFERENCIAS"_s, cifras_.esperadoTransferencia, items);
}

// There is no row for outgoing card money because CorteCajaCifras carries no such figure.
QWidget* CorteCajaScreen::construirHeroTarjetas() {
    return heroCard(contenido_, u"esperadoTarjetas"_s, CajaEstilo::color(AppPalette::kTeal700), u"ESPERADO EN TARJETAS"_s,
                    cifras_.esperadoTarjeta,
                    {{u"Ventas con tarjeta"_s, cifras_.ventasTarjeta, false},
                     {u"Entradas manuales"_s, cifras_.entradasTarjeta, false}});
}

// Switches the lower part between the cash count and the movements. The number of movements is
// part of the label, so the second tab shows there is something to read before it is opened.
QWidget* CorteCajaScreen::construirTabSelector() {
    auto* f = new UiSuperficie(CajaEstilo::color(AppPalette::kSlate200), {}, AppTokens::kRadiusIcon, contenido_);
    f->setObjectName(u"tabsCorte"_s);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(4);
    const int n = int(s_.cortes->movimientos().size());
    const QStringList textos{u"Conteo físico"_s, u"Movimientos · "_s + QString::number(n)};
    for (int i = 0; i < 2; ++i) {
        // The chosen segment lies on the surface; the other is a plain text button.
        auto* b = new UiBoton(textos[i], i == tabIndex_ ? UiEstilo::Variante::secondary : UiEstilo::Variante::text, f);
        b->setObjectName(i == 0 ? u"tabConteo"_s : u"tabMovimientos"_s);
        b->setMinimumHeight(36);
        UiEstilo::compacto(b);
        // setTabIndex rebuilds the page along with this button, so it runs only after the click
        // has been dealt with.
        connect(b, &QPushButton::clicked, this, [this, i] { QTimer::singleShot(0, this, [this, i] { setTabIndex(i); }); });
        h->addWidget(b, 1);
    }
    return f;
}

QWidget* CorteCajaScreen::construirMovimientos() {
    auto* f = tarjeta(contenido_);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(8);
    l->addWidget(etiqueta(u"MOVIMIENTOS DEL TURNO"_s,
                          CajaEstilo::Letra{CajaEstilo::tenue(), 11, 800, 1}, f));
    const QList<MovimientoCaja>& movs = s_.cortes->movimientos();
    if (movs.isEmpty()) {
        l->addWidget(etiqueta(u"No se han registrado movimientos manuales en este turno."_s,
                              CajaEstilo::Letra{CajaEstilo::tenue()}, f));
        return f;
    }
    for (int i = 0; i < movs.size(); ++i) {
        const MovimientoCaja& m = movs[i];
        if (i > 0) {
            l->addWidget(UiEstilo::divisor(f));
        }
        auto* fila = new QWidget(f);
        fila->setObjectName(u"filaMovimiento"_s);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(10);
        // A movement that is neither an entrada nor a salida falls through to the third look, an
        // undo icon in amber. For the amount only entrada counts as incoming: the other kinds get
        // a minus and red, so 50 reads "-$50".
        const bool entrada = m.tipo == TipoMovimientoCaja::entrada;
        const bool salida = m.tipo == TipoMovimientoCaja::salida;
        auto* icono = new UiIcono(entrada ? AppGlyphs::plus() : salida ? AppGlyphs::minus() : AppGlyphs::undo(), 16, fila);
        icono->setColor(CajaEstilo::color(entrada ? AppPalette::kGreen700 : salida ? AppPalette::kRed700 : AppPalette::kAmber700));
        icono->setDisco(CajaEstilo::color(entrada ? AppPalette::kGreen100 : salida ? AppPalette::kRed100 : AppPalette::kAmber100), 32);
        h->addWidget(icono, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout();
        col->setSpacing(2);
        // For a payment to a supplier the title names the supplier, and the concept moves to the
        // second line beside the time. For other movements the concept itself is the title.
        const bool pagoProveedor = salida && m.subtipoSalida == u"pago_proveedor"_s;
        col->addWidget(etiqueta(pagoProveedor ? u"Pago a "_s + nombreProveedor(m.idProveedor) : m.concepto,
                                CajaEstilo::Letra{CajaEstilo::tinta(), 0, 700}, fila));
        // The authorization is part of the concept's own text. It is repeated here as a separate
        // note, and the concept is still shown whole.
        if (const auto nota = notaAutorizacion(m.concepto)) {
            const QColor azul = CajaEstilo::color(AppPalette::kBlue700);
            auto* filaNota = new QHBoxLayout();
            filaNota->setSpacing(4);
            auto* escudo = new UiIcono(AppGlyphs::shield(), 12, fila);
            escudo->setColor(azul);
            filaNota->addWidget(escudo, 0, Qt::AlignTop);
            filaNota->addWidget(etiqueta(*nota, CajaEstilo::Letra{azul, 11}, fila), 1);
            col->addLayout(filaNota);
        }
        col->addWidget(
            etiqueta(CorteCajaFormato::hora(m.creadoEn) + (pagoProveedor ? u" · "_s + m.concepto : QString()),
                     CajaEstilo::Letra{CajaEstilo::tenue(), 12}, fila));
        h->addLayout(col, 1);
        auto* der = new QVBoxLayout();
        der->setSpacing(2);
        auto* monto = new QLabel((entrada ? u"+"_s : u"-"_s) + CorteCajaFormato::monto(m.monto), fila);
        monto->setAlignment(Qt::AlignRight);
        CajaEstilo::aplicar(monto, CajaEstilo::Letra{CajaEstilo::color(entrada ? AppPalette::kGreen700 : AppPalette::kRed700), 0, 800});
        der->addWidget(monto);
        if (m.metodoPago == u"transferencia"_s) {
            auto* b = new UiPildora(u"TRANSFERENCIA"_s, CajaEstilo::color(AppPalette::kBlue700), fila);
            b->setTamanoTexto(10);
            der->addWidget(b, 0, Qt::AlignRight);
        }
        h->addLayout(der);
        l->addWidget(fila);
    }
    return f;
}

QWidget* CorteCajaScreen::construirConteo() {
    auto* w = new QWidget(contenido_);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // Builds one card of the count from conteo_. It is called twice, and between them the two
    // calls cover each denomination once.
    auto seccion = [&](const QString& titulo, bool billetes) {
        auto* f = tarjeta(w);
        auto* fl = new QVBoxLayout(f);
        fl->setContentsMargins(14, 12, 14, 12);
        fl->setSpacing(6);
        auto* cab = new QHBoxLayout();
        cab->addWidget(
            etiqueta(titulo, CajaEstilo::Letra{CajaEstilo::tenue(), 11, 800, 1}, f),
            1);
        // The clear button stands in the notes card alone, but it empties the coins too.
        if (billetes) {
            auto* limpiar = new UiBoton(u"Limpiar todo"_s, UiEstilo::Variante::text, f);
            limpiar->setObjectName(u"botonLimpiarConteo"_s);
            UiEstilo::tono(limpiar, UiEstilo::Tono::danger);
            UiEstilo::tamano(limpiar, UiEstilo::Tamano::small);
            connect(limpiar, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { limpiarConteo(); }); });
            cab->addWidget(limpiar);
        }
        fl->addLayout(cab);
        for (const auto& [d, n] : std::as_const(conteo_)) {
            // 20 is the dividing line: with billetes true the rows from 20 up are kept, and with
            // false those below it, so 10 is listed among the coins.
            if ((d >= 20) != billetes) continue;
            auto* fila = new QHBoxLayout();
            fila->setSpacing(8);
            auto* den =
                etiqueta(denominacionTexto(d), CajaEstilo::Letra{CajaEstilo::tinta(), 15, 800}, f);
            den->setMinimumWidth(64);
            fila->addWidget(den);
            // A plain copy for the two lambdas, which run long after the loop variable is gone.
            const double valor = d;
            auto* menos = new UiBoton(QString(), UiEstilo::Variante::secondary, f);
            menos->setIcono(AppGlyphs::minus());
            menos->setObjectName(u"menos_"_s + claveDenominacion(d));
            menos->setToolTip(u"Quitar uno"_s);
            menos->setFixedSize(36, 36);
            UiEstilo::compacto(menos);
            // With none counted there is nothing to take away, so the button is disabled until the
            // first unit is added.
            menos->setEnabled(n >= 1);
            connect(menos, &QPushButton::clicked, this, [this, valor] {
                Haptics::selection();
                QTimer::singleShot(0, this, [this, valor] { quitarDenominacion(valor); });
            });
            auto* cuenta =
                etiqueta(QString::number(n), CajaEstilo::Letra{CajaEstilo::tinta(), 15, 800}, f);
            cuenta->setObjectName(u"cuenta_"_s + claveDenominacion(d));
            cuenta->setAlignment(Qt::AlignCenter);
            cuenta->setMinimumWidth(32);
            auto* mas = new UiBoton(QString(), UiEstilo::Variante::primary, f);
            mas->setIcono(AppGlyphs::plus());
            mas->setObjectName(u"mas_"_s + claveDenominacion(d));
            mas->setToolTip(u"Agregar uno"_s);
            mas->setFixedSize(36, 36);
            UiEstilo::compacto(mas);
            connect(mas, &QPushButton::clicked, this, [this, valor] {
                Haptics::selection();
                QTimer::singleShot(0, this, [this, valor] { agregarDenominacion(valor); });
            });
            fila->addWidget(menos);
            fila->addWidget(cuenta);
            fila->addWidget(mas);
            fila->addStretch(1);
            fila->addWidget(etiqueta(
                CorteCajaFormato::monto(d * n),
                n > 0 ? CajaEstilo::Letra{CajaEstilo::tinta(), 0, 700} : CajaEstilo::Letra{CajaEstilo::pista()}, f));
            fl->addLayout(fila);
        }
        l->addWidget(f);
    };
    seccion(u"BILLETES"_s, true);
    seccion(u"MONEDAS"_s, false);
    auto* total = tarjeta(w, CajaEstilo::color(AppPalette::kIndigo50), CajaEstilo::color(AppPalette::kIndigo200));
    auto* th = new QHBoxLayout(total);
    th->setContentsMargins(14, 12, 14, 12);
    th->addWidget(etiqueta(u"Total físico contado"_s, CajaEstilo::Letra{CajaEstilo::color(AppTheme::kPrimaryBlue), 0, 800}, total),
                  1);
    // Summed from conteo_ at each build by the same method that the report and the close use, so
    // the amount shown is the amount compared.
    auto* suma = etiqueta(CorteCajaFormato::monto(totalContado()),
                          CajaEstilo::Letra{CajaEstilo::color(AppTheme::kPrimaryBlue), 20, 800}, total);
    suma->setObjectName(u"totalContado"_s);
    th->addWidget(suma);
    l->addWidget(total);
    return w;
}

QWidget* CorteCajaScreen::construirAcciones(bool ancho) {
    // On the phone a bar on the surface with a line above it.
    auto* w = new UiSuperficie(ancho ? QColor() : AppTheme::current().surface, {}, 0, contenido_);
    w->setObjectName(u"accionesCorte"_s);
    auto* marco = new QVBoxLayout(w);
    marco->setContentsMargins(0, 0, 0, 0);
    marco->setSpacing(0);
    if (!ancho) marco->addWidget(UiEstilo::divisor(w));
    auto* h = new QHBoxLayout();
    marco->addLayout(h);
    h->setContentsMargins(ancho ? 0 : 16, 10, ancho ? 0 : 16, 12);
    h->setSpacing(10);
    auto* mov = new UiBoton(u"Entrada/salida"_s, UiEstilo::Variante::tonal, w);
    mov->setObjectName(u"botonMovimientoCaja"_s);
    mov->setMinimumHeight(50);
    connect(mov, &QPushButton::clicked, this, [this] {
        // Opening the dialog needs the container to hand it its services; without one the button
        // does nothing.
        if (s_.container) mostrarDialogoRegistrarMovimientoCaja(*s_.container, this);
    });
    auto* cerrar = new UiBoton(cerrando_ ? u"Cerrando…"_s : u"Cerrar caja"_s, UiEstilo::Variante::danger, w);
    cerrar->setObjectName(u"botonCerrarCaja"_s);
    cerrar->setMinimumHeight(50);
    // cerrando_ covers only the last stretch, after the dialogs. While the dialogs are up the
    // button stays enabled, and flujo_ is what stops a second run.
    cerrar->setEnabled(!cerrando_);
    connect(cerrar, &QPushButton::clicked, this, [this] { cerrarCaja(); });
    h->addWidget(mov, 4);
    h->addWidget(cerrar, 5);
    return w;
}

// Closing ----------------------------------------------------------------------

QCoro::Task<> CorteCajaScreen::cerrarCaja() {
    // One flow at a time, from its first step: a second tap does nothing.
    if (flujo_ || cerrando_) co_return;
    const Vista v = vista();
    if (!v.corte || !s_.cortes) co_return;
    QPointer<CorteCajaScreen> self(this);
    flujo_ = true;
    // Resets flujo_ on whatever way out the coroutine takes, an early return or an exception
    // included, so the button can't stay dead. It holds a guarded pointer because the coroutine's
    // frame may outlive the screen.
    struct Fin {
        QPointer<CorteCajaScreen> s;
        ~Fin() {
            if (s) s->flujo_ = false;
        }
    } fin{self};
    // Session and name are copied once. If the focus changes during one of the waits below, the
    // close still applies to the register it was started for.
    const CorteCaja corte = *v.corte;
    const QString nombre = v.nombre;

    // A cashier may not close uncounted while cash is expected in the drawer.
    if (v.cajero && !hayConteo() && cifras_.esperadoEfectivo > Money::kEpsilon) {
        // The test uses the figures of the last render, and the epsilon keeps a rounding remainder
        // from counting as expected cash. An administrator isn't stopped here: an uncounted close
        // takes the expected amount as counted further down.
        FloatingMessages::warning(u"Registra tu conteo físico antes de cerrar la caja."_s);
        co_return;
    }

    // Unpaid sales of the business.
    if (s_.ventas) {
        const QList<Venta> pendientes = co_await s_.ventas->getVentasPendientesDePago(corte.idNegocio);
        if (!self) co_return;
        if (!pendientes.isEmpty()) {
            const auto accion = co_await DialogoVentasPendientesCierreCaja::mostrar(this, pendientes);
            // No answer from the dialog ends the close with nothing changed. An answer other than
            // mandarACredito goes on and leaves the sales pending.
            if (!self || !accion) co_return;
            if (*accion == AccionVentasPendientesCierre::mandarACredito) {
                QStringList ids;
                for (const Venta& x : pendientes) ids.append(x.idVenta);
                const bool ok = co_await s_.ventas->mandarVentasPendientesACredito(corte.idCorte, ids);
                if (!self) co_return;
                // The session is still open at this point, so a failure here simply ends the flow
                // and the user can try again.
                if (!ok) {
                    FloatingMessages::error(u"Error al enviar ventas a crédito: "_s +
                                            s_.ventas->state().error.value_or(QString()));
                    co_return;
                }
                // The back end freed the tables in the same transaction (a table that still
                // holds another open account stays occupied): the floor plan is read again,
                // never written over.
                if (s_.mesas) {
                    // The provider gets its own guarded pointer, since it could go away during the
                    // refresh independently of this screen; the loop tests it again for each sale.
                    QPointer<MesasProvider> mesas(s_.mesas);
                    co_await mesas->refresh();
                    if (!self) co_return;
                    QStringList vistas;
                    for (const Venta& x : pendientes) {
                        // Several sales can belong to one table, and vistas makes sure each table
                        // is looked at once. Sales without a table are passed over.
                        if (!mesas || !x.idMesa || x.idMesa->trimmed().isEmpty() || vistas.contains(*x.idMesa)) continue;
                        vistas.append(*x.idMesa);
                        // A table that is still taken is only logged. It doesn't hold up the
                        // close.
                        const std::optional<Mesa> m = mesas->state().mesa(*x.idMesa);
                        if (m && m->estatus != MesaEstatus::libre)
                            qWarning().noquote() << u"[CorteCaja] Error al liberar mesa "_s + *x.idMesa +
                                                        u": la mesa tiene otra cuenta abierta"_s;
                    }
                }
                if (s_.pedidos) s_.pedidos->refresh();
            }
        }
    }

    // Stores the print choice as soon as the dialog reports it, so it is remembered even if the
    // dialog is then cancelled. The pointer is tested inside because the call may come when the
    // screen is gone.
    std::function<void(bool)> alCambiar = [self](bool on) {
        if (self) self->imprimirTicket_ = on;
    };
    const auto confirmado = co_await mostrarDialogoCerrarCajaConfirmacion(this, imprimirTicket_, std::move(alCambiar));
    // Only an explicit true goes on; a dismissed dialog, which gives no value, and a false both
    // end the flow here.
    if (!self || confirmado != std::optional<bool>(true)) co_return;

    std::optional<ResultadoAprobacionCierre> autorizacion;
    if (v.cajero) {
        // A cashier's close needs an approval, which is given the counted and the expected cash.
        // The expected amount is that of the last render; the figures are read afresh afterwards.
        // Without an approval nothing has been closed yet.
        autorizacion = co_await DialogoAutorizacionCierreCaja::mostrar(this, s_.autorizacion, nombre, corte.idCorte,
                                                                       corte.idNegocio, totalContado(),
                                                                       cifras_.esperadoEfectivo);
        if (!self || !autorizacion) co_return;
    }

    // From here on the button is disabled and reads "Cerrando…". Each failure below has to put the
    // flag back and render, or the button would stay that way.
    cerrando_ = true;
    render();
    // Fresh figures: a failed read keeps the register open.
    TotalesVentasCorte totales;
    try {
        co_await s_.cortes->recargarMovimientos(corte.idCorte);
        if (!self) co_return;
        // Read from the repository and not taken from totales_, which may be out of date or hold
        // the zeros left by a failed read.
        totales = co_await s_.cortes->repository().getTotalesVentasCorte(corte.idCorte);
    } catch (const std::exception& e) {
        if (!self) co_return;
        cerrando_ = false;
        render();
        FloatingMessages::error(u"Error al cerrar caja: "_s + errorText(e));
        co_return;
    }
    if (!self) co_return;
    // Copied before the close because the ticket needs them afterwards, when the provider may no
    // longer hold this session's movements.
    const QList<MovimientoCaja> movimientos = s_.cortes->movimientos();
    const CorteCajaCifras cifras = CorteCajaCifras::calcular(corte.fondoInicial, totales, movimientos);

    // The close writes its activity entry from the stored figures; the counted cash
    // and who closed come from here.
    const std::optional<Empleado> empleado = s_.activo ? s_.activo->empleadoActivo() : std::nullopt;
    const std::optional<UserProfile> perfil = s_.profile ? s_.profile->profile() : std::nullopt;
    QJsonObject detallesCierre;
    // Left out when nothing was counted, so the entry doesn't claim a count of zero.
    if (totalContado() > 0 || hayConteo()) detallesCierre.insert(u"efectivo_contado"_s, totalContado());
    // The person asking is the active employee, then the profile, then the session's owner.
    // id_autorizacion is a JSON null when an administrator closes directly or the approval came
    // without an id.
    const QJsonObject auditoria{
        {u"titulo"_s, u"Cierre de Caja Realizado"_s},
        {u"nombre_turno"_s, nombre},
        {u"metodo_autorizacion"_s, v.cajero ? u"pin_cajero"_s : u"admin_directo"_s},
        {u"id_usuario_solicitante"_s, empleado ? empleado->id : perfil ? perfil->id : corte.idUsuario},
        {u"id_autorizacion"_s, autorizacion && autorizacion->idAutorizacion ? QJsonValue(*autorizacion->idAutorizacion)
                                                                            : QJsonValue()},
        {u"detalles"_s, detallesCierre}};
    const std::optional<CorteCaja> cerrada = co_await s_.cortes->cerrar(corte.idCorte, auditoria);
    if (!self) co_return;
    cerrando_ = false;
    // No session returned means the close failed. The count in conteo_ is untouched, so the user
    // can try again without entering it anew.
    if (!cerrada) {
        render();
        FloatingMessages::error(u"Error al cerrar caja: "_s + s_.cortes->state().error.value_or(QString()));
        co_return;
    }
    // The figures the back end stored with the close.
    const double esperado = cerrada->fondoInicial + cerrada->totalEfectivo;
    const double contado = (totalContado() > 0 || hayConteo()) ? totalContado() : esperado;
    // Example: a float of 500 and stored cash of 1200 make 1700 expected; 1650 counted gives -50,
    // a shortage, and 1720 gives 20 over.
    const double diferencia = contado - esperado;

    // The ledger outlives this screen: the income posts even when the page goes away while the ticket prints.
    ErpProvider* erp = s_.erp;
    if (imprimirTicket_ && imprimir_) {
        CorteCajaTicketInput in;
        // The ticket mixes two sources: session, expected and counted cash follow the stored
        // close, while the breakdown by method and the movements come from the reads made just
        // before it.
        in.nombreCajero = nombre;
        in.numeroVentas = totales.count;
        in.corte = *cerrada;
        in.movimientos = movimientos;
        in.diferencia = diferencia;
        in.efectivoEsperado = esperado;
        in.efectivoContado = contado;
        in.entradasEfectivo = cifras.entradasEfectivo;
        in.reembolsosEfectivo = cifras.reembolsosEfectivo;
        in.salidasEfectivo = cifras.salidasEfectivo;
        in.ventasBilletera = totales.digital;
        in.ventasEfectivo = totales.efectivo;
        in.ventasTarjeta = totales.tarjeta;
        in.ventasTransferencia = totales.transferencia;
        if (s_.negocio && s_.negocio->negocio()) in.nombreNegocio = s_.negocio->negocio()->nombre;
        try {
            // The session is already closed by now, so a printer failure is only logged and the
            // remaining steps still run.
            co_await imprimir_(std::move(in));
        } catch (const std::exception& e) {
            qWarning().noquote() << u"Error al imprimir ticket de corte de caja: "_s + errorText(e);
        }
    }

    // The session's income reaches the ledger; a failure there never blocks the close.
    const double vendido = Money::roundCents(totales.efectivo) + Money::roundCents(totales.tarjeta) +
                           Money::roundCents(totales.transferencia) + Money::roundCents(totales.digital);
    // A session without sales posts nothing. The sum is rounded once more so that leftovers of
    // floating-point addition don't count as income.
    if (erp && Money::roundCents(vendido) > 0) {
        try {
            // The screen may have gone during the print, and self isn't checked until after this
            // step, so only locals are used here: erp, cerrada and vendido.
            co_await erp->alimentarIngresoPorCorteCaja(cerrada->idCorte, cerrada->idNegocio, cerrada->idUsuario);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[CorteCaja] Error no bloqueante al registrar ingreso en ERP: "_s + errorText(e);
        }
    }
    // From here on members are used again, so this is where a destroyed screen ends the flow.
    if (!self) co_return;

    FloatingMessages::success(u"Caja cerrada y archivada correctamente."_s, 4000);
    if (s_.pedidos) s_.pedidos->refresh();
    // Logs the employee out with a reason that asks for the PIN again. The logout may take this
    // page down with it, so self is checked once more before the page is popped.
    if (s_.activo) co_await s_.activo->logoutEmpleado(kMotivoCorte);
    if (!self) co_return;
    if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
}
