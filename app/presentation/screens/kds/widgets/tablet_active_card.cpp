/*
 * Builds the tablet card of one active ticket, with rows that can be ticked on this device.
 * marcadas_ holds the ticked ids: it is filled from prepared items, changed by tocar and read by
 * render for each row and for the kitchen button. setTicket and tocar go through render, which
 * ends in renderReloj; clock and business signals run renderReloj alone for minutes, border and
 * badge. tocar shows the tick before the repository answers and takes it back on failure, while
 * completar runs the station's flow behind ocupado_.
 */
#include "presentation/screens/kds/widgets/tablet_active_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_completar.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/screens/kds/widgets/kds_banner_agendado.h"
#include "presentation/screens/kds/widgets/tablet_item_row.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

TabletActiveCard::TabletActiveCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, bool primera, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), ticket_(std::move(ticket)), estacion_(estacion), primera_(primera) {
    setObjectName(u"TabletActiveCard"_s);
    setFixedWidth(kAncho);
    marco_.radio = 16;
    // Items already prepared count as ticked before the first render, which hands each row its
    // checked state from this set.
    for (const ItemKds& i : ticket_.items)
        if (i.preparado) marcadas_.insert(i.id);
    auto* col = new QVBoxLayout(this);
    // The 3 px margin leaves room for the widest border renderReloj sets, so the coloured header
    // does not cover it. The header's radius of 13 is the card's 16 less those 3, which keeps the
    // two curves parallel.
    col->setContentsMargins(3, 3, 3, 12);
    col->setSpacing(8);
    cabecera_ = new UiSuperficie({}, {}, 13, this);
    cabecera_->setSoloArriba(true);
    cabecera_->setObjectName(u"cabecera"_s);
    auto* cab = new QHBoxLayout(cabecera_);
    cab->setContentsMargins(14, 10, 14, 10);
    auto* izq = new QVBoxLayout;
    izq->setSpacing(2);
    folio_ = new QLabel(cabecera_);
    folio_->setObjectName(u"folio"_s);
    sub_ = new QLabel(cabecera_);
    sub_->setObjectName(u"subEtiqueta"_s);
    sub_->setWordWrap(true);
    izq->addWidget(folio_);
    // The dot before the label.
    auto* subFila = new QHBoxLayout;
    subFila->setSpacing(6);
    auto* punto = new UiIcono(QString(), 7, cabecera_);
    punto->setDisco(Qt::white, 7);
    subFila->addWidget(punto, 0, Qt::AlignVCenter);
    subFila->addWidget(sub_, 1);
    izq->addLayout(subFila);
    cab->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    badge_ = new UiPildora(QString(), QColor::fromRgba(AppPalette::kRed500), cabecera_);
    badge_->setObjectName(u"badge"_s);
    badge_->setTamanoTexto(10);
    minutos_ = new UiPildora(QString(), Qt::white, cabecera_);
    minutos_->setObjectName(u"minutos"_s);
    minutos_->setTamanoTexto(AppTokens::kTextLabel);
    minutos_->setOpacidadFondo(0.25);
    KdsEstilo::texto(folio_, Qt::white, 24, 900);
    KdsEstilo::texto(sub_, Qt::white, AppTokens::kTextCaption + 1, 700);
    der->addWidget(badge_, 0, Qt::AlignRight);
    der->addWidget(minutos_, 0, Qt::AlignRight);
    cab->addLayout(der);
    col->addWidget(cabecera_);

    banner_ = new KdsBannerAgendado(this);
    col->addWidget(banner_);
    lineas_ = new QVBoxLayout;
    lineas_->setContentsMargins(8, 0, 8, 0);
    lineas_->setSpacing(2);
    col->addLayout(lineas_);
    // Takes up spare height, so the button stays at the bottom when the card is stretched taller
    // than its content.
    col->addStretch(1);
    boton_ = new UiBoton(QString(), this);
    boton_->setObjectName(u"completar"_s);
    boton_->setFixedHeight(48);
    boton_->setCursor(Qt::PointingHandCursor);
    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(12, 0, 12, 0);
    pie->addWidget(boton_);
    col->addLayout(pie);
    connect(boton_, &QPushButton::clicked, this, [this] { completar(); });
    if (ctx_.reloj) connect(ctx_.reloj, &KdsClock::changed, this, &TabletActiveCard::renderReloj);
    if (ctx_.c) connect(&ctx_.c->get<NegocioProvider>(), &NegocioProvider::changed, this, &TabletActiveCard::renderReloj);
    render();
}

