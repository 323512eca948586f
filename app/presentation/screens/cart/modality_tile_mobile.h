#pragma once
// One tile of the phone modality grid: the modality's icon in a rounded
// square (a check at the right end when selected), title and subtitle.
// Selection tints it in the modality's colour, with a short animation;
// a disabled tile is dimmed and ignores taps.

#include <QtWidgets/QAbstractButton>

class QPainter;

#include "presentation/providers/cart/order_modality.h"

class QVariantAnimation;

class ModalityTileMobile : public QAbstractButton {
    Q_OBJECT
public:
    ModalityTileMobile(OrderModality modality, QRgb color, QString title, QString subtitle,
                       QWidget* parent = nullptr);

    OrderModality modality() const { return modality_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    QRgb color() const { return color_; }
    // The fill drawn once the animation ends.
    QColor restingFill() const;

    QSize sizeHint() const override { return {116, 118}; }

    // The modality's icon drawn in `ink`, centred in `box` (sized for 32).
    static void paintIcon(QPainter& p, OrderModality modality, const QRectF& box, const QColor& ink);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:

    OrderModality modality_;
    QRgb color_;
    QString title_;
    QString subtitle_;
    bool selected_ = false;
    double t_ = 0;  // 0 unselected .. 1 selected
    QVariantAnimation* anim_;
};
