#include "presentation/screens/cart/cart_row_parts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/modality_tile_mobile.h"

namespace CartRowParts {

void tintar(QWidget* w, QRgb color, double fill, double border, int radius) {
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1.5px solid %3; border-radius: %4px; }")
                         .arg(w->objectName(), AppTheme::css(AppTheme::withAlpha(color, fill)),
                              AppTheme::css(AppTheme::withAlpha(color, border)))
                         .arg(radius));
}

QLabel* linea(const QString& name, int px, int weight, QRgb color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(AppTheme::current().font(px, weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(AppTheme::css(QColor(color))));
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QPixmap iconoModalidad(OrderModality m, QRgb color, int size) {
    QPixmap px(size * 2, size * 2);
    px.setDevicePixelRatio(2);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    ModalityTileMobile::paintIcon(p, m, QRectF(0, 0, size, size), QColor(color));
    return px;
}

QAbstractButton* botonRedondo(const QString& name, const QString& symbol, QRgb color, int size, const QString& tooltip,
                              QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setIcon(AppIcons::icon(symbol, QColor(color), qMax(12, size * 4 / 10)));
    b->setIconSize(QSize(qMax(12, size * 4 / 10), qMax(12, size * 4 / 10)));
    b->setFixedSize(size, size);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: %2px; }")
                         .arg(AppTheme::css(AppTheme::withAlpha(color, 0.25)))
                         .arg(size / 2));
    return b;
}

QAbstractButton* icono(const QString& name, const QString& symbol, QRgb color, int size, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppIcons::icon(symbol, QColor(color), size));
    b->setIconSize(QSize(size, size));
    b->setFixedSize(size + 12, size + 12);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    return b;
}

}  // namespace CartRowParts
