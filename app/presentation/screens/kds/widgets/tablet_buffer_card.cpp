/*
 * Builds a faded card for a ticket its station has finished, with one button that sends it back.
 * setTicket stores a changed ticket and runs render, which recolours the header by modality and
 * rebuilds the lines from nothing, as they hold no state. The button starts regresar, which asks
 * the repository to return the order and reports a failure as a floating message. The card does
 * not remove itself after a success; it only enables its button again.
 */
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
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/widgets/kds_banner_agendado.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

TabletBufferCard::TabletBufferCard(TicketKds ticket, KdsStation estacion, VentasRepository* ventas, QWidget* parent)
    : QFrame(parent), ticket_(std::move(ticket)), estacion_(estacion), ventas_(ventas) {
    setObjectName(u"TabletBufferCard"_s);
    setFixedWidth(kAncho);
    // The fading is fixed for the card's whole life, so it is installed once here and render never
    // touches it. The widget owns the effect.
    auto* efecto = new QGraphicsOpacityEffect(this);
    efecto->setOpacity(0.45);
    setGraphicsEffect(efecto);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(1, 1, 1, 12);
    col->setSpacing(8);
    // Radius 15 is the card's 16 less the 1 px margin, so the header's corners follow the outline.
    cabecera_ = new UiSuperficie({}, {}, 15, this);
    cabecera_->setSoloArriba(true);
    cabecera_->setObjectName(u"cabecera"_s);
    auto* cab = new QHBoxLayout(cabecera_);
    cab->setContentsMargins(14, 10, 14, 10);
    auto* izq = new QVBoxLayout;
    folio_ = new QLabel(cabecera_);
    etiqueta_ = new QLabel(cabecera_);
    etiqueta_->setWordWrap(true);
    izq->addWidget(folio_);
    // The dot before the label, in the modality colour.
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    punto_ = new UiIcono(QString(), 7, cabecera_);
    fila->addWidget(punto_, 0, Qt::AlignVCenter);
    fila->addWidget(etiqueta_, 1);
    izq->addLayout(fila);
    cab->addLayout(izq, 1);
    auto* listo = new UiPildora(u"Listo"_s, QColor::fromRgba(AppPalette::kEmerald700), cabecera_);
    listo->setIcono(AppGlyphs::check());
    listo->setTamanoTexto(AppTokens::kTextLabel);
    listo->setOpacidadFondo(0.14);
    cab->addWidget(listo, 0, Qt::AlignTop);
    col->addWidget(cabecera_);
    banner_ = new KdsBannerAgendado(this);
    col->addWidget(banner_);
    lineas_ = new QVBoxLayout;
    lineas_->setContentsMargins(14, 0, 14, 0);
    col->addLayout(lineas_);
    col->addStretch(1);
    // The text is chosen once, as the station does not change after construction.
    devolver_ = new UiBoton(estacion_ == KdsStation::empaque ? u"Devolver a Empaque"_s : u"Devolver a Cocina"_s,
                            UiEstilo::Variante::secondary, this);
    devolver_->setObjectName(u"devolver"_s);
    devolver_->setFixedHeight(44);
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

// The frame is the same for each ticket, so it is built on the spot and no member is kept for it.
// The modality colour appears only in the header.
void TabletBufferCard::paintEvent(QPaintEvent*) {
    KdsEstilo::Marco m;
    m.borde = QColor::fromRgba(AppPalette::kSlate200);
    m.radio = 16;
    KdsEstilo::pintar(this, m);
}

QString TabletBufferCard::etiqueta() const { return KdsTicketFormato::etiquetaBuffer(ticket_); }

void TabletBufferCard::render() {
    const QRgb tono = KdsTicketFormato::colorModalidad(ticket_.tipoEntrega);
    cabecera_->setColores(AppTheme::withAlpha(tono, 0.12));
    folio_->setText(u"#"_s + ticket_.folio);
    KdsEstilo::texto(folio_, QColor(tono), 22, 900);
    punto_->setDisco(QColor(tono), 7);
    etiqueta_->setText(etiqueta());
    KdsEstilo::texto(etiqueta_, QColor(tono), AppTokens::kTextCaption + 1, 700);
    banner_->setVisible(ticket_.agendadoPara.has_value());
    if (ticket_.agendadoPara) banner_->setTexto(KdsTicketFormato::bannerAgendadoTablet(*ticket_.agendadoPara));
    // takeAt hands over the layout item without deleting it or its widget, so both are deleted
    // here, the widget first while the item can still name it. The loop ends when the empty layout
    // returns null. Immediate deletion suits these lines: they are plain icons and labels with no
    // handlers connected.
    while (QLayoutItem* it = lineas_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    const QColor gris = QColor::fromRgba(AppPalette::kSlate500);
    for (const ItemKds& i : ticket_.items) {
        // A check, the line's title and, under it, its options.
        auto* linea = new QWidget(this);
        auto* fila = new QHBoxLayout(linea);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(AppTokens::kSpaceS);
        auto* marca = new UiIcono(AppGlyphs::check(), 14, linea);
        marca->setColor(gris);
        QString texto = KdsTicketFormato::tituloLinea(i);
        // Options go on a second line of the same label, so title and options wrap together.
        // Without options no line break is added and the label gets no blank line.
        if (!i.opciones.isEmpty()) texto += u"\n"_s + KdsTicketFormato::opciones(i);
        auto* l = new QLabel(texto, linea);
        l->setWordWrap(true);
        KdsEstilo::texto(l, gris, AppTokens::kTextBody, 400);
        fila->addWidget(marca, 0, Qt::AlignTop);
        fila->addWidget(l, 1);
        lineas_->addWidget(linea);
    }
}

// The disabled button is what prevents a second request. render leaves its enabled state alone, so
// a ticket update during the wait cannot open it again.
QCoro::Task<> TabletBufferCard::regresar() {
    QPointer<TabletBufferCard> self(this);
    Haptics::light();
    devolver_->setEnabled(false);
    try {
        // Held in the coroutine's frame, so the id stays valid through the wait even if ticket_ is
        // replaced or the card is deleted.
        const QString idVenta = ticket_.id;
        co_await ventas_->regresarPedidoAKds(idVenta);
    } catch (const std::exception& e) {
        // The message is shown only while the card still exists; if it went away during the wait,
        // the error is dropped.
        if (self) FloatingMessages::error(u"Error: "_s + errorText(e));
    }
    // Reached after success and after a caught error alike, so a failed return can be tried again.
    // The check comes first because the wait may have outlived the card.
    if (self) devolver_->setEnabled(true);
}
