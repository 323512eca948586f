#pragma once
// The brand's glow shadow and the two faint shadows of raised squares.

#include <QtCore/QPointF>
#include <QtGui/QColor>

class QGraphicsDropShadowEffect;
class QWidget;

struct ShadowSpec {
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

class BrandShadows {
public:
    // Primary blue at `opacity` (0..1), 8 px down, blur 22.
    static ShadowSpec glowPrimary(double opacity);
    // Puts a shadow on a widget (one effect per widget).
    static QGraphicsDropShadowEffect* apply(QWidget* widget, const ShadowSpec& shadow);
};
