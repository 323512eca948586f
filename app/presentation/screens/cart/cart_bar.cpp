/*
 * Turns the cart's count and subtotal into a painted bar with animated entry and exit. Each change
 * of the cart runs render, which rewrites the texts and starts the animations that are due. The
 * animations write opacity_, slide_ and scale_ and ask for a repaint, and paintEvent applies those
 * three to the whole drawing. shown_ changes when an exit starts, but the widget is hidden only
 * once the slide has finished.
 */
#include "presentation/screens/cart/cart_bar.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/cart/cart_texts.h"
#include "presentation/utils/money_text.h"

CartBar::CartBar(CartProvider& cart, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), cart_(&cart), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("CartBar"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(220);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    slideAnim_ = new QVariantAnimation(this);
    // Longer than the fade's 220, so the bar is fully transparent before the slide's end hides it.
    slideAnim_->setDuration(240);
    slideAnim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slideAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        slide_ = v.toDouble();
        update();
    });
    // This also fires after sliding in, hence the check. Stopping an animation does not emit
    // finished, so an exit reversed halfway does not hide the bar.
    connect(slideAnim_, &QVariantAnimation::finished, this, [this] {
        if (!shown_) hide();
    });
    bounce_ = new QVariantAnimation(this);
    bounce_->setDuration(320);
    bounce_->setStartValue(1.08);
    bounce_->setEndValue(1.0);
    // The elastic curve swings around 1.0 before settling, which makes the bounce.
    bounce_->setEasingCurve(QEasingCurve::OutElastic);
    connect(bounce_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        scale_ = v.toDouble();
        update();
    });
    connect(&cart, &CartProvider::changed, this, &CartBar::render);
    render();
}

void CartBar::render() {
    // The pointer clears itself if the cart is destroyed; the bar then keeps its last texts.
    if (!cart_) return;
    const int count = cart_->count();
    unitsText_ = CartTexts::articulos(count) + QStringLiteral(" · ") + MoneyText::pesos(cart_->subtotal(), 0);
    badgeText_ = QString::number(count);
    const bool wantShown = count > 0;
    // -1 marks that nothing has been rendered yet, so a screen opened with a filled cart shows the
    // bar in place at once.
    if (lastCount_ < 0) {
        // First build: no animation.
        shown_ = wantShown;
        opacity_ = wantShown ? 1 : 0;
        slide_ = wantShown ? 0 : 1.2;
        setVisible(wantShown);
    } else if (wantShown != shown_) {
        animateVisibility(wantShown);
    }
    // Going from 2 to 5 only bounces, from 0 to 3 bounces while entering, and from 3 to 0 only
    // leaves.
    if (lastCount_ >= 0 && count != lastCount_ && count > 0) {
        // Starting a running animation does nothing, so it is stopped first to bounce afresh on
        // quick taps.
        bounce_->stop();
        bounce_->start();
    }
    // Updated after the comparisons above, which need the previous count.
    lastCount_ = count;
    // While hidden or fading out, taps reach what lies under the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown_);
    update();
}

// Both animations start from the current values, not from the ends, so a reversal does not jump:
// an exit caught at opacity 0.4 climbs from 0.4 to 1.
void CartBar::animateVisibility(bool show) {
    shown_ = show;
    // The parameter hides the member function of the same name, hence the qualified call. The
    // widget must be visible before the animation, or no frame would be painted.
    if (show) QWidget::show();
    fade_->stop();
    fade_->setStartValue(opacity_);
    fade_->setEndValue(show ? 1.0 : 0.0);
    fade_->start();
    slideAnim_->stop();
    slideAnim_->setStartValue(slide_);
    slideAnim_->setEndValue(show ? 0.0 : 1.2);
    slideAnim_->start();
}

// Accepting the press keeps it from passing to the parent, and the matching release then comes
// here.
void CartBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CartBar::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the bar cancels the tap. shown_ is checked again because the cart may have
    // emptied between press and release.
    if (!shown_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    Haptics::medium();
    if (onTap_) onTap_();
}

