#include "presentation/screens/kds/widgets/kds_item_row.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

KdsItemRow::KdsItemRow(ItemKds item, QString idVenta, QString idNegocio, VentasRepository* ventas, bool soloLectura,
                       QWidget* parent)
    : QFrame(parent), item_(std::move(item)), idVenta_(std::move(idVenta)), idNegocio_(std::move(idNegocio)),
      ventas_(ventas), soloLectura_(soloLectura) {
    setObjectName(u"KdsItemRow"_s);
    if (!soloLectura_) setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 6, 0, 6);
    fila->setSpacing(10);
    if (!soloLectura_) {
        check_ = new QLabel(this);
        check_->setObjectName(u"check"_s);
        check_->setFixedSize(24, 24);
        check_->setAlignment(Qt::AlignCenter);
        fila->addWidget(check_, 0, Qt::AlignTop);
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(6);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setWordWrap(true);
    extra_ = new QLabel(u"EXTRA"_s, this);
    KdsEstilo::poner(extra_, AppPalette::hoja(
        u"background: @amber100; color: @amber800; font-size: 10px; font-weight: 800; border-radius: 4px; padding: 1px 5px;"_s));
    arriba->addWidget(titulo_, 1);
    arriba->addWidget(extra_, 0, Qt::AlignTop);
    opciones_ = new QLabel(this);
    opciones_->setObjectName(u"opciones"_s);
    opciones_->setWordWrap(true);
    KdsEstilo::poner(opciones_, AppPalette::hoja(u"color: @slate500; font-size: 12px;"_s));
    nota_ = new QLabel(this);
    nota_->setObjectName(u"nota"_s);
    nota_->setWordWrap(true);
    KdsEstilo::poner(nota_, AppPalette::hoja(u"color: @amber700; font-size: 12px; font-style: italic;"_s));
    col->addLayout(arriba);
    col->addWidget(opciones_);
    col->addWidget(nota_);
    fila->addLayout(col, 1);
    render();
}

void KdsItemRow::setItem(const ItemKds& item) {
    if (item == item_) return;
    item_ = item;
    render();
}

QString KdsItemRow::titulo() const { return KdsTicketFormato::tituloLinea(item_); }

void KdsItemRow::render() {
    const bool listo = item_.preparado;
    if (check_) {
        check_->setText(listo ? AppIcons::check() : QString());
        KdsEstilo::poner(check_, AppPalette::hoja(
            listo ? u"background: @emerald500; color: @white; border-radius: 12px; font-weight: bold;"_s
                  : u"background: transparent; border: 2px solid @slate300; border-radius: 12px;"_s));
    }
    titulo_->setText(titulo());
    KdsEstilo::poner(titulo_, AppPalette::hoja(listo ? u"color: @slate400; font-size: 15px; font-weight: 700; text-decoration: line-through;"_s
                                                  : u"color: @ink; font-size: 15px; font-weight: 700;"_s));
    extra_->setVisible(item_.esAgregado && !listo);
    opciones_->setText(KdsTicketFormato::opciones(item_));
    opciones_->setVisible(!item_.opciones.isEmpty());
    const bool conNota = item_.notas && !item_.notas->isEmpty();
    nota_->setText(conNota ? u"\u270E "_s + *item_.notas : QString());
    nota_->setVisible(conNota);
}

void KdsItemRow::mousePressEvent(QMouseEvent* event) {
    // Taken here so that the pager under it does not start a drag.
    if (soloLectura_) return QFrame::mousePressEvent(event);
    event->accept();
}

void KdsItemRow::mouseReleaseEvent(QMouseEvent* event) {
    if (soloLectura_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QFrame::mouseReleaseEvent(event);
    toggleItem();
}

QCoro::Task<> KdsItemRow::toggleItem() {
    QPointer<KdsItemRow> self(this);
    Haptics::selection();
    try {
        const QString idDetalle = item_.id;
        co_await ventas_->marcarItemListo(idDetalle, idNegocio_, idVenta_);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al actualizar item: "_s + errorText(e));
    }
}
