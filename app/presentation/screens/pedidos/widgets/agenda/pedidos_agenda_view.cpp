/*
 * Rebuilds the agenda's whole widget tree from the month, the selected day, the orders and the
 * provider's reservations. Everything funnels into render(): new data through setDatos, a change
 * signalled by the provider, and a resize across the width limit. render() picks the layout and
 * fills it from columnaCalendario and listaEventos, which both filter through
 * agenda_eventos::visibles with the same inputs, so the summary figures match the list. Taps on
 * days and month arrows only go out through the callbacks; the display changes once the owner
 * calls setDatos.
 */
#include "presentation/screens/pedidos/widgets/agenda/pedidos_agenda_view.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_calendar_month.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/screens/pedidos/widgets/agenda/pedido_agendado_card.h"
#include "presentation/screens/pedidos/widgets/agenda/reservacion_card.h"
#include "presentation/screens/pedidos/widgets/modals/reservacion_modals.h"
#include "presentation/screens/pedidos/widgets/modals/sentar_comensal_modal.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"
#include "presentation/utils/whatsapp_contexto.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Compared with this widget's own width, not the window's. resizeEvent and render must use the
// same test, or crossing the limit would go unnoticed or cause needless rebuilds.
constexpr int kAnchoEscritorio = 750;

QLabel* encabezado(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    UiEstilo::colorTexto(l, AppTheme::current().mutedText);
    UiEstilo::fuente(l, AppTokens::kTextLabel - 1, QFont::ExtraBold, 1);
    return l;
}

// One colour drives the whole tile: full strength for icon and figure, and 0.08 alpha for the
// background. The parent owns the result, and the caller still has to place it in a layout.
QWidget* metrica(const QString& etiqueta, const QString& valor, QRgb color, const QString& icono, QWidget* parent) {
    auto* w = new UiSuperficie(AppTheme::withAlpha(color, 0.08), {}, AppTokens::kRadiusM, parent);
    w->setObjectName(u"metrica"_s);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(12, 10, 12, 10);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(AppTokens::kSpaceXs);
    auto* i = new UiIcono(icono, 18, w);
    i->setColor(QColor::fromRgba(color));
    fila->addWidget(i);
    auto* v = new UiTextoColor(valor, QColor::fromRgba(color), w);
    UiEstilo::fuente(v, AppTokens::kTextTitle, QFont::ExtraBold);
    fila->addWidget(v, 1);
    col->addLayout(fila);
    auto* e = new QLabel(etiqueta, w);
    UiEstilo::rol(e, UiEstilo::Rol::caption);
    col->addWidget(e);
    return w;
}

// The day only selects the wording: one text for a chosen day, another for the upcoming list.
QWidget* vacio(const std::optional<QDate>& dia, QWidget* parent) {
    auto* w = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), {}, 14, parent);
    w->setObjectName(u"EmptyReservacionesView"_s);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 24, 16, 24);
    col->addWidget(new UiEstadoVacio(AppGlyphs::calendar(), u"Sin reservaciones registradas"_s,
                                     dia ? u"No hay reservaciones agendadas para el día seleccionado."_s
                                         : u"No hay reservaciones próximas registradas."_s,
                                     w));
    return w;
}

}  // namespace

// The container and the provider are held by reference, so both must outlive this view. The first
// render shows the current month with no day selected and no orders, until setDatos supplies them.
PedidosAgendaView::PedidosAgendaView(AppContainer& c, Acciones acciones, QWidget* parent)
    : QWidget(parent), c_(c), reservaciones_(c.get<ReservacionesProvider>()), acciones_(std::move(acciones)),
      mes_(Clock::now().date()) {
    setObjectName(u"PedidosAgendaView"_s);
    // The layout installs itself on the widget, and render() relies on layout() being there, so
    // this must come before the first render.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // Any change to the reservations rebuilds the view at once, so no lasting state may be kept in
    // the child widgets.
    connect(&reservaciones_, &ReservacionesProvider::changed, this, &PedidosAgendaView::render);
    render();
}

