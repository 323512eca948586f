#pragma once
// What the phone and the wide modality tiles share: the modality and its
// colour, the selection with its short tint animation, and the modality's
// icon. Each form paints its own layout of icon and texts.

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include "presentation/providers/cart/order_modality.h"

class QPainter;
class QVariantAnimation;

class ModalityTile : public QAbstractButton {
    Q_OBJECT
public:
    OrderModality modality() const { return modality_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    QRgb color() const { return color_; }

    // The modality's icon drawn in `ink`, centred in `box` (sized for 32).
    static void paintIcon(QPainter& p, OrderModality modality, const QRectF& box, const QColor& ink);
    // `a` moved towards `b` by `t` (0..1), alpha included.
    static QColor mezcla(const QColor& a, const QColor& b, double t);

protected:
    ModalityTile(OrderModality modality, QRgb color, const QString& objectName, const QString& text, QWidget* parent);

    // 0 unselected .. 1 selected, moving while the animation runs.
    double t() const { return t_; }

private:
    OrderModality modality_;
    QRgb color_;
    bool selected_ = false;
    double t_ = 0;
    QVariantAnimation* anim_;
};
