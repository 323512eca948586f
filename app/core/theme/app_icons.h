#pragma once
// Icons drawn from the font's symbols, so every entry has the same icon
// wherever it is shown and no image files are needed.

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtCore/QString>

class AppIcons {
public:
    // Symbols used across the screens.
    static QString menu() { return QStringLiteral("\u2630"); }
    static QString back() { return QStringLiteral("\u2190"); }
    static QString forward() { return QStringLiteral("\u2192"); }
    static QString check() { return QStringLiteral("\u2713"); }
    static QString close() { return QStringLiteral("\u2715"); }
    static QString warning() { return QStringLiteral("\u26A0"); }
    static QString info() { return QStringLiteral("\u2139"); }
    static QString refresh() { return QStringLiteral("\u21BB"); }
    static QString download() { return QStringLiteral("\u2B07"); }
    static QString edit() { return QStringLiteral("\u270E"); }
    static QString user() { return QStringLiteral("\u263A"); }

    // The symbol as a pixmap of `size` logical pixels in `color`.
    static QPixmap pixmap(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& symbol, const QColor& color, int size = 22);
};
