#include "presentation/screens/kds/widgets/kds_ticket_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_completar.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/screens/kds/widgets/kds_item_row.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kBadgeHueco = 92;  // the heading's right side moves in while a badge shows
}

KdsTicketCard::KdsTicketCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), ticket_(std::move(ticket)), estacion_(estacion) {
    setObjectName(u"KdsTicketCard"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    franja_ = new QFrame(this);
    franja_->setFixedWidth(4);
    fila->addWidget(franja_);
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(14, 12, 14, 12);
    cuerpo->setSpacing(8);
    fila->addLayout(cuerpo, 1);

    banner_ = new QLabel(this);
    banner_->setObjectName(u"bannerAgendado"_s);
    KdsEstilo::poner(banner_, AppPalette::hoja(
        u"background: @amber50; border: 1px solid @amber300; border-radius: 8px; color: @amber800; font-size: 12px; "
        "font-weight: 800; padding: 6px 8px;"_s));
    cuerpo->addWidget(banner_);

    auto* cabecera = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(4);
    folio_ = new QLabel(this);
    folio_->setObjectName(u"folio"_s);
    KdsEstilo::poner(folio_, AppPalette::hoja(
        u"background: @primary; color: @white; font-size: 20px; font-weight: 900; border-radius: 8px; padding: 2px 10px;"_s));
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
    auto* icono = new QLabel(u"\u23F1"_s, derecha_);
    minutos_ = new QLabel(derecha_);
    minutos_->setObjectName(u"minutos"_s);
    reloj->addWidget(icono);
    reloj->addWidget(minutos_);
    cabecera->addWidget(derecha_, 0, Qt::AlignTop);
    cuerpo->addLayout(cabecera);

    lineas_ = new QVBoxLayout;
    lineas_->setSpacing(0);
    cuerpo->addLayout(lineas_);

    accion_ = new QPushButton(this);
    accion_->setObjectName(u"accion"_s);
    accion_->setFixedHeight(50);
    accion_->setCursor(Qt::PointingHandCursor);
    cuerpo->addWidget(accion_);
    connect(accion_, &QPushButton::clicked, this, [this] { completar(); });

    badge_ = new QLabel(this);
    badge_->setObjectName(u"badge"_s);
    badge_->setAlignment(Qt::AlignCenter);

    if (ctx_.reloj) connect(ctx_.reloj, &KdsClock::changed, this, &KdsTicketCard::renderReloj);
    if (ctx_.c) connect(&ctx_.c->get<NegocioProvider>(), &NegocioProvider::changed, this, &KdsTicketCard::renderReloj);
    render();
}

void KdsTicketCard::setTicket(const TicketKds& ticket) {
    if (ticket == ticket_) return;
    ticket_ = ticket;
    render();
}

QString KdsTicketCard::demanda() const {
    if (!ctx_.c) return u"baja"_s;
    const auto& n = ctx_.c->get<NegocioProvider>().negocio();
    return n && !n->demandaActual.isEmpty() ? n->demandaActual : u"baja"_s;
}

bool KdsTicketCard::desvanecida() const { return graphicsEffect() != nullptr; }

bool KdsTicketCard::listoParaEmpacar() const {
    return estacion_ == KdsStation::empaque && KdsSeleccion::todoListo(ticket_);
}

bool KdsTicketCard::demorado() const {
    const QDateTime ahora = ctx_.reloj ? ctx_.reloj->ahora() : QDateTime::currentDateTime();
    return KdsTicketFormato::demorado(KdsTicketFormato::minutos(ticket_.createdAt, ahora), demanda());
}

QString KdsTicketCard::minutosTexto() const { return minutos_->text(); }
QString KdsTicketCard::subEtiqueta() const { return sub_->text(); }

void KdsTicketCard::render() {
    const QColor tono(KdsTicketFormato::colorModalidad(ticket_.tipoEntrega));
    KdsEstilo::poner(franja_, u"background: %1; border-top-left-radius: 12px; border-bottom-left-radius: 12px;"_s.arg(tono.name()));
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara)
        banner_->setText(u"\U0001F4C5 "_s + KdsTicketFormato::bannerAgendadoTelefono(*ticket_.agendadoPara));
    folio_->setText(ticket_.folio);
    sub_->setText(KdsTicketFormato::subEtiquetaTelefono(ticket_));
    KdsEstilo::poner(sub_, u"color: %1; font-size: 13px; font-weight: 700;"_s.arg(tono.name()));

    // Lines, kept by key and updated in place.
    QHash<QString, KdsItemRow*> previas;
    for (KdsItemRow* f : filas_) previas.insert(f->item().id, f);
    QList<KdsItemRow*> nuevas;
    for (const ItemKds& i : ticket_.items) {
        KdsItemRow* f = previas.take(i.id);
        if (f) f->setItem(i);
        else f = new KdsItemRow(i, ticket_.id, ctx_.idNegocio, ctx_.ventas, ctx_.esMesero, this);
        nuevas.append(f);
    }
    for (KdsItemRow* f : previas) f->deleteLater();
    for (int i = 0; i < nuevas.size(); ++i) lineas_->insertWidget(i, nuevas[i]);
    filas_ = nuevas;

    // The action (none for a waiter, a delivered ticket or a finished kitchen ticket).
    QString texto;
    QString estilo = u"background: @primary; color: @white;"_s;
    if (!ctx_.esMesero) {
        if (estacion_ == KdsStation::empaque && !ticket_.entregado) {
            texto = ticket_.tipoEntrega == TipoEntrega::domicilio ? u"\U0001F6F5  Entregar a Repartidor"_s
                                                                   : u"\U0001F4E6  Entregar Pedido"_s;
        } else if (estacion_ == KdsStation::cocina && !KdsSeleccion::todoListo(ticket_)) {
            texto = ctx_.esCocinero ? u"Listo"_s : u"Listo para Empaque"_s;
            estilo = u"background: @emerald500; color: @white;"_s;
        }
    }
    accion_->setVisible(!texto.isEmpty());
    accion_->setText(texto);
    accion_->setEnabled(!ocupado_);
    KdsEstilo::poner(accion_, AppPalette::hoja(u"QPushButton { "_s + estilo +
                                            u" border: none; border-radius: 10px; font-size: 15px; font-weight: 800; } "
                                            "QPushButton:disabled { background: @slate300; }"_s));
    const bool enHistorial = (estacion_ == KdsStation::cocina && KdsSeleccion::todoListo(ticket_)) ||
                             (estacion_ == KdsStation::empaque && ticket_.entregado);
    // The effect only while faded: a full-opacity one would still paint through a pixmap.
    if (enHistorial && !graphicsEffect()) {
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
    KdsEstilo::poner(minutos_, AppPalette::hoja(tarde && !empacar ? u"color: @red500; font-weight: 800; font-size: 14px;"_s
                                                               : u"color: @ink; font-weight: 800; font-size: 14px;"_s));
    QString borde = u"1px solid @slate200"_s;
    if (empacar) borde = u"2px solid @emerald500"_s;
    else if (tarde) borde = u"1px solid @red500/32"_s;
    KdsEstilo::poner(this, AppPalette::hoja(u"#KdsTicketCard { background: @white; border-radius: 12px; border: "_s + borde + u"; }"_s));
    if (empacar) {
        badge_->setText(u"LISTO PARA EMPACAR"_s);
        KdsEstilo::poner(badge_, AppPalette::hoja(u"background: @emerald50; color: @emerald700; font-size: 10px; font-weight: 900; "
                                               "border-radius: 6px; padding: 3px 6px;"_s));
    } else if (tarde) {
        badge_->setText(u"DEMORADO"_s);
        KdsEstilo::poner(badge_, AppPalette::hoja(u"background: @red50; color: @red700; font-size: 10px; font-weight: 900; "
                                               "border-radius: 6px; padding: 3px 6px;"_s));
    }
    const bool conBadge = empacar || tarde;
    badge_->setVisible(conBadge);
    badge_->adjustSize();
    derecha_->setContentsMargins(0, 0, conBadge ? std::max(kBadgeHueco, badge_->width() + 4) : 0, 0);
    colocarBadge();
}

void KdsTicketCard::colocarBadge() {
    badge_->adjustSize();
    badge_->move(width() - badge_->width() - 8, 8);
    badge_->raise();
}

void KdsTicketCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    colocarBadge();
}

QCoro::Task<> KdsTicketCard::completar() {
    if (ocupado_ || !ctx_.c) co_return;
    QPointer<KdsTicketCard> self(this);
    ocupado_ = true;
    accion_->setEnabled(false);
    const TicketKds ticket = ticket_;
    const QPointer<QWidget> tarjeta(this);
    const KdsCompletar::Textos textos = KdsCompletar::telefono();
    if (estacion_ == KdsStation::empaque) co_await KdsCompletar::empaque(ctx_, ticket, tarjeta, textos);
    else co_await KdsCompletar::cocina(ctx_, ticket, tarjeta, textos);
    if (!self) co_return;
    ocupado_ = false;
    accion_->setEnabled(true);
}