// All three values are replaced before the single render, so the calendar and the lists never show
// a mix of old and new data.
void PedidosAgendaView::setDatos(QDate mes, std::optional<QDate> dia, QList<Venta> pedidos) {
    mes_ = mes;
    dia_ = dia;
    pedidos_ = std::move(pedidos);
    render();
}

void PedidosAgendaView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds only when the limit is crossed: 700 to 749 leaves the tree alone, 749 to 750
    // renders. render() updates escritorio_ first, so further resizing on the same side stays
    // cheap.
    if ((width() >= kAnchoEscritorio) != escritorio_) render();
}

// Only the id is handed on, so the detail screen does not depend on the card's copy of the order,
// which disappears with the next render.
void PedidosAgendaView::abrirPedido(const Venta& v) {
    Navigator::navigatorKey()->push(new PedidoDetalleScreen(c_, v.idVenta));
}

// The returned widget has no parent yet; the caller must put it in a layout or scroll area, which
// then takes ownership.
QWidget* PedidosAgendaView::columnaCalendario(bool conResumen) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new AgendaCalendarMonth(mes_, dia_, reservaciones_.reservaciones(), pedidos_, Clock::now().date(),
                                           {acciones_.diaTocado, acciones_.mesAnterior, acciones_.mesSiguiente}, w));
    // The narrow layout stops at the calendar. Its button for a new reservation comes from
    // listaEventos instead, so each layout has exactly one.
    if (!conResumen) return w;
    const agenda_eventos::Visibles v =
        agenda_eventos::visibles(reservaciones_.reservaciones(), pedidos_, dia_, Clock::now().date());
    auto* resumen = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kGray200), 14, w);
    resumen->setObjectName(u"resumenAgenda"_s);
    auto* g = new QGridLayout(resumen);
    g->setContentsMargins(12, 12, 12, 12);
    auto* t = new QLabel(dia_ ? agenda_eventos::resumenDia(*dia_) : u"Resumen Próximos Eventos"_s, resumen);
    UiEstilo::fuente(t, AppTokens::kTextBody, QFont::ExtraBold);
    g->addWidget(t, 0, 0, 1, 2);
    g->addWidget(metrica(u"Citas"_s, Formato::entero(v.pedidos.size()), AppTheme::kPrimaryBlue, AppGlyphs::clock(), resumen), 1, 0);
    g->addWidget(metrica(u"Mesas"_s, Formato::entero(v.reservaciones.size()), AppTheme::kViolet, AppGlyphs::utensils(), resumen), 1, 1);
    // The money tiles cover the visible orders only and are left out when there are none, which
    // leaves the grid with a single row of counts.
    if (!v.pedidos.isEmpty()) {
        g->addWidget(metrica(u"Anticipos"_s, Formato::pesosEnteros(agenda_eventos::anticipos(v.pedidos)),
                             AppTheme::kSuccess, AppGlyphs::cash(), resumen),
                     2, 0);
        g->addWidget(metrica(u"Saldo Pendiente"_s, Formato::pesosEnteros(agenda_eventos::saldoPendiente(v.pedidos)),
                             AppTheme::kWarning, AppGlyphs::hourglass(), resumen),
                     2, 1);
    }
    col->addWidget(resumen);
    auto* nueva = new UiBoton(u"Nueva Reservación"_s, UiEstilo::Variante::primary, w);
    nueva->setMinimumHeight(44);
    // The date is worked out at the click, not when the button is built: the selected day, or
    // today if there is none.
    connect(nueva, &QPushButton::clicked, this, [this] {
        (void)CrearReservacionModal::mostrarCrearReservacionModal(this, c_, dia_.value_or(Clock::now().date()));
    });
    col->addWidget(nueva);
    col->addStretch(1);
    return w;
}

