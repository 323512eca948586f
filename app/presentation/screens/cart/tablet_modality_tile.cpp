#include "presentation/screens/cart/tablet_modality_tile.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"
#include "presentation/screens/cart/modality_tile_mobile.h"

namespace {

QColor mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

TabletModalityTile::TabletModalityTile(OrderModality modality, QRgb color, QString label, QWidget* parent)
    : QAbstractButton(parent), modality_(modality), color_(color), label_(std::move(label)) {
    setObjectName(QStringLiteral("tabletModalityTile_") + OrderModalities::name(modality));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(label_);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(180);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
}

void TabletModalityTile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    anim_->stop();
    if (!isVisible()) {
        t_ = selected ? 1 : 0;
        update();
        return;
    }
    anim_->setStartValue(t_);
    anim_->setEndValue(selected ? 1.0 : 0.0);
    anim_->start();
}

void TabletModalityTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (!enabled) p.setOpacity(0.45);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor grey(AppTheme::kMuted);
    QColor fill, border, ink;
    if (!enabled) {
        fill = AppTheme::withAlpha(AppTheme::kMuted, 0.08);
        border = AppTheme::withAlpha(AppTheme::kMuted, 0.25);
        ink = grey;
    } else {
        fill = mezcla(QColor(Qt::white), AppTheme::withAlpha(color_, 0.10), t_);
        border = mezcla(QColor::fromRgba(AppTheme::kHairline), AppTheme::withAlpha(color_, 0.55), t_);
        ink = mezcla(grey, QColor(color_), t_);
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
    const double top = box.center().y() - (iconSide + 4 + textH) / 2;
    const QRectF iconBox(box.center().x() - 16, top + iconSide / 2 - 16, 32, 32);
    p.save();
    p.translate(iconBox.center());
    p.scale(iconSide / 24.0, iconSide / 24.0);
    p.translate(-iconBox.center());
    ModalityTileMobile::paintIcon(p, modality_, iconBox, ink);
    p.restore();
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(box.left() + 2, top + iconSide + 4, box.width() - 4, textH), Qt::AlignCenter, label_);
}
