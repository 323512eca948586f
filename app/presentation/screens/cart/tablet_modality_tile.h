#pragma once
// One tile of the wide modality grid: the icon above the label. Selection
// tints it in the modality's colour; a disabled tile is dimmed and ignores taps.

#include "presentation/screens/cart/modality_tile.h"

class TabletModalityTile : public ModalityTile {
    Q_OBJECT
public:
    TabletModalityTile(OrderModality modality, QRgb color, QString label, QWidget* parent = nullptr);

    QString label() const { return label_; }

    QSize sizeHint() const override { return {92, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};
