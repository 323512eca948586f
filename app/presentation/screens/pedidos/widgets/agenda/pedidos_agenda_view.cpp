#include "presentation/screens/pedidos/widgets/agenda/pedidos_agenda_view.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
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

using namespace Qt::StringLiterals;

namespace {

constexpr int kAnchoEscritorio = 750;

QLabel* encabezado(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(AppPalette::hoja(u"color:@muted;font-size:12px;font-weight:800;letter-spacing:1px;"_s));
    return l;
}

QWidget* metrica(const QString& etiqueta, const QString& valor, QRgb color, const QString& icono, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(u"metrica"_s);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(u"#metrica{background:%1;border-radius:12px;}"_s.arg(AppTheme::withAlpha(color, 0.08).name(QColor::HexArgb)));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(12, 10, 12, 10);
    auto* v = new QLabel(icono + u" "_s + valor, w);
    v->setStyleSheet(u"color:%1;font-size:18px;font-weight:800;"_s.arg(AppPalette::css(color)));
    col->addWidget(v);
    auto* e = new QLabel(etiqueta, w);
    e->setStyleSheet(AppPalette::hoja(u"color:@muted;font-size:11px;"_s));
    col->addWidget(e);
    return w;
}

QWidget* vacio(const std::optional<QDate>& dia, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(u"EmptyReservacionesView"_s);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(AppPalette::hoja(u"#EmptyReservacionesView{background:@white;border-radius:14px;}"_s));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 24, 16, 24);
    auto* icono = new QLabel(u"\U0001F4C5"_s, w);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(AppPalette::hoja(u"font-size:40px;color:@hint;"_s));
    col->addWidget(icono);
    auto* t = new QLabel(u"Sin reservaciones registradas"_s, w);
    t->setAlignment(Qt::AlignCenter);
    t->setStyleSheet(u"font-weight:800;"_s);
    col->addWidget(t);
    auto* s = new QLabel(dia ? u"No hay reservaciones agendadas para el día seleccionado."_s
                             : u"No hay reservaciones próximas registradas."_s,
                         w);
    s->setAlignment(Qt::AlignCenter);
    s->setWordWrap(true);
    s->setProperty("role", u"muted"_s);
    col->addWidget(s);
    return w;
}

}  // namespace

PedidosAgendaView::PedidosAgendaView(AppContainer& c, Acciones acciones, QWidget* parent)
    : QWidget(parent), c_(c), reservaciones_(c.get<ReservacionesProvider>()), acciones_(std::move(acciones)),
      mes_(Clock::now().date()) {
    setObjectName(u"PedidosAgendaView"_s);
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&reservaciones_, &ReservacionesProvider::changed, this, &PedidosAgendaView::render);
    render();
}

void PedidosAgendaView::setDatos(QDate mes, std::optional<QDate> dia, QList<Venta> pedidos) {
    mes_ = mes;
    dia_ = dia;
    pedidos_ = std::move(pedidos);
    render();
}

void PedidosAgendaView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if ((width() >= kAnchoEscritorio) != escritorio_) render();
}

void PedidosAgendaView::abrirPedido(const Venta& v) {
    Navigator::navigatorKey()->push(new PedidoDetalleScreen(c_, v.idVenta));
}

QWidget* PedidosAgendaView::columnaCalendario(bool conResumen) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new AgendaCalendarMonth(mes_, dia_, reservaciones_.reservaciones(), pedidos_, Clock::now().date(),
                                           {acciones_.diaTocado, acciones_.mesAnterior, acciones_.mesSiguiente}, w));
    if (!conResumen) return w;
    const agenda_eventos::Visibles v =
        agenda_eventos::visibles(reservaciones_.reservaciones(), pedidos_, dia_, Clock::now().date());
    auto* resumen = new QWidget(w);
    resumen->setObjectName(u"resumenAgenda"_s);
    resumen->setAttribute(Qt::WA_StyledBackground);
    resumen->setStyleSheet(AppPalette::hoja(u"#resumenAgenda{background:@white;border:1px solid @gray200;border-radius:14px;}"_s));
    auto* g = new QGridLayout(resumen);
    g->setContentsMargins(12, 12, 12, 12);
    auto* t = new QLabel(dia_ ? agenda_eventos::resumenDia(*dia_) : u"Resumen Próximos Eventos"_s, resumen);
    t->setStyleSheet(u"font-weight:800;"_s);
    g->addWidget(t, 0, 0, 1, 2);
    g->addWidget(metrica(u"Citas"_s, QString::number(v.pedidos.size()), AppTheme::kPrimaryBlue, u"\u23F0"_s, resumen), 1, 0);
    g->addWidget(metrica(u"Mesas"_s, QString::number(v.reservaciones.size()), AppTheme::kViolet, u"\U0001F37D"_s, resumen), 1, 1);
    if (!v.pedidos.isEmpty()) {
        g->addWidget(metrica(u"Anticipos"_s, u"$"_s + agenda_eventos::entero(agenda_eventos::anticipos(v.pedidos)),
                             AppTheme::kSuccess, u"$"_s, resumen),
                     2, 0);
        g->addWidget(metrica(u"Saldo Pendiente"_s, u"$"_s + agenda_eventos::entero(agenda_eventos::saldoPendiente(v.pedidos)),
                             AppTheme::kWarning, u"\u25F7"_s, resumen),
                     2, 1);
    }
    col->addWidget(resumen);
    auto* nueva = new QPushButton(u"Nueva Reservación"_s, w);
    nueva->setMinimumHeight(44);
    connect(nueva, &QPushButton::clicked, this, [this] {
        (void)CrearReservacionModal::mostrarCrearReservacionModal(this, c_, dia_.value_or(Clock::now().date()));
    });
    col->addWidget(nueva);
    col->addStretch(1);
    return w;
}

