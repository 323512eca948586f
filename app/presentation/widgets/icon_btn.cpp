/*
 * Draws a square icon button entirely by hand and carries an optional badge as a child widget. The
 * badge is placed when it is set and again on each resize, while the button's face, shadows and
 * symbol are redrawn in paintEvent() from the stored symbol and colour.
 */
#include "presentation/widgets/icon_btn.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

IconBtn::IconBtn(const QString& symbol, const QString& tooltip, int size, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), size_(size) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty()) setToolTip(tooltip);
    // Without a tooltip the symbol's own text is the accessible name, as the button shows no text.
    setAccessibleName(tooltip.isEmpty() ? symbol : tooltip);
}

void IconBtn::setBadge(QWidget* badge) {
    // Passing the current badge again keeps it, and passing null removes it. A replaced badge is
    // deleted later, from the event loop.
    if (badge_ && badge_ != badge) badge_->deleteLater();
    badge_ = badge;
    if (!badge_) return;
    badge_->setParent(this);
    // Clicks on the badge fall through to the button.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->show();
    placeBadge();
}

void IconBtn::placeBadge() {
    if (!badge_) return;
    // The position depends on the badge's width, so it takes its natural size first.
    badge_->adjustSize();
    // Kept inside the button so it follows every move of it.
    badge_->move(qMax(0, width() - 4 - badge_->width() + badge_->width() / 3), 0);
    badge_->raise();
}

void IconBtn::resizeEvent(QResizeEvent*) { placeBadge(); }

void IconBtn::setSymbolColor(const QColor& color) {
    color_ = color;
    update();
}

void IconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The larger gap at the bottom leaves room for the shadows: in a button of 44 the face ends at
    // 41 and the lower shadow at 43.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
    QPainterPath path;
    path.addRoundedRect(box, AppTheme::kRadiusIcon, AppTheme::kRadiusIcon);
    // Two faint shadows, drawn by hand so the badge keeps its own painting.
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 10));
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 14));
    p.fillPath(path, isDown() ? QColor(AppPalette::kSlate100) : QColor(Qt::white));
    p.setPen(QPen(QColor::fromRgba(AppTheme::kHairline), 1));
    p.drawPath(path);
    // An invalid colour, the initial state, selects the theme's ink. The offsets of 11 below are
    // half the icon's 22.
    const QPixmap icon = AppIcons::pixmap(symbol_, color_.isValid() ? color_ : QColor::fromRgba(AppTheme::kInk), 22, devicePixelRatioF());
    p.drawPixmap(QPointF(box.center().x() - 11, box.center().y() - 11), icon);
}
