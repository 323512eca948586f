/*
 * Shows a month of scheduled orders and live reservations, with an optional selected day. The
 * state is mes_, dia_ and pedidos_; the handlers change it and then call render(), which pushes it
 * to the title, buttons and calendar view. render() also compares mes_ with cargado_ and queues a
 * load when they differ, and a finished load stores its result and renders again. Nothing is
 * requested until the first show sets abierta_.
 */
#include "presentation/screens/pedidos/agenda_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/screens/pedidos/widgets/agenda/dialogo_fecha_agenda.h"
#include "presentation/screens/pedidos/widgets/agenda/pedidos_agenda_view.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

AgendaScreen::AgendaScreen(AppContainer& c, QWidget* parent) : QWidget(parent), c_(c), mes_(Clock::now().date()) {
    setObjectName(u"AgendaScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* barra = new BarraPagina(u"barraAgenda"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this);
    QHBoxLayout* fila = barra->fila();
    fila->setContentsMargins(8, 6, 8, 6);
    auto* bloque = new UiBoton(QString(), UiEstilo::Variante::text, barra);
    bloque->setObjectName(u"tituloAgenda"_s);
    auto* textos = new QVBoxLayout(bloque);
    textos->setContentsMargins(4, 0, 4, 0);
    textos->setSpacing(0);
    auto* caption = new QLabel(u"AGENDA DE CITAS"_s, bloque);
    UiEstilo::colorTexto(caption, AppTheme::current().mutedText);
    UiEstilo::fuente(caption, AppTokens::kTextCaption - 1, QFont::ExtraBold);
    textos->addWidget(caption);
    titulo_ = new QLabel(bloque);
    titulo_->setObjectName(u"tituloDia"_s);
    UiEstilo::colorTexto(titulo_, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(titulo_, AppTokens::kTextSubtitle, QFont::ExtraBold);
    // The title and its small calendar mark.
    auto* tituloFila = new QHBoxLayout;
    tituloFila->setSpacing(6);
    tituloFila->addWidget(titulo_);
    auto* calendario = new UiIcono(AppGlyphs::calendar(), 16, bloque);
    calendario->setColor(QColor::fromRgba(AppTheme::kInk));
    tituloFila->addWidget(calendario, 0, Qt::AlignVCenter);
    tituloFila->addStretch(1);
    textos->addLayout(tituloFila);
    // Clicks on the labels must fall through to the button that holds them. This has to run after
    // both labels exist, since findChildren sees just the present children.
    for (QLabel* l : bloque->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    bloque->setMinimumHeight(44);
    connect(bloque, &QPushButton::clicked, this, [this] { (void)abrirCalendario(); });
    fila->addWidget(bloque, 1);
    verTodas_ = new UiBoton(u"Ver todas"_s, UiEstilo::Variante::text, barra);
    connect(verTodas_, &QPushButton::clicked, this, &AgendaScreen::verTodas);
    fila->addWidget(verTodas_);
    auto* fecha = new QToolButton(barra);
    fecha->setIcon(AppIcons::icon(AppGlyphs::calendar(), AppTheme::current().text, 22));
    fecha->setToolTip(u"Elegir fecha"_s);
    connect(fecha, &QToolButton::clicked, this, [this] { (void)abrirCalendario(); });
    fila->addWidget(fecha);
    refrescar_ = new QToolButton(barra);
    refrescar_->setToolTip(u"Refrescar"_s);
    // Reloads the shown month even when it is already loaded, which render() would not do by
    // itself.
    connect(refrescar_, &QToolButton::clicked, this, [this] { (void)cargarVentasAgendadas(mes_); });
    fila->addWidget(refrescar_);
    col->addWidget(barra);
    // The view reports taps through these callbacks, and the screen answers by changing its own
    // state and handing it back in render().
    vista_ = new PedidosAgendaView(c_, {.diaTocado = [this](QDate d) { tocarDia(d); },
                                        .mesAnterior = [this] { irAMes(-1); },
                                        .mesSiguiente = [this] { irAMes(1); }},
                                   this);
    col->addWidget(vista_, 1);
    // A provider change repaints the screen too, which is how the refresh icon follows
    // isLoading().
    connect(&c_.get<ReservacionesProvider>(), &ReservacionesProvider::changed, this, &AgendaScreen::render);
    // Comes last because render() uses the title, both buttons and the view. abierta_ is still
    // false here, so this call queues no load.
    render();
}

// A widget can be shown many times; abierta_ lets the start-up work run on the first show alone.
void AgendaScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierta_) return;
    abierta_ = true;
    QPointer<AgendaScreen> self(this);
    // The zero timer lets the show event finish first, and having this as context cancels it if
    // the screen is destroyed before it fires.
    QTimer::singleShot(0, this, [this] {
        const auto& p = c_.get<ProfileProvider>().profile();
        // Without a profile or a business id there is nothing to ask for, so neither the live
        // reservations nor the orders start.
        if (!p || !p->idNegocio || p->idNegocio->isEmpty()) return;
        c_.get<ReservacionesProvider>().start(*p->idNegocio);
        (void)cargarVentasAgendadas(Clock::now().date());
    });
}

// Works as a toggle: tapping the 7th selects it and tapping the 7th again clears it, while tapping
// the 8th moves the selection. The month shown stays as it is.
void AgendaScreen::tocarDia(QDate dia) {
    if (dia_ == dia) dia_.reset();
    else dia_ = dia;
    render();
}

void AgendaScreen::irAMes(int delta) {
    // Goes through the first of the month, so the result is a first day too: 31 January with delta
    // 1 becomes 1 January, then 1 February. The selected day is kept.
    mes_ = QDate(mes_.year(), mes_.month(), 1).addMonths(delta);
    render();
}

void AgendaScreen::verTodas() {
    dia_.reset();
    // Holds today's date, not the first of the month; that works because render() compares only
    // year and month when it decides on loading.
    mes_ = Clock::now().date();
    render();
}

void AgendaScreen::render() {
    titulo_->setText(dia_ ? agenda_eventos::tituloDia(*dia_) : u"Próximas reservas y citas"_s);
    verTodas_->setVisible(dia_.has_value());
    refrescar_->setIcon(AppIcons::icon(c_.get<ReservacionesProvider>().isLoading() ? AppGlyphs::hourglass() : AppGlyphs::refresh(),
                                       AppTheme::current().text, 22));
    vista_->setDatos(mes_, dia_, pedidos_);
    // Keeping the month loaded: another month than the one loaded (or none yet) loads after the frame.
    const bool otroMes = !cargado_ || cargado_->year() != mes_.year() || cargado_->month() != mes_.month();
    // cargaPendiente_ folds several renders before the timer fires into one load. The timer reads
    // mes_ when it runs, so quick taps from March to May request May alone.
    if (abierta_ && otroMes && !cargaPendiente_) {
        cargaPendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            cargaPendiente_ = false;
            (void)cargarVentasAgendadas(mes_);
        });
    }
}

