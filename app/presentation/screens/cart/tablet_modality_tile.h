#pragma once
// One tile of the wide modality grid: the icon above the label. Selection
// tints it in the modality's colour; a disabled tile is dimmed and ignores taps.

#include <QtWidgets/QAbstractButton>

#include "presentation/providers/cart/order_modality.h"

class QVariantAnimation;

class TabletModalityTile : public QAbstractButton {
    Q_OBJECT
public:
    TabletModalityTile(OrderModality modality, QRgb color, QString label, QWidget* parent = nullptr);

    OrderModality modality() const { return modality_; }
    QString label() const { return label_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {92, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OrderModality modality_;
    QRgb color_;
    QString label_;
    bool selected_ = false;
    double t_ = 0;  // 0 unselected .. 1 selected
    QVariantAnimation* anim_;
};
