/*
 * Draws a button as a coloured disc. paintEvent never calls the base class, so no button face
 * shows, and setElegida only stores the flag and asks for the repaint that adds the ring and mark.
 */
#include "presentation/widgets/ui/ui_muestra_color.h"

#include <QtGui/QPainter>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

UiMuestraColor::UiMuestraColor(const QColor& color, int lado, QWidget* parent) : QPushButton(parent), color_(color), lado_(lado) {
    setFixedSize(lado, lado);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(color.name(QColor::HexRgb).toUpper());
}

void UiMuestraColor::setElegida(bool elegida) {
    elegida_ = elegida;
    update();
}

void UiMuestraColor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half the 3 px ring, because a stroke is centred on its outline: a side of 36
    // leaves a 33 px disc whose ring just fits.
    const QRectF caja = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setBrush(color_);
    p.setPen(elegida_ ? QPen(Qt::white, 3) : Qt::NoPen);
    p.drawEllipse(caja);
    if (!elegida_) return;
    const int glifo = lado_ / 2;
    const QPixmap marca = AppIcons::pixmap(AppGlyphs::check(), Qt::white, glifo, devicePixelRatioF());
    p.drawPixmap((width() - glifo) / 2, (height() - glifo) / 2, marca);
}
