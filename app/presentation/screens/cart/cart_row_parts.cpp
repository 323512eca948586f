/*
 * Makes the labels, icon buttons and pixmaps that rows are put together from, and tints two kinds
 * of surface widget. The functions keep no state and do not call one another. New widgets belong
 * to the parent passed in; placing them and connecting their clicks is left to the caller.
 */
#include "presentation/screens/cart/cart_row_parts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/modality_tile_mobile.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace CartRowParts {

// The widget's real type picks the branch, and any other type is left untouched. Only a
// UiSuperficie has its border width set here.
void tintar(QWidget* w, QRgb color, double fill, double border, int radius) {
    const QColor fondo = AppTheme::withAlpha(color, fill);
    const QColor borde = AppTheme::withAlpha(color, border);
    if (auto* s = qobject_cast<UiSuperficie*>(w)) {
        s->setColores(fondo, borde);
        s->setAnchoBorde(1.5);
        s->setRadio(radius);
    } else if (auto* b = qobject_cast<UiBotonSuperficie*>(w)) {
        b->setColores(fondo, borde);
        b->setRadio(radius);
    }
}

QLabel* linea(const QString& name, int px, int weight, QRgb color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    UiEstilo::fuente(l, px, weight);
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    // Lets a layout make the label narrower than its text.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Clicks pass through to the row beneath.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QPixmap iconoModalidad(OrderModality m, QRgb color, int size) {
    // Drawn at double density: size 20 gives 40 by 40 pixels, while the painter still works in 20
    // by 20 units.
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
    // The icon takes 40% of the button, but at least 12: size 40 gives 16, and size 24 gives 12
    // instead of 9.
    b->setIcon(AppIcons::icon(symbol, QColor(color), qMax(12, size * 4 / 10)));
    b->setIconSize(QSize(qMax(12, size * 4 / 10), qMax(12, size * 4 / 10)));
    b->setFixedSize(size, size);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(b, "round", true);
    return b;
}

QAbstractButton* icono(const QString& name, const QString& symbol, QRgb color, int size, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppIcons::icon(symbol, QColor(color), size));
    b->setIconSize(QSize(size, size));
    // Leaves 6 pixels around the icon on each side, so an 18 pixel icon gets a 30 pixel click
    // area.
    b->setFixedSize(size + 12, size + 12);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace CartRowParts
