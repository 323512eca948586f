/*
 * Builds the phone card of one ticket and keeps it current from two directions. A changed ticket
 * enters through setTicket and runs render, which refreshes texts, rows, action and fading and
 * ends in renderReloj. A clock tick or a business change runs renderReloj alone, which touches
 * only minutes, border and badge. Both share marco_, the frame description that paintEvent draws.
 * The action button starts completar, a coroutine that holds ocupado_ while KdsCompletar works and
 * allows for the card being destroyed meanwhile.
 */
#include "presentation/screens/kds/widgets/kds_ticket_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_completar.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/screens/kds/widgets/kds_item_row.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kBadgeHueco = 92;  // the heading's right side moves in while a badge shows
}

// Widgets come first, then the signal connections, then render, because render and renderReloj use
// the member pointers without checking them. A new widget member has to be created above that last
// call.
KdsTicketCard::KdsTicketCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), ticket_(std::move(ticket)), estacion_(estacion) {
    setObjectName(u"KdsTicketCard"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto* cuerpo = new QVBoxLayout;
    // The modality's strip is painted along the left edge.
    cuerpo->setContentsMargins(4 + 14, 12, 14, 12);
    cuerpo->setSpacing(8);
    fila->addLayout(cuerpo, 1);

    banner_ = new UiAviso(UiEstilo::Tono::warning, this);
    banner_->setObjectName(u"bannerAgendado"_s);
    banner_->setIcono(AppGlyphs::calendar());
    cuerpo->addWidget(banner_);

    auto* cabecera = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(4);
    folio_ = new UiPildora(QString(), QColor::fromRgba(AppTheme::kPrimaryBlue), this);
    folio_->setObjectName(u"folio"_s);
    folio_->setTamanoTexto(20);
    KdsEstilo::pildoraSolida(folio_, QColor::fromRgba(AppTheme::kPrimaryBlue), Qt::white);
    sub_ = new QLabel(this);
    sub_->setObjectName(u"subEtiqueta"_s);
    sub_->setWordWrap(true);
    izquierda->addWidget(folio_, 0, Qt::AlignLeft);
    izquierda->addWidget(sub_);
    cabecera->addLayout(izquierda, 1);
    derecha_ = new QWidget(this);
    auto* reloj = new QHBoxLayout(derecha_);
    reloj->setContentsMargins(0, 0, 0, 0);
    reloj->setSpacing(4);
    auto* icono = new UiIcono(AppGlyphs::clock(), 16, derecha_);
    minutos_ = new QLabel(derecha_);
    minutos_->setObjectName(u"minutos"_s);
    reloj->addWidget(icono);
    reloj->addWidget(minutos_);
    cabecera->addWidget(derecha_, 0, Qt::AlignTop);
    cuerpo->addLayout(cabecera);

    lineas_ = new QVBoxLayout;
    lineas_->setSpacing(0);
    cuerpo->addLayout(lineas_);

    accion_ = new UiBoton(QString(), this);
    accion_->setObjectName(u"accion"_s);
    accion_->setFixedHeight(50);
    accion_->setCursor(Qt::PointingHandCursor);
    cuerpo->addWidget(accion_);
    connect(accion_, &QPushButton::clicked, this, [this] { completar(); });

    // Belongs to no layout: it floats over the heading's corner, and colocarBadge has to place it
    // by hand.
    badge_ = new UiPildora(QString(), QColor::fromRgba(AppPalette::kRed700), this);
    badge_->setObjectName(u"badge"_s);
    badge_->setTamanoTexto(10);

    if (ctx_.reloj) connect(ctx_.reloj, &KdsClock::changed, this, &KdsTicketCard::renderReloj);
    // Demand takes part in the lateness test, so a business change can turn a ticket late or on
    // time without a new ticket or a clock tick.
    if (ctx_.c) connect(&ctx_.c->get<NegocioProvider>(), &NegocioProvider::changed, this, &KdsTicketCard::renderReloj);
    render();
}

// An equal ticket stops here and costs no widget work. The minutes don't depend on this path, as
// the clock signal refreshes them.
void KdsTicketCard::setTicket(const TicketKds& ticket) {
    if (ticket == ticket_) return;
    ticket_ = ticket;
    render();
}

// Falls back to "baja" when there is no container, no business loaded or an empty demand value, so
// the lateness test gets a non-empty level in each case.
QString KdsTicketCard::demanda() const {
    if (!ctx_.c) return u"baja"_s;
    const auto& n = ctx_.c->get<NegocioProvider>().negocio();
    return n && !n->demandaActual.isEmpty() ? n->demandaActual : u"baja"_s;
}

// The effect's presence is the state itself: render installs one for a history ticket and removes
// it otherwise, so there is no separate flag to keep in step.
bool KdsTicketCard::desvanecida() const { return graphicsEffect() != nullptr; }

bool KdsTicketCard::listoParaEmpacar() const {
    return estacion_ == KdsStation::empaque && KdsSeleccion::todoListo(ticket_);
}

// Worked out afresh on each call from the display's clock, or from system time when the context
// has none, so the answer can change while the ticket stays the same.
bool KdsTicketCard::demorado() const {
    const QDateTime ahora = ctx_.reloj ? ctx_.reloj->ahora() : QDateTime::currentDateTime();
    return KdsTicketFormato::demorado(KdsTicketFormato::minutos(ticket_.createdAt, ahora), demanda());
}

QString KdsTicketCard::minutosTexto() const { return minutos_->text(); }
QString KdsTicketCard::subEtiqueta() const { return sub_->text(); }

void KdsTicketCard::render() {
    const QColor tono(KdsTicketFormato::colorModalidad(ticket_.tipoEntrega));
    // Only the strip is compared here; the border fields of marco_ are settled by renderReloj at
    // the end of this method.
    if (marco_.franjaIzquierda != tono) {
        marco_.franjaIzquierda = tono;
        update();
    }
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara) banner_->setText(KdsTicketFormato::bannerAgendadoTelefono(*ticket_.agendadoPara));
    folio_->setTexto(ticket_.folio);
    sub_->setText(KdsTicketFormato::subEtiquetaTelefono(ticket_));
    KdsEstilo::texto(sub_, tono, AppTokens::kTextLabel, 700);

    // Lines, kept by key and updated in place.
    QHash<QString, KdsItemRow*> previas;
    // Index the present rows by item id. Each take below removes the row it reuses, so what
    // remains in previas afterwards is the rows whose line left the ticket. This relies on ids
    // being unique within a ticket.
    for (KdsItemRow* f : filas_) previas.insert(f->item().id, f);
    QList<KdsItemRow*> nuevas;
    for (const ItemKds& i : ticket_.items) {
        KdsItemRow* f = previas.take(i.id);
        if (f) f->setItem(i);
        else f = new KdsItemRow(i, ticket_.id, ctx_.idNegocio, ctx_.ventas, ctx_.esMesero, this);
        nuevas.append(f);
    }
    // Deletion waits for the event loop, so a row whose own event handler is still running is not
    // destroyed under it.
    for (KdsItemRow* f : previas) f->deleteLater();
    // Inserting a row that is already in the layout moves it, so going through the indexes in turn
    // gives the ticket's order. With A, B, C on screen and a ticket of C, A, the steps lead to C,
    // A, B, and B then goes with its deferred deletion.
    for (int i = 0; i < nuevas.size(); ++i) lineas_->insertWidget(i, nuevas[i]);
    filas_ = nuevas;

    // The action (none for a waiter, a delivered ticket or a finished kitchen ticket).
    QString texto;
    QString icono;
    QColor fondo = QColor::fromRgba(AppTheme::kPrimaryBlue);
    if (!ctx_.esMesero) {
        if (estacion_ == KdsStation::empaque && !ticket_.entregado) {
            const bool domicilio = ticket_.tipoEntrega == TipoEntrega::domicilio;
            texto = domicilio ? u"Entregar a Repartidor"_s : u"Entregar Pedido"_s;
            icono = domicilio ? AppGlyphs::bike() : AppGlyphs::package();
        } else if (estacion_ == KdsStation::cocina && !KdsSeleccion::todoListo(ticket_)) {
            texto = ctx_.esCocinero ? u"Listo"_s : u"Listo para Empaque"_s;
            fondo = QColor::fromRgba(AppPalette::kEmerald500);
        }
    }
    accion_->setVisible(!texto.isEmpty());
    if (accion_->text() != texto) accion_->setText(texto);
    if (accion_->icono() != icono) accion_->setIcono(icono);
    // A ticket that arrives while completar is waiting must not re-enable the button, hence the
    // flag and not a plain true.
    accion_->setEnabled(!ocupado_);
    KdsEstilo::relleno(accion_, fondo);
    const bool enHistorial = (estacion_ == KdsStation::cocina && KdsSeleccion::todoListo(ticket_)) ||
                             (estacion_ == KdsStation::empaque && ticket_.entregado);
    // The effect only while faded: a full-opacity one would still paint through a pixmap.
    if (enHistorial && !graphicsEffect()) {
        // The widget owns the installed effect, and setting nullptr deletes it, so efecto needs no
        // member or delete.
        auto* efecto = new QGraphicsOpacityEffect(this);
        efecto->setOpacity(0.45);
        setGraphicsEffect(efecto);
    } else if (!enHistorial && graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
    renderReloj();
}

void KdsTicketCard::renderReloj() {
    const QDateTime ahora = ctx_.reloj ? ctx_.reloj->ahora() : QDateTime::currentDateTime();
    const bool tarde = demorado();
    const bool empacar = listoParaEmpacar();
    minutos_->setText(QString::number(KdsTicketFormato::minutos(ticket_.createdAt, ahora)) + u" min"_s);
    KdsEstilo::texto(minutos_, tarde && !empacar ? QColor::fromRgba(AppPalette::kRed500) : QColor::fromRgba(AppTheme::kInk),
                     AppTokens::kTextBody, 800);
    // Start from a copy so that the left strip set by render survives; only the two border fields
    // are decided here.
    KdsEstilo::Marco m = marco_;
    m.borde = QColor::fromRgba(AppPalette::kSlate200);
    m.anchoBorde = 1;
    // Ready to pack outranks late: a ticket that is both gets the 2 px green border and the
    // packing badge, and its minutes stay in ink instead of red.
    if (empacar) {
        m.borde = QColor::fromRgba(AppPalette::kEmerald500);
        m.anchoBorde = 2;
    } else if (tarde) {
        m.borde = AppTheme::withAlpha(AppPalette::kRed500, 0.32);
    }
    // This also runs on clock ticks, so a repaint is requested only when the border really
    // changed.
    if (m.borde != marco_.borde || m.anchoBorde != marco_.anchoBorde) {
        marco_ = m;
        update();
    }
    // Green on a pale green ground, or red on a pale red one.
    if (empacar && badge_->texto() != u"LISTO PARA EMPACAR") {
        badge_->setTexto(u"LISTO PARA EMPACAR"_s);
        badge_->setColor(QColor::fromRgba(AppPalette::kEmerald700));
    } else if (tarde && !empacar && badge_->texto() != u"DEMORADO") {
        badge_->setTexto(u"DEMORADO"_s);
        badge_->setColor(QColor::fromRgba(AppPalette::kRed700));
    }
    const bool conBadge = empacar || tarde;
    badge_->setVisible(conBadge);
    badge_->adjustSize();
    // Keeps the minutes clear of the floating badge. A badge 80 wide reserves 92, the minimum,
    // while one 110 wide reserves 114; without a badge the margin returns to 0.
    derecha_->setContentsMargins(0, 0, conBadge ? std::max(kBadgeHueco, badge_->width() + 4) : 0, 0);
    colocarBadge();
}

// The position depends on both the card's width and the badge's text, so this has to run after
// either changes. On a card 360 wide, a badge of 100 lands at x = 252, 8 px from the right edge.
void KdsTicketCard::colocarBadge() {
    badge_->adjustSize();
    badge_->move(width() - badge_->width() - 8, 8);
    badge_->raise();
}

void KdsTicketCard::paintEvent(QPaintEvent*) { KdsEstilo::pintar(this, marco_); }

void KdsTicketCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    colocarBadge();
}

// Starts the station's completion flow once. ocupado_ turns away a second call until the first
// ends, and without a container nothing starts.
QCoro::Task<> KdsTicketCard::completar() {
    if (ocupado_ || !ctx_.c) co_return;
    QPointer<KdsTicketCard> self(this);
    ocupado_ = true;
    accion_->setEnabled(false);
    // A copy, because setTicket may replace ticket_ while the flow is suspended; the flow must
    // finish with the ticket that was tapped.
    const TicketKds ticket = ticket_;
    const QPointer<QWidget> tarjeta(this);
    const KdsCompletar::Textos textos = KdsCompletar::telefono();
    if (estacion_ == KdsStation::empaque) co_await KdsCompletar::empaque(ctx_, ticket, tarjeta, textos);
    else co_await KdsCompletar::cocina(ctx_, ticket, tarjeta, textos);
    // The card may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!self) co_return;
    ocupado_ = false;
    accion_->setEnabled(true);
}
