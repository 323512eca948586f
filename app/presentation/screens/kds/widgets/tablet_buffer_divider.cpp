/*
 * Paints a narrow vertical strip by hand: a glyph at the top, then a caption turned on its side
 * between two line segments. setConteo() stores the number and asks for a repaint, and
 * paintEvent() measures the caption afresh.
 */
#include "presentation/screens/kds/widgets/tablet_buffer_divider.h"

#include <QtGui/QPainter>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"

TabletBufferDivider::TabletBufferDivider(QWidget* parent) : QWidget(parent) { setFixedWidth(44); }

void TabletBufferDivider::setConteo(int n) {
    n_ = n;
    update();
}

void TabletBufferDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gris(AppPalette::kSlate400);
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(AppPalette::kEmerald500));
    p.drawText(QRect(0, 8, width(), 24), Qt::AlignCenter, AppIcons::check());
    f.setPixelSize(12);
    p.setFont(f);
    const int ancho = QFontMetrics(f).horizontalAdvance(texto());
    const int centroY = height() / 2;
    p.setPen(QPen(gris, 1));
    const int x = width() / 2;
    // The caption's width becomes its vertical extent once rotated. At height 400 and width 160
    // the lines stop at 110 and resume at 290.
    p.drawLine(x, 40, x, centroY - ancho / 2 - 10);
    p.drawLine(x, centroY + ancho / 2 + 10, x, height() - 8);
    p.save();
    p.translate(x, centroY);
    p.rotate(-90);
    p.setPen(gris);
    p.drawText(QRect(-ancho / 2 - 4, -10, ancho + 8, 20), Qt::AlignCenter, texto());
    p.restore();
}
