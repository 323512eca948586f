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
#include "core/theme/app_theme.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/kds/kds_clock.h"
#include "presentation/screens/kds/kds_completar.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/screens/kds/widgets/tablet_item_row.h"

using namespace Qt::StringLiterals;

TabletActiveCard::TabletActiveCard(KdsContexto ctx, TicketKds ticket, KdsStation estacion, bool primera, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), ticket_(std::move(ticket)), estacion_(estacion), primera_(primera) {
    setObjectName(u"TabletActiveCard"_s);
    setFixedWidth(kAncho);
    for (const ItemKds& i : ticket_.items)
        if (i.preparado) marcadas_.insert(i.id);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 12);
    col->setSpacing(8);
    cabecera_ = new QFrame(this);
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
    izq->addWidget(sub_);
    cab->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    badge_ = new QLabel(cabecera_);
    badge_->setObjectName(u"badge"_s);
    minutos_ = new QLabel(cabecera_);
    minutos_->setObjectName(u"minutos"_s);
    der->addWidget(badge_, 0, Qt::AlignRight);
    der->addWidget(minutos_, 0, Qt::AlignRight);
    cab->addLayout(der);
    col->addWidget(cabecera_);

    banner_ = new QLabel(this);
    banner_->setObjectName(u"bannerAgendado"_s);
    KdsEstilo::poner(banner_, AppPalette::hoja(u"background: @amber500; color: @white; font-size: 12px; font-weight: 800; padding: 6px 10px;"_s));
    col->addWidget(banner_);
    lineas_ = new QVBoxLayout;
    lineas_->setContentsMargins(8, 0, 8, 0);
    lineas_->setSpacing(2);
    col->addLayout(lineas_);
    col->addStretch(1);
    boton_ = new QPushButton(this);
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
    if (ticket == ticket_ && primera == primera_) return;
    ticket_ = ticket;
    primera_ = primera;
    for (const ItemKds& i : ticket_.items)
        if (i.preparado) marcadas_.insert(i.id);
    render();
}

QString TabletActiveCard::demanda() const {
    if (!ctx_.c) return u"baja"_s;
    const auto& n = ctx_.c->get<NegocioProvider>().negocio();
    return n && !n->demandaActual.isEmpty() ? n->demandaActual : u"baja"_s;
}

bool TabletActiveCard::todasMarcadas() const {
    if (ticket_.items.isEmpty()) return false;
    for (const ItemKds& i : ticket_.items)
        if (!marcadas_.contains(i.id)) return false;
    return true;
}

QString TabletActiveCard::minutosTexto() const { return minutos_->text(); }
QString TabletActiveCard::subEtiqueta() const { return sub_->text(); }
QString TabletActiveCard::badgeTexto() const { return badge_->isVisibleTo(this) ? badge_->text() : QString(); }

void TabletActiveCard::render() {
    const QRgb tono = KdsTicketFormato::colorModalidad(ticket_.tipoEntrega);
    KdsEstilo::poner(cabecera_, u"#cabecera { background: %1; border-top-left-radius: 14px; border-top-right-radius: 14px; }"_s.arg(
        QColor(tono).name()));
    folio_->setText(u"#"_s + ticket_.folio);
    KdsEstilo::poner(folio_, AppPalette::hoja(u"color: @white; font-size: 24px; font-weight: 900;"_s));
    sub_->setText(u"\u25CF "_s + KdsTicketFormato::subEtiquetaTablet(ticket_));
    KdsEstilo::poner(sub_, AppPalette::hoja(u"color: @white; font-size: 12px; font-weight: 700;"_s));
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara) banner_->setText(u"\U0001F4C5 "_s + KdsTicketFormato::bannerAgendadoTablet(*ticket_.agendadoPara));

    QHash<QString, TabletItemRow*> previas;
    for (TabletItemRow* f : filas_) previas.insert(f->item().id, f);
    QList<TabletItemRow*> nuevas;
    for (const ItemKds& i : ticket_.items) {
        TabletItemRow* f = previas.take(i.id);
        if (!f) {
            f = new TabletItemRow(i, tono, ctx_.esMesero, this);
            const QString key = i.id;
            connect(f, &TabletItemRow::tocada, this, [this, key] { tocar(key); });
        }
        f->set(i, marcadas_.contains(i.id));
        nuevas.append(f);
    }
    for (TabletItemRow* f : previas) f->deleteLater();
    for (int i = 0; i < nuevas.size(); ++i) lineas_->insertWidget(i, nuevas[i]);
    filas_ = nuevas;

    boton_->setVisible(!ctx_.esMesero);
    boton_->setEnabled(!ocupado_);
    QString estilo;
    if (estacion_ == KdsStation::cocina) {
        boton_->setText(AppIcons::check() + u"  Listo para Empaque"_s);
        estilo = todasMarcadas() ? u"background: @emerald500; color: @white; border: none;"_s
                                 : u"background: @white; color: @emerald600; border: 2px solid @emerald500;"_s;
    } else if (KdsSeleccion::todoListo(ticket_)) {
        boton_->setText(u"Completar y Entregar"_s);
        estilo = u"background: @emerald500; color: @white; border: none;"_s;
    } else {
        boton_->setText(u"Forzar Completado (Faltan Items)"_s);
        estilo = u"background: @amber500; color: @white; border: none;"_s;
    }
    KdsEstilo::poner(boton_, AppPalette::hoja(u"QPushButton { "_s + estilo +
                                           u" border-radius: 10px; font-size: 14px; font-weight: 800; } "
                                           "QPushButton:disabled { background: @slate300; color: @white; border: none; }"_s));
    renderReloj();
}