// Both layouts show the same entries but order them differently: wide puts orders before
// reservations, narrow the reverse. Like columnaCalendario, it returns a widget without a parent
// that the caller must place.
QWidget* PedidosAgendaView::listaEventos(bool escritorio) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(escritorio ? 8 : 10);
    const agenda_eventos::Visibles v =
        agenda_eventos::visibles(reservaciones_.reservaciones(), pedidos_, dia_, Clock::now().date());
    const QString chatBase = whatsAppContexto(this, nullptr).chatBase;
    // The name is looked up through the provider when a card asks for it, not copied now, and is
    // empty while no business is loaded. The provider must therefore outlive the cards.
    NegocioProvider* negocio = &c_.get<NegocioProvider>();
    ReservacionCard::Acciones acciones{
        .cambiarEstatus =
            [this](const Reservacion& r) { (void)CrearReservacionModal::mostrarCambiarEstatusModal(this, c_, r); },
        .sentar = [this](const Reservacion& r) { (void)sentar_comensal::mostrarSentarComensalModal(this, c_, r); },
        .nombreNegocio = [negocio] { return negocio->negocio() ? negocio->negocio()->nombre : QString(); },
        .chatBase = chatBase};
    // These two helpers append cards to col only when called, so the branches below decide where
    // each group lands. Capturing locals by reference is fine here because this one is not kept
    // after the function returns.
    auto reservas = [&] {
        for (const Reservacion& r : v.reservaciones) col->addWidget(new ReservacionCard(r, acciones, w));
    };
    auto pedidos = [&] {
        for (const Venta& p : v.pedidos)
            col->addWidget(new PedidoAgendadoCard(p, [this](const Venta& x) { abrirPedido(x); }, chatBase, w));
    };
    if (escritorio) {
        auto* cab = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kGray200), 14, w);
        cab->setObjectName(u"cabeceraAgenda"_s);
        auto* f = new QHBoxLayout(cab);
        auto* textos = new QVBoxLayout;
        // The joined date is upper-cased as a whole, so 5 March 2026 reads "AGENDA: 5 DE MARZO
        // 2026".
        auto* t = new QLabel(dia_ ? u"AGENDA: "_s + (QString::number(dia_->day()) + u" de "_s +
                                                    agenda_eventos::mes(dia_->month(), false) + u" "_s +
                                                    QString::number(dia_->year())).toUpper()
                                  : u"PRÓXIMAS CITAS Y RESERVACIONES"_s,
                              cab);
        UiEstilo::fuente(t, AppTokens::kTextSubtitle, QFont::ExtraBold);
        textos->addWidget(t);
        auto* s = new QLabel(Formato::conteo(v.pedidos.size(), u"cita de servicio"_s, u"citas de servicio"_s) + u" · "_s +
                                 Formato::conteo(v.reservaciones.size(), u"reservación de mesa"_s,
                                                 u"reservaciones de mesa"_s),
                             cab);
        UiEstilo::rol(s, UiEstilo::Rol::muted);
        textos->addWidget(s);
        f->addLayout(textos, 1);
        if (dia_) {
            auto* todas = new UiBoton(u"Ver todas"_s, UiEstilo::Variante::text, cab);
            // Sends the selected day out again as if it had been tapped. The view does not clear
            // dia_ itself; the list widens only if the owner answers with setDatos and no day.
            connect(todas, &QPushButton::clicked, this, [this, d = *dia_] {
                if (acciones_.diaTocado) acciones_.diaTocado(d);
            });
            f->addWidget(todas);
        }
        col->addWidget(cab);
        if (!v.pedidos.isEmpty()) {
            col->addWidget(encabezado(u"CITAS Y SERVICIOS AGENDADOS ("_s + QString::number(v.pedidos.size()) + u")"_s, w));
            pedidos();
        }
        // This heading appears even at zero, unlike the one for orders. With no reservations, two
        // orders give "(0)" and a short line, while no orders either gives the full empty card.
        col->addWidget(encabezado(u"RESERVACIONES DE MESA ("_s + QString::number(v.reservaciones.size()) + u")"_s, w));
        if (!v.reservaciones.isEmpty()) reservas();
        else if (!v.pedidos.isEmpty()) {
            auto* l = new QLabel(u"No hay reservaciones de mesa para esta fecha."_s, w);
            UiEstilo::rol(l, UiEstilo::Rol::muted);
            col->addWidget(l);
        } else {
            col->addWidget(vacio(dia_, w));
        }
    } else {
        auto* fila = new QHBoxLayout;
        fila->addWidget(encabezado(dia_ ? u"RESERVACIONES DEL DÍA"_s : u"PRÓXIMAS RESERVAS"_s, w), 1);
        auto* nueva = new UiBoton(u"Nueva Reservación"_s, UiEstilo::Variante::primary, w);
        nueva->setTamano(UiEstilo::Tamano::small);
        connect(nueva, &QPushButton::clicked, this, [this] {
            (void)CrearReservacionModal::mostrarCrearReservacionModal(this, c_, dia_.value_or(Clock::now().date()));
        });
        fila->addWidget(nueva);
        col->addLayout(fila);
        // Here the empty card depends on reservations alone, so it can stand above a list of
        // scheduled orders.
        if (v.reservaciones.isEmpty()) col->addWidget(vacio(dia_, w));
        else reservas();
        if (!v.pedidos.isEmpty()) {
            col->addWidget(encabezado(dia_ ? u"PEDIDOS AGENDADOS"_s : u"PRÓXIMOS PEDIDOS AGENDADOS"_s, w));
            pedidos();
        }
    }
    // The stretch takes up spare height, so a short list stays at the top instead of spreading
    // out.
    col->addStretch(1);
    return w;
}

