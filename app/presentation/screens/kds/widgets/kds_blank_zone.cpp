#include "presentation/screens/kds/widgets/kds_blank_zone.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

KdsBlankZone::KdsBlankZone(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal) {
    setObjectName(u"KdsBlankZone"_s);
    auto* col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    col->setSpacing(10);
    auto* circulo = new QLabel(AppIcons::check(), this);
    circulo->setAlignment(Qt::AlignCenter);
    circulo->setFixedSize(84, 84);
    circulo->setStyleSheet(AppPalette::hoja(
        u"background: @slate100; border-radius: 42px; color: @emerald500; font-size: 40px; font-weight: bold;"_s));
    auto* titulo = new QLabel(u"¡Estación al día!"_s, this);
    titulo->setStyleSheet(AppPalette::hoja(u"color: @ink; font-size: 20px; font-weight: 800;"_s));
    auto* linea = new QLabel(u"No hay pedidos pendientes en esta estación."_s, this);
    linea->setStyleSheet(AppPalette::hoja(u"color: @slate500; font-size: 14px;"_s));
    linea->setWordWrap(true);
    linea->setAlignment(Qt::AlignCenter);
    pista_ = new QWidget(this);
    pista_->setObjectName(u"pistaHistorial"_s);
    pista_->setStyleSheet(AppPalette::hoja(u"#pistaHistorial { background: @slate200; border-radius: 14px; }"_s));
    auto* fila = new QHBoxLayout(pista_);
    fila->setContentsMargins(12, 6, 12, 6);
    auto* flecha = new QLabel(horizontal ? AppIcons::back() : u"\u2193"_s, pista_);
    auto* texto = new QLabel(horizontal ? u"Desliza a la izquierda para ver el historial"_s
                                        : u"Desliza hacia abajo para ver el historial"_s,
                             pista_);
    for (QLabel* l : {flecha, texto}) l->setStyleSheet(AppPalette::hoja(u"color: @slate600; font-size: 12px;"_s));
    fila->addWidget(flecha);
    fila->addWidget(texto);
    col->addWidget(circulo, 0, Qt::AlignHCenter);
    col->addWidget(titulo, 0, Qt::AlignHCenter);
    col->addWidget(linea, 0, Qt::AlignHCenter);
    col->addSpacing(6);
    col->addWidget(pista_, 0, Qt::AlignHCenter);
    pista_->hide();
}

void KdsBlankZone::setConHistorial(bool conHistorial) { pista_->setVisible(conHistorial); }

void KdsBlankZone::wheelEvent(QWheelEvent* event) {
    if ((horizontal_ ? event->angleDelta().x() : event->angleDelta().y()) > 0) emit tirado();
}

void KdsBlankZone::mousePressEvent(QMouseEvent* event) {
    if (horizontal_) return QWidget::mousePressEvent(event);  // the board's pager takes horizontal drags
    presionado_ = true;
    inicio_ = event->position().toPoint();
}

void KdsBlankZone::mouseMoveEvent(QMouseEvent* event) {
    if (!presionado_) return;
    if (event->position().toPoint().y() - inicio_.y() > 40) {
        presionado_ = false;
        emit tirado();
    }
}
