/*
 * Draws a text symbol centred on a transparent square and packs the result as an icon, with one
 * pixmap for each of two screen densities.
 */
#include "core/theme/app_icons.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

#include "core/theme/app_glyphs.h"

QPixmap AppIcons::pixmap(const QString& symbol, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    // Set before painting, so the painter works in logical units: size 22 at 2.0 has 44 pixels a
    // side but draws into a 22 by 22 rectangle.
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    // Every icon is a glyph of the icon font; the older symbols map onto theirs.
    const QString glifo = AppGlyphs::forSymbol(symbol);
    if (AppGlyphs::isGlyph(glifo) && !AppGlyphs::family().isEmpty()) {
        p.setFont(AppGlyphs::font(size * 5 / 6));
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Size 22 gives 17.
        f.setPixelSize(qMax(8, size * 4 / 5));
        p.setFont(f);
    }
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glifo);
    return pm;
}

QIcon AppIcons::icon(const QString& symbol, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(symbol, color, size, 1.0));
    icon.addPixmap(pixmap(symbol, color, size, 2.0));
    return icon;
}