// Discards the old tree and builds a new one, so scroll positions start again from the top.
// escritorio_ is set first because the margins, the choice of layout and the next resizeEvent all
// read it.
void PedidosAgendaView::render() {
    escritorio_ = width() >= kAnchoEscritorio;
    if (contenido_) {
        // A render can be triggered by a click on a widget inside the old tree, so deletion is
        // deferred until control returns to the event loop. Hiding it now keeps it from showing or
        // taking up layout space until then.
        contenido_->hide();
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(this);
    auto* fila = new QHBoxLayout(contenido_);
    fila->setContentsMargins(escritorio_ ? 18 : 12, 12, escritorio_ ? 18 : 12, 12);
    fila->setSpacing(16);
    // Needs contenido_ to point to the new widget already, as it becomes the parent. setWidget
    // hands ownership of dentro to the scroll area.
    auto desplazable = [this](QWidget* dentro) {
        auto* s = new QScrollArea(contenido_);
        s->setFrameShape(QFrame::NoFrame);
        s->setWidgetResizable(true);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dentro->setMinimumWidth(1);  // follows the view's width instead of widening it
        s->setWidget(dentro);
        return s;
    };
    if (escritorio_) {
        QScrollArea* izq = desplazable(columnaCalendario(true));
        // At the narrowest wide layout, 750, the list keeps 750 - 36 for margins - 16 for spacing
        // - 390 = 308. A wider calendar column would need a higher limit.
        izq->setFixedWidth(390);
        fila->addWidget(izq);
        fila->addWidget(desplazable(listaEventos(true)), 1);
    } else {
        // Calendar and list share one scroll area here, so they move together, whereas the wide
        // columns scroll separately.
        auto* una = new QWidget;
        auto* col = new QVBoxLayout(una);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(columnaCalendario(false));
        col->addWidget(listaEventos(false));
        fila->addWidget(desplazable(una), 1);
    }
    layout()->addWidget(contenido_);
    // A child created under a parent that is already visible starts hidden, so later renders need
    // this call to show the new tree at once.
    contenido_->show();
}
