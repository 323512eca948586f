#pragma once
// The floating bar of the phone point of sale: the units in the cart and what
// they add up to; a tap runs the bar's action (opening the ticket). Shown while
// the cart holds units, fading and sliding in and out; it bounces when the
// count changes. Painted by hand so it can scale and fade as one piece.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class CartProvider;
class QVariantAnimation;

class CartBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 68;

    CartBar(CartProvider& cart, std::function<void()> onTap, QWidget* parent = nullptr);

    // What the bar shows (also while it fades).
    QString unitsText() const { return unitsText_; }
    QString badgeText() const { return badgeText_; }
    // True while the cart holds units (the bar takes taps).
    bool shown() const { return shown_; }

    QSize sizeHint() const override { return {360, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();
    void animateVisibility(bool show);

    QPointer<CartProvider> cart_;
    std::function<void()> onTap_;
    QString unitsText_;
    QString badgeText_;
    int lastCount_ = -1;
    bool shown_ = false;
    double opacity_ = 0;   // 0..1
    double slide_ = 1.2;   // share of the height below its place
    double scale_ = 1.0;
    QVariantAnimation* fade_;
    QVariantAnimation* slideAnim_;
    QVariantAnimation* bounce_;
};