void CartBar::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    // The larger bottom inset leaves room for the shadow, drawn 3 lower than the body.
    const QRectF box = QRectF(rect()).adjusted(1, 2, -1, -4);
    // At 1.2 the drawing sits 81.6 pixels down, past the 68 of the widget, so nothing of it shows.
    p.translate(0, slide_ * height());
    // Moving the origin to the centre and back makes the bar scale about its middle, not its top
    // left corner.
    p.translate(box.center());
    p.scale(scale_, scale_);
    p.translate(-box.center());

    // Shadow and body.
    QPainterPath body;
    body.addRoundedRect(box, 18, 18);
    p.fillPath(body.translated(0, 3), AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.25));
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, QColor(AppTheme::kPrimaryBlue));
    g.setColorAt(1, QColor(AppTheme::kBrightBlue));
    p.fillPath(body, g);

    // Icon with its badge.
    const QRectF iconBox(box.left() + 12, box.center().y() - 20, 40, 40);
    QPainterPath iconPath;
    iconPath.addRoundedRect(iconBox, 12, 12);
    p.fillPath(iconPath, QColor(255, 255, 255, 40));
    p.setPen(QPen(Qt::white, 2));
    // A basket: a trapezoid with a handle.
    QPainterPath basket;
    const QPointF c = iconBox.center();
    basket.moveTo(c.x() - 10, c.y() - 3);
    basket.lineTo(c.x() + 10, c.y() - 3);
    basket.lineTo(c.x() + 7, c.y() + 9);
    basket.lineTo(c.x() - 7, c.y() + 9);
    basket.closeSubpath();
    p.drawPath(basket);
    // Qt counts arc angles in sixteenths of a degree: this is the upper half turn.
    p.drawArc(QRectF(c.x() - 6, c.y() - 11, 12, 14), 0, 180 * 16);
    p.setFont(t.font(11, QFont::Bold));
    const QFontMetrics bm(p.font());
    // At least as wide as it is tall, so a single digit sits in a circle and longer counts stretch
    // it into a pill.
    const double bw = qMax(20.0, double(bm.horizontalAdvance(badgeText_) + 10));
    const QRectF badge(iconBox.right() - bw / 2 - 2, iconBox.top() - 6, bw, 20);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 10, 10);
    p.fillPath(badgePath, QColor(AppTheme::kDanger));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, badgeText_);

    // Pill at the right.
    p.setFont(t.font(13, QFont::Bold));
    const QString pillText = QStringLiteral("Ver carrito");
    // The 40 covers 12 before the text, 22 after it for the arrow and 6 of slack.
    const double pw = QFontMetrics(p.font()).horizontalAdvance(pillText) + 40;
    const QRectF pill(box.right() - 12 - pw, box.center().y() - 17, pw, 34);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 17, 17);
    p.fillPath(pillPath, Qt::white);
    p.setPen(QColor(AppTheme::kPrimaryBlue));
    p.drawText(pill.adjusted(12, 0, -22, 0), Qt::AlignVCenter | Qt::AlignLeft, pillText);
    p.setPen(QPen(QColor(AppTheme::kPrimaryBlue), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF a(pill.right() - 18, pill.center().y());
    p.drawLine(a + QPointF(-4, -4), a);
    p.drawLine(a + QPointF(-4, 4), a);

    // Caption and units.
    const QRectF texts(iconBox.right() + 14, box.top() + 12, pill.left() - iconBox.right() - 22, box.height() - 24);
    p.setPen(QColor(255, 255, 255, 190));
    p.setFont(t.font(10, QFont::Bold));
    p.drawText(texts, Qt::AlignTop | Qt::AlignLeft, QStringLiteral("TOCA PARA REVISAR"));
    p.setPen(Qt::white);
    p.setFont(t.font(15, QFont::Bold));
    // Measured with the font just set and cut with an ellipsis, so a long amount does not run
    // under the pill.
    const QString shownText = QFontMetrics(p.font()).elidedText(unitsText_, Qt::ElideRight, int(texts.width()));
    p.drawText(texts, Qt::AlignBottom | Qt::AlignLeft, shownText);
}
