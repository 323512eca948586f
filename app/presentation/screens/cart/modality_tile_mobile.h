#pragma once
// One tile of the phone modality grid: the modality's icon in a rounded
// square (a check at the right end when selected), title and subtitle.
// Selection tints it in the modality's colour, with a short animation;
// a disabled tile is dimmed and ignores taps.

#include "presentation/screens/cart/modality_tile.h"

class ModalityTileMobile : public ModalityTile {
    Q_OBJECT
public:
    ModalityTileMobile(OrderModality modality, QRgb color, QString title, QString subtitle,
                       QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    // The fill drawn once the animation ends.
    QColor restingFill() const;

    QSize sizeHint() const override { return {116, 118}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString title_;
    QString subtitle_;
};