void TabletActiveCard::setTicket(const TicketKds& ticket, bool primera) {
    // primera belongs in the comparison: when the card ahead goes, an unchanged ticket can become
    // the first and needs the coloured border.
    if (ticket == ticket_ && primera == primera_) return;
    ticket_ = ticket;
    primera_ = primera;
    // Ids are added to the set, not swapped for it, so a tick made here that the incoming ticket
    // doesn't show yet is kept.
    for (const ItemKds& i : ticket_.items)
        if (i.preparado) marcadas_.insert(i.id);
    render();
}

// "baja" stands in when there is no container, no business or an empty value.
QString TabletActiveCard::demanda() const {
    if (!ctx_.c) return u"baja"_s;
    const auto& n = ctx_.c->get<NegocioProvider>().negocio();
    return n && !n->demandaActual.isEmpty() ? n->demandaActual : u"baja"_s;
}

bool TabletActiveCard::todasMarcadas() const {
    // An empty ticket counts as not fully ticked; the loop alone would answer true and fill the
    // kitchen button.
    if (ticket_.items.isEmpty()) return false;
    for (const ItemKds& i : ticket_.items)
        if (!marcadas_.contains(i.id)) return false;
    return true;
}

QString TabletActiveCard::minutosTexto() const { return minutos_->texto(); }
QString TabletActiveCard::subEtiqueta() const { return sub_->text(); }
// isVisibleTo asks whether the badge would show along with the card, so the answer also holds
// before the card itself is on screen.
QString TabletActiveCard::badgeTexto() const { return badge_->isVisibleTo(this) ? badge_->texto() : QString(); }

void TabletActiveCard::paintEvent(QPaintEvent*) { KdsEstilo::pintar(this, marco_); }

void TabletActiveCard::render() {
    const QRgb tono = KdsTicketFormato::colorModalidad(ticket_.tipoEntrega);
    if (cabecera_->fondo() != QColor(tono)) cabecera_->setColores(QColor(tono));
    folio_->setText(u"#"_s + ticket_.folio);
    sub_->setText(KdsTicketFormato::subEtiquetaTablet(ticket_));
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara) banner_->setTexto(KdsTicketFormato::bannerAgendadoTablet(*ticket_.agendadoPara));

    QHash<QString, TabletItemRow*> previas;
    // Rows are matched by item id and reused. Whatever is left in previas after the loop belongs
    // to lines no longer in the ticket.
    for (TabletItemRow* f : filas_) previas.insert(f->item().id, f);
    QList<TabletItemRow*> nuevas;
    for (const ItemKds& i : ticket_.items) {
        TabletItemRow* f = previas.take(i.id);
        if (!f) {
            f = new TabletItemRow(i, tono, ctx_.esMesero, this);
            // The closure needs its own copy of the id, because i refers to an item inside
            // ticket_, which the next setTicket replaces.
            const QString key = i.id;
            connect(f, &TabletItemRow::tocada, this, [this, key] { tocar(key); });
        }
        // New and reused rows both pass here, since the checked state lives in the card and not
        // only in the item.
        f->set(i, marcadas_.contains(i.id));
        nuevas.append(f);
    }
    for (TabletItemRow* f : previas) f->deleteLater();
    // Re-inserting moves a row already in the layout, so the rows end up in ticket order and
    // removed ones are pushed to the end until their deletion runs.
    for (int i = 0; i < nuevas.size(); ++i) lineas_->insertWidget(i, nuevas[i]);
    filas_ = nuevas;

    boton_->setVisible(!ctx_.esMesero);
    boton_->setEnabled(!ocupado_);
    const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
    QString texto;
    QString icono;
    bool iconoVerde = false;
    // The kitchen button follows the ticks on this device, while the packing button follows the
    // ticket's own ready state. Packing can complete with items missing; the amber fill and the
    // text say so.
    if (estacion_ == KdsStation::cocina) {
        texto = u"Listo para Empaque"_s;
        // Filled once every line is checked, outlined (its check green) before.
        if (todasMarcadas()) {
            icono = AppGlyphs::check();
            KdsEstilo::relleno(boton_, verde);
        } else {
            iconoVerde = true;
            KdsEstilo::contorno(boton_, verde);
        }
    } else if (KdsSeleccion::todoListo(ticket_)) {
        texto = u"Completar y Entregar"_s;
        KdsEstilo::relleno(boton_, verde);
    } else {
        texto = u"Forzar Completado (Faltan Items)"_s;
        KdsEstilo::relleno(boton_, QColor::fromRgba(AppPalette::kAmber500));
    }
    if (boton_->text() != texto) boton_->setText(texto);
    // The green check is set directly with setIcon, so icono is empty both for it and for no icon
    // at all. iconoVerde_ tells those two apart; without it the first outlined render would
    // compare empty with empty and draw no check.
    if (boton_->icono() != icono || (iconoVerde != iconoVerde_)) {
        boton_->setIcono(icono);
        if (iconoVerde) {
            boton_->setIcon(AppIcons::icon(AppGlyphs::check(), verde, 18));
            boton_->setIconSize(QSize(18, 18));
        }
        iconoVerde_ = iconoVerde;
    }
    renderReloj();
}