void TabletActiveCard::renderReloj() {
    const QDateTime ahora = ctx_.reloj ? ctx_.reloj->ahora() : QDateTime::currentDateTime();
    const int min = KdsTicketFormato::minutos(ticket_.createdAt, ahora);
    const bool tarde = KdsTicketFormato::demorado(min, demanda());
    const bool empacar = estacion_ == KdsStation::empaque && KdsSeleccion::todoListo(ticket_);
    minutos_->setText(QString::number(min) + u" min"_s);
    KdsEstilo::poner(minutos_, AppPalette::hoja(u"background: @white/25; color: @white; border-radius: 10px; padding: 2px 8px; "
                                             "font-weight: 800;"_s));
    QString borde = u"1px solid @slate200"_s;
    QString badge;
    if (empacar) {
        borde = u"3px solid @emerald500"_s;
        badge = u"LISTO PARA EMPACAR"_s;
    } else if (tarde) {
        borde = u"3px solid @red500"_s;
        badge = u"Demorado"_s;
    } else if (primera_) {
        borde = u"3px solid "_s + QColor(KdsTicketFormato::colorModalidad(ticket_.tipoEntrega)).name();
    }
    KdsEstilo::poner(this, AppPalette::hoja(u"#TabletActiveCard { background: @white; border-radius: 16px; border: "_s + borde + u"; }"_s));
    badge_->setText(badge);
    badge_->setVisible(!badge.isEmpty());
    KdsEstilo::poner(badge_, AppPalette::hoja(empacar ? u"background: @emerald500; color: @white; border-radius: 6px; padding: 2px 6px; font-size: 10px; font-weight: 900;"_s
                                                   : u"background: @red500; color: @white; border-radius: 6px; padding: 2px 6px; font-size: 10px; font-weight: 900;"_s));
}

QCoro::Task<> TabletActiveCard::tocar(QString key) {
    if (ctx_.esMesero) co_return;
    QPointer<TabletActiveCard> self(this);
    Haptics::light();
    const bool antes = marcadas_.contains(key);
    if (antes) marcadas_.remove(key);
    else marcadas_.insert(key);
    render();
    try {
        co_await ctx_.ventas->marcarItemListo(key, ctx_.idNegocio, ticket_.id);
    } catch (const std::exception&) {
        // Undone quietly.
        if (!self) co_return;
        if (antes) marcadas_.insert(key);
        else marcadas_.remove(key);
        render();
    }
}

QCoro::Task<> TabletActiveCard::completar() {
    if (ocupado_ || !ctx_.c) co_return;
    QPointer<TabletActiveCard> self(this);
    ocupado_ = true;
    boton_->setEnabled(false);
    const TicketKds ticket = ticket_;
    const QPointer<QWidget> tarjeta(this);
    const KdsCompletar::Textos textos = KdsCompletar::tablet();
    if (estacion_ == KdsStation::empaque) co_await KdsCompletar::empaque(ctx_, ticket, tarjeta, textos);
    else co_await KdsCompletar::cocina(ctx_, ticket, tarjeta, textos);
    if (!self) co_return;
    ocupado_ = false;
    boton_->setEnabled(true);
}
