/*
 * Draws a count as a small pill that sizes itself to its text. The constructor and setCount both
 * end in refresh, which updates visibility, size and painting together, so none of them lags
 * behind the count.
 */
#include "presentation/widgets/notification_badge.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

NotificationBadge::NotificationBadge(int count, bool visible, QColor color, QWidget* parent)
    : QWidget(parent), count_(count), wanted_(visible), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    // The font must be in place before refresh, because sizeHint measures the text with it.
    setFont(f);
    refresh();
}

QString NotificationBadge::texto(int count) {
    if (count < 1) return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void NotificationBadge::setCount(int count) {
    if (count == count_) return;
    count_ = count;
    refresh();
}

void NotificationBadge::refresh() {
    setVisible(wanted_ && count_ >= 1);
    resize(sizeHint());
    update();
}

QSize NotificationBadge::sizeHint() const {
    const int w = QFontMetrics(font()).horizontalAdvance(text()) + 10;
    // The minimum width equals the height, so a narrow text of 6 pixels (6 + 10 = 16) still gives
    // an 18 x 18 circle.
    return {qMax(18, w), 18};
}

void NotificationBadge::paintEvent(QPaintEvent*) {
    if (count_ < 1) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(color_);
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}