// Picks one border and badge by rank: ready to pack, then late, then first in line. A first ticket
// that is also late shows the red border and "Demorado", not its modality colour.
void TabletActiveCard::renderReloj() {
    const QDateTime ahora = ctx_.reloj ? ctx_.reloj->ahora() : QDateTime::currentDateTime();
    const int min = KdsTicketFormato::minutos(ticket_.createdAt, ahora);
    const bool tarde = KdsTicketFormato::demorado(min, demanda());
    const bool empacar = estacion_ == KdsStation::empaque && KdsSeleccion::todoListo(ticket_);
    minutos_->setTexto(QString::number(min) + u" min"_s);
    // Copied so that the radius set in the constructor is kept.
    KdsEstilo::Marco m = marco_;
    m.borde = QColor::fromRgba(AppPalette::kSlate200);
    m.anchoBorde = 1;
    QString badge;
    if (empacar) {
        m.borde = QColor::fromRgba(AppPalette::kEmerald500);
        m.anchoBorde = 3;
        badge = u"LISTO PARA EMPACAR"_s;
    } else if (tarde) {
        m.borde = QColor::fromRgba(AppPalette::kRed500);
        m.anchoBorde = 3;
        badge = u"Demorado"_s;
    } else if (primera_) {
        m.borde = QColor(KdsTicketFormato::colorModalidad(ticket_.tipoEntrega));
        m.anchoBorde = 3;
    }
    if (m.borde != marco_.borde || m.anchoBorde != marco_.anchoBorde) {
        marco_ = m;
        update();
    }
    badge_->setTexto(badge);
    badge_->setVisible(!badge.isEmpty());
    KdsEstilo::pildoraSolida(badge_, QColor::fromRgba(empacar ? AppPalette::kEmerald500 : AppPalette::kRed500), Qt::white);
}

// key is taken by value because the coroutine outlives the call: after a suspension a reference
// could point into the closure of a row already deleted.
QCoro::Task<> TabletActiveCard::tocar(QString key) {
    if (ctx_.esMesero) co_return;
    QPointer<TabletActiveCard> self(this);
    Haptics::light();
    // Remembers the state before the tap, which the failure path needs to know which way to undo.
    const bool antes = marcadas_.contains(key);
    if (antes) marcadas_.remove(key);
    else marcadas_.insert(key);
    // Drawn before the request goes out, so the tick and the button respond without waiting for
    // the repository.
    render();
    try {
        co_await ctx_.ventas->marcarItemListo(key, ctx_.idNegocio, ticket_.id);
    } catch (const std::exception&) {
        // Undone quietly.
        if (!self) co_return;
        // Only this key is put back, not the whole set, so taps on other lines made during the
        // wait are preserved.
        if (antes) marcadas_.insert(key);
        else marcadas_.remove(key);
        render();
    }
}

// One completion at a time: ocupado_ blocks a second call, and render reads it too, so a ticket
// update during the wait leaves the button disabled.
QCoro::Task<> TabletActiveCard::completar() {
    if (ocupado_ || !ctx_.c) co_return;
    QPointer<TabletActiveCard> self(this);
    ocupado_ = true;
    boton_->setEnabled(false);
    // The flow works on the ticket as it was when tapped, even if setTicket replaces ticket_
    // meanwhile.
    const TicketKds ticket = ticket_;
    const QPointer<QWidget> tarjeta(this);
    const KdsCompletar::Textos textos = KdsCompletar::tablet();
    if (estacion_ == KdsStation::empaque) co_await KdsCompletar::empaque(ctx_, ticket, tarjeta, textos);
    else co_await KdsCompletar::cocina(ctx_, ticket, tarjeta, textos);
    // Past the wait the card may be gone; only the local self can tell, so it is checked before
    // the flag and the button are used.
    if (!self) co_return;
    ocupado_ = false;
    boton_->setEnabled(true);
}