QWidget* PedidosAgendaView::listaEventos(bool escritorio) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(escritorio ? 8 : 10);
    const agenda_eventos::Visibles v =
        agenda_eventos::visibles(reservaciones_.reservaciones(), pedidos_, dia_, Clock::now().date());
    const QString chatBase = whatsAppContexto(this, nullptr).chatBase;
    NegocioProvider* negocio = &c_.get<NegocioProvider>();
    ReservacionCard::Acciones acciones{
        .cambiarEstatus =
            [this](const Reservacion& r) { (void)CrearReservacionModal::mostrarCambiarEstatusModal(this, c_, r); },
        .sentar = [this](const Reservacion& r) { (void)sentar_comensal::mostrarSentarComensalModal(this, c_, r); },
        .nombreNegocio = [negocio] { return negocio->negocio() ? negocio->negocio()->nombre : QString(); },
        .chatBase = chatBase};
    auto reservas = [&] {
        for (const Reservacion& r : v.reservaciones) col->addWidget(new ReservacionCard(r, acciones, w));
    };
    auto pedidos = [&] {
        for (const Venta& p : v.pedidos)
            col->addWidget(new PedidoAgendadoCard(p, [this](const Venta& x) { abrirPedido(x); }, chatBase, w));
    };
    if (escritorio) {
        auto* cab = new QWidget(w);
        cab->setObjectName(u"cabeceraAgenda"_s);
        cab->setAttribute(Qt::WA_StyledBackground);
        cab->setStyleSheet(AppPalette::hoja(u"#cabeceraAgenda{background:@white;border:1px solid @gray200;border-radius:14px;}"_s));
        auto* f = new QHBoxLayout(cab);
        auto* textos = new QVBoxLayout;
        auto* t = new QLabel(dia_ ? u"AGENDA: "_s + (QString::number(dia_->day()) + u" de "_s +
                                                    agenda_eventos::mes(dia_->month(), false) + u" "_s +
                                                    QString::number(dia_->year())).toUpper()
                                  : u"PRÓXIMAS CITAS Y RESERVACIONES"_s,
                              cab);
        t->setStyleSheet(u"font-weight:800;font-size:16px;"_s);
        textos->addWidget(t);
        auto* s = new QLabel(QString::number(v.pedidos.size()) + u" citas de servicio · "_s +
                                 QString::number(v.reservaciones.size()) + u" reservaciones de mesa"_s,
                             cab);
        s->setProperty("role", u"muted"_s);
        textos->addWidget(s);
        f->addLayout(textos, 1);
        if (dia_) {
            auto* todas = new QPushButton(u"Ver todas"_s, cab);
            todas->setProperty("variant", u"text"_s);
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
        col->addWidget(encabezado(u"RESERVACIONES DE MESA ("_s + QString::number(v.reservaciones.size()) + u")"_s, w));
        if (!v.reservaciones.isEmpty()) reservas();
        else if (!v.pedidos.isEmpty()) {
            auto* l = new QLabel(u"No hay reservaciones de mesa para esta fecha."_s, w);
            l->setProperty("role", u"muted"_s);
            col->addWidget(l);
        } else {
            col->addWidget(vacio(dia_, w));
        }
    } else {
        auto* fila = new QHBoxLayout;
        fila->addWidget(encabezado(dia_ ? u"RESERVACIONES DEL DÍA"_s : u"PRÓXIMAS RESERVAS"_s, w), 1);
        auto* nueva = new QPushButton(u"Nueva Reservación"_s, w);
        nueva->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;"
                                              u"padding:6px 10px;font-size:13px;font-weight:700;}"_s));
        connect(nueva, &QPushButton::clicked, this, [this] {
            (void)CrearReservacionModal::mostrarCrearReservacionModal(this, c_, dia_.value_or(Clock::now().date()));
        });
        fila->addWidget(nueva);
        col->addLayout(fila);
        if (v.reservaciones.isEmpty()) col->addWidget(vacio(dia_, w));
        else reservas();
        if (!v.pedidos.isEmpty()) {
            col->addWidget(encabezado(dia_ ? u"PEDIDOS AGENDADOS"_s : u"PRÓXIMOS PEDIDOS AGENDADOS"_s, w));
            pedidos();
        }
    }
    col->addStretch(1);
    return w;
}

void PedidosAgendaView::render() {
    escritorio_ = width() >= kAnchoEscritorio;
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(this);
    auto* fila = new QHBoxLayout(contenido_);
    fila->setContentsMargins(escritorio_ ? 18 : 12, 12, escritorio_ ? 18 : 12, 12);
    fila->setSpacing(16);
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
        izq->setFixedWidth(390);
        fila->addWidget(izq);
        fila->addWidget(desplazable(listaEventos(true)), 1);
    } else {
        auto* una = new QWidget;
        auto* col = new QVBoxLayout(una);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(columnaCalendario(false));
        col->addWidget(listaEventos(false));
        fila->addWidget(desplazable(una), 1);
    }
    layout()->addWidget(contenido_);
    contenido_->show();
}
