#include "presentation/screens/kds/widgets/tablet_buffer_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

TabletBufferCard::TabletBufferCard(TicketKds ticket, KdsStation estacion, VentasRepository* ventas, QWidget* parent)
    : QFrame(parent), ticket_(std::move(ticket)), estacion_(estacion), ventas_(ventas) {
    setObjectName(u"TabletBufferCard"_s);
    setFixedWidth(kAncho);
    auto* efecto = new QGraphicsOpacityEffect(this);
    efecto->setOpacity(0.45);
    setGraphicsEffect(efecto);
    setStyleSheet(AppPalette::hoja(u"#TabletBufferCard { background: @white; border-radius: 16px; border: 1px solid @slate200; }"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 12);
    col->setSpacing(8);
    cabecera_ = new QFrame(this);
    cabecera_->setObjectName(u"cabecera"_s);
    auto* cab = new QHBoxLayout(cabecera_);
    cab->setContentsMargins(14, 10, 14, 10);
    auto* izq = new QVBoxLayout;
    folio_ = new QLabel(cabecera_);
    etiqueta_ = new QLabel(cabecera_);
    etiqueta_->setWordWrap(true);
    izq->addWidget(folio_);
    izq->addWidget(etiqueta_);
    cab->addLayout(izq, 1);
    auto* listo = new QLabel(AppIcons::check() + u" Listo"_s, cabecera_);
    listo->setStyleSheet(AppPalette::hoja(u"background: @emerald100; color: @emerald700; border-radius: 8px; padding: 2px 8px; font-weight: 800;"_s));
    cab->addWidget(listo, 0, Qt::AlignTop);
    col->addWidget(cabecera_);
    banner_ = new QLabel(this);
    banner_->setStyleSheet(AppPalette::hoja(u"background: @amber500; color: @white; font-size: 12px; font-weight: 800; padding: 6px 10px;"_s));
    col->addWidget(banner_);
    lineas_ = new QVBoxLayout;
    lineas_->setContentsMargins(14, 0, 14, 0);
    col->addLayout(lineas_);
    col->addStretch(1);
    devolver_ = new QPushButton(estacion_ == KdsStation::empaque ? u"Devolver a Empaque"_s : u"Devolver a Cocina"_s, this);
    devolver_->setObjectName(u"devolver"_s);
    devolver_->setFixedHeight(44);
    devolver_->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @white; color: @slate700; border: 2px solid @slate300; "
                                              "border-radius: 10px; font-weight: 800; } QPushButton:disabled { color: @slate400; }"_s));
    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(12, 0, 12, 0);
    pie->addWidget(devolver_);
    col->addLayout(pie);
    connect(devolver_, &QPushButton::clicked, this, [this] { regresar(); });
    render();
}

void TabletBufferCard::setTicket(const TicketKds& ticket) {
    if (ticket == ticket_) return;
    ticket_ = ticket;
    render();
}

QString TabletBufferCard::etiqueta() const { return KdsTicketFormato::etiquetaBuffer(ticket_); }

void TabletBufferCard::render() {
    const QRgb tono = KdsTicketFormato::colorModalidad(ticket_.tipoEntrega);
    cabecera_->setStyleSheet(u"#cabecera { background: %1; border-top-left-radius: 14px; border-top-right-radius: 14px; }"_s.arg(
        AppTheme::withAlpha(tono, 0.12).name(QColor::HexArgb)));
    folio_->setText(u"#"_s + ticket_.folio);
    folio_->setStyleSheet(u"color: %1; font-size: 22px; font-weight: 900;"_s.arg(QColor(tono).name()));
    etiqueta_->setText(u"\u25CF "_s + etiqueta());
    etiqueta_->setStyleSheet(u"color: %1; font-size: 12px; font-weight: 700;"_s.arg(QColor(tono).name()));
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara) banner_->setText(u"\U0001F4C5 "_s + KdsTicketFormato::bannerAgendadoTablet(*ticket_.agendadoPara));
    while (QLayoutItem* it = lineas_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const ItemKds& i : ticket_.items) {
        QString texto = AppIcons::check() + u"  "_s + KdsTicketFormato::tituloLinea(i);
        if (!i.opciones.isEmpty()) texto += u"\n      "_s + KdsTicketFormato::opciones(i);
        auto* l = new QLabel(texto, this);
        l->setStyleSheet(AppPalette::hoja(u"color: @slate500; font-size: 14px;"_s));
        lineas_->addWidget(l);
    }
}

QCoro::Task<> TabletBufferCard::regresar() {
    QPointer<TabletBufferCard> self(this);
    Haptics::light();
    devolver_->setEnabled(false);
    try {
        const QString idVenta = ticket_.id;
        co_await ventas_->regresarPedidoAKds(idVenta);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error: "_s + errorText(e));
    }
    if (self) devolver_->setEnabled(true);
}
