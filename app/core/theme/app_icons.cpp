#include "core/theme/app_icons.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

QPixmap AppIcons::pixmap(const QString& symbol, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(8, size * 4 / 5));
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, symbol);
    return pm;
}

QIcon AppIcons::icon(const QString& symbol, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(symbol, color, size, 1.0));
    icon.addPixmap(pixmap(symbol, color, size, 2.0));
    return icon;
}
