/*
 * Replaces the whole painting of a push button with a filled disc and a centred glyph. The setters
 * only store state and schedule a repaint; paintEvent reads that state, the button's pressed and
 * enabled flags and the current theme afresh each time.
 */
#include "presentation/widgets/ui/ui_boton_redondo.h"

#include <QtGui/QPainter>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

UiBotonRedondo::UiBotonRedondo(const QString& simbolo, const QString& nombre, int lado, QWidget* parent)
    : QPushButton(parent), simbolo_(simbolo), lado_(lado) {
    // Drawn by hand: the style sheet's button look does not reach it.
    setFixedSize(lado, lado);
    setCursor(Qt::PointingHandCursor);
    setToolTip(nombre);
    setAccessibleName(nombre);
    UiEstilo::elevar(this, 2);
}

void UiBotonRedondo::setSimbolo(const QString& simbolo) {
    simbolo_ = simbolo;
    update();
}

void UiBotonRedondo::setDestacado(bool destacado) {
    destacado_ = destacado;
    update();
}

void UiBotonRedondo::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = destacado_ ? t.primary : t.surface;
    if (isDown()) fondo = fondo.darker(110);
    QColor tinta = destacado_ ? QColor(Qt::white) : t.text;
    if (!isEnabled()) {
        fondo.setAlphaF(0.7);
        tinta.setAlphaF(0.45);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    // Half a pixel in on each side, so the smoothed edge is not cut off by the widget's bounds.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Half the side less 2, in whole pixels: 44 * 11 / 22 - 2 gives a 20 px glyph.
    const int icono = lado_ * 11 / 22 - 2;
    p.drawPixmap((width() - icono) / 2, (height() - icono) / 2, AppIcons::pixmap(simbolo_, tinta, icono, devicePixelRatioF()));
}
