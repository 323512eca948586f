#include "presentation/screens/kds/widgets/tablet_item_row.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/kds/kds_ticket_formato.h"

using namespace Qt::StringLiterals;

TabletItemRow::TabletItemRow(ItemKds item, QRgb tono, bool soloLectura, QWidget* parent)
    : QFrame(parent), item_(std::move(item)), tono_(tono), soloLectura_(soloLectura) {
    setObjectName(u"TabletItemRow"_s);
    if (!soloLectura_) setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 6, 8, 6);
    fila->setSpacing(10);
    caja_ = new QLabel(this);
    caja_->setObjectName(u"check"_s);
    caja_->setFixedSize(22, 22);
    caja_->setAlignment(Qt::AlignCenter);
    fila->addWidget(caja_, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* arriba = new QHBoxLayout;
    titulo_ = new QLabel(this);
    titulo_->setWordWrap(true);
    extra_ = new QLabel(u"EXTRA"_s, this);
    extra_->setStyleSheet(AppPalette::hoja(
        u"background: @amber100; color: @amber800; font-size: 10px; font-weight: 800; border-radius: 4px; padding: 1px 5px;"_s));
    arriba->addWidget(titulo_, 1);
    arriba->addWidget(extra_, 0, Qt::AlignTop);
    opciones_ = new QLabel(this);
    opciones_->setWordWrap(true);
    nota_ = new QLabel(this);
    nota_->setWordWrap(true);
    nota_->setStyleSheet(AppPalette::hoja(u"color: @amber700; font-size: 12px; font-style: italic;"_s));
    col->addLayout(arriba);
    col->addWidget(opciones_);
    col->addWidget(nota_);
    fila->addLayout(col, 1);
    render();
}

QString TabletItemRow::titulo() const { return KdsTicketFormato::tituloLinea(item_); }

void TabletItemRow::set(const ItemKds& item, bool marcada) {
    item_ = item;
    marcada_ = marcada;
    render();
}

void TabletItemRow::render() {
    const QColor tono(tono_);
    setStyleSheet(marcada_ ? u"#TabletItemRow { background: %1; border-radius: 8px; }"_s.arg(
                                 AppTheme::withAlpha(tono_, 0.10).name(QColor::HexArgb))
                           : u"#TabletItemRow { background: transparent; }"_s);
    caja_->setText(marcada_ ? AppIcons::check() : QString());
    caja_->setStyleSheet(marcada_ ? u"background: %1; color: %2; border-radius: 5px; font-weight: bold;"_s.arg(tono.name(), QColor(AppPalette::kWhite).name())
                                  : AppPalette::hoja(u"border: 2px solid @slate300; border-radius: 5px;"_s));
    titulo_->setText(titulo());
    titulo_->setStyleSheet(AppPalette::hoja(marcada_ ? u"color: @slate400; font-size: 15px; font-weight: 700; text-decoration: line-through;"_s
                                                     : u"color: @ink; font-size: 15px; font-weight: 700;"_s));
    extra_->setVisible(item_.esAgregado && !marcada_);
    opciones_->setText(KdsTicketFormato::opciones(item_));
    opciones_->setVisible(!item_.opciones.isEmpty());
    opciones_->setStyleSheet(AppPalette::hoja(marcada_ ? u"color: @slate400; font-size: 12px; text-decoration: line-through;"_s
                                                       : u"color: @slate500; font-size: 12px;"_s));
    const bool conNota = item_.notas && !item_.notas->isEmpty();
    nota_->setText(conNota ? *item_.notas : QString());
    nota_->setVisible(conNota);
}

void TabletItemRow::mousePressEvent(QMouseEvent* event) {
    if (soloLectura_) return QFrame::mousePressEvent(event);
    event->accept();
}

void TabletItemRow::mouseReleaseEvent(QMouseEvent* event) {
    if (soloLectura_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QFrame::mouseReleaseEvent(event);
    emit tocada();
}
