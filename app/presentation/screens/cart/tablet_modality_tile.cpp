/*
 * Paints one modality tile by hand: a rounded box, then the icon and the label stacked around its
 * centre. While enabled, fill, border and ink are blended by the same t(), so they change
 * together; a disabled tile takes fixed greys instead.
 */
#include "presentation/screens/cart/tablet_modality_tile.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"

TabletModalityTile::TabletModalityTile(OrderModality modality, QRgb color, QString label, QWidget* parent)
    : ModalityTile(modality, color, QStringLiteral("tabletModalityTile_") + OrderModalities::name(modality), label,
                   parent),
      label_(std::move(label)) {}

void TabletModalityTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (!enabled) p.setOpacity(0.45);
    // Half of the border's width falls outside the path; the inset keeps it within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor grey(AppTheme::kMuted);
    QColor fill, border, ink;
    if (!enabled) {
        fill = AppTheme::withAlpha(AppTheme::kMuted, 0.08);
        border = AppTheme::withAlpha(AppTheme::kMuted, 0.25);
        ink = grey;
    } else {
        fill = mezcla(QColor(Qt::white), AppTheme::withAlpha(color(), 0.10), t());
        border = mezcla(QColor::fromRgba(AppTheme::kHairline), AppTheme::withAlpha(color(), 0.55), t());
        ink = mezcla(grey, QColor(color()), t());
    }
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1.0));
    p.drawPath(path);
    // The icon (19) above the label (11), centred.
    const double iconSide = 19;
    const QFont font = AppTheme::current().font(11, QFont::DemiBold);
    const double textH = QFontMetrics(font).height();
    // With the centre at 40 and a text height of 14, the stack is 37 high: top is 21.5, the icon's
    // centre 31 and the label starts at 44.5.
    const double top = box.center().y() - (iconSide + 4 + textH) / 2;
    const QRectF iconBox(box.center().x() - 16, top + iconSide / 2 - 16, 32, 32);
    p.save();
    p.translate(iconBox.center());
    // Scaling happens around the icon's centre, hence the two translations; without them the icon
    // would slide towards the widget's origin. A 24-unit drawing comes out 19 wide.
    p.scale(iconSide / 24.0, iconSide / 24.0);
    p.translate(-iconBox.center());
    paintIcon(p, modality(), iconBox, ink);
    p.restore();
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(box.left() + 2, top + iconSide + 4, box.width() - 4, textH), Qt::AlignCenter, label_);
}
