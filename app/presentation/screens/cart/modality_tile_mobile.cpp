#include "presentation/screens/cart/modality_tile_mobile.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"

ModalityTileMobile::ModalityTileMobile(OrderModality modality, QRgb color, QString title, QString subtitle,
                                       QWidget* parent)
    : ModalityTile(modality, color, QStringLiteral("modalityTile_") + OrderModalities::name(modality), title, parent),
      title_(std::move(title)), subtitle_(std::move(subtitle)) {}

QColor ModalityTileMobile::restingFill() const {
    if (!isEnabled()) return AppTheme::withAlpha(AppTheme::kMuted, 0.08);
    return selected() ? AppTheme::withAlpha(color(), 0.08) : QColor(Qt::white);
}

void ModalityTileMobile::changeEvent(QEvent* event) {
    ModalityTile::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ModalityTileMobile::paintEvent(QPaintEvent*) {
    const AppTheme& th = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (!enabled) p.setOpacity(0.45);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor grey(AppTheme::kMuted);
    QColor fill, border, ink, square;
    if (!enabled) {
        fill = AppTheme::withAlpha(AppTheme::kMuted, 0.08);
        border = AppTheme::withAlpha(AppTheme::kMuted, 0.25);
        ink = grey;
        square = AppTheme::withAlpha(AppTheme::kMuted, 0.12);
    } else {
        fill = mezcla(QColor(Qt::white), AppTheme::withAlpha(color(), 0.08), t());
        border = mezcla(QColor::fromRgba(AppTheme::kHairline), AppTheme::withAlpha(color(), 0.55), t());
        ink = mezcla(grey, QColor(color()), t());
        square = mezcla(AppTheme::withAlpha(AppTheme::kMuted, 0.10), AppTheme::withAlpha(color(), 0.18), t());
    }
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    p.fillPath(path, fill);
    p.setPen(QPen(border, t() > 0.5 && enabled ? 1.5 : 1.0));
    p.drawPath(path);

    const QRectF iconBox(box.left() + 10, box.top() + 10, 32, 32);
    QPainterPath sq;
    sq.addRoundedRect(iconBox, 9, 9);
    p.fillPath(sq, square);
    paintIcon(p, modality(), iconBox, ink);
    if (selected() && enabled) {
        const QPointF c(box.right() - 18, box.top() + 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(color()));
        p.drawEllipse(c, 9.0, 9.0);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(c + QPointF(-4, 0), c + QPointF(-1, 3));
        p.drawLine(c + QPointF(-1, 3), c + QPointF(4, -3));
    }
    const QRectF texts(box.left() + 10, iconBox.bottom() + 8, box.width() - 20, box.bottom() - iconBox.bottom() - 14);
    p.setPen(enabled ? QColor(AppTheme::kInk) : grey);
    p.setFont(th.font(13, QFont::Bold));
    const QFontMetrics tm(p.font());
    p.drawText(QRectF(texts.left(), texts.top(), texts.width(), tm.height()), Qt::AlignLeft | Qt::AlignTop,
               tm.elidedText(title_, Qt::ElideRight, int(texts.width())));
    p.setPen(grey);
    p.setFont(th.font(11));
    p.drawText(QRectF(texts.left(), texts.top() + tm.height() + 2, texts.width(), texts.height() - tm.height() - 2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle_);
}