// Fetches the orders for the month of fecha and replaces the list. A failure is logged and leaves
// pedidos_ and cargado_ as they were, without calling render(): rendering there would find the
// month still missing and queue the same request again at once. The next render from another cause
// retries it.
QCoro::Task<> AgendaScreen::cargarVentasAgendadas(QDate fecha) {
    const auto& p = c_.get<ProfileProvider>().profile();
    if (!p || !p->idNegocio || p->idNegocio->isEmpty()) co_return;
    QPointer<AgendaScreen> self(this);
    QList<Venta> pedidos;
    try {
        pedidos = co_await c_.get<VentasRepository>().getVentasAgendadas(*p->idNegocio, fecha);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[AgendaScreen] No se cargaron las citas: "_s + errorText(e);
        co_return;
    }
    // The screen may have been closed during the wait, so self is tested before members are
    // written.
    if (!self) co_return;
    pedidos_ = std::move(pedidos);
    // Set even for an empty list, so a month without orders is not requested over and over. If a
    // March reply arrives while April is shown, the render below sees the mismatch and queues
    // April.
    cargado_ = fecha;
    render();
}

// Lets the user pick a day within 365 days either side of today, opening on the selected day or
// else on today. Dismissing the picker changes nothing.
QCoro::Task<> AgendaScreen::abrirCalendario() {
    QPointer<AgendaScreen> self(this);
    const QDate hoy = Clock::now().date();
    const std::optional<QDate> d = co_await DialogoFechaAgenda::elegir(this, dia_.value_or(hoy), hoy.addDays(-365),
                                                                      hoy.addDays(365));
    if (!self || !d) co_return;
    dia_ = *d;
    // The month follows the picked day, so 20 June shows June; render() then loads it if needed.
    mes_ = QDate(d->year(), d->month(), 1);
    // Noon keeps the time well away from midnight, where a clock change or small zone shift could
    // alter the date.
    c_.get<ReservacionesProvider>().setFecha(QDateTime(*d, QTime(12, 0), Qt::LocalTime));
    render();
}
