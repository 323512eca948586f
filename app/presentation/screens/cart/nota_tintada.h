#pragma once
// A note of the ticket adjustments: its wrapping text in a colour, on a faint
// rounded box of that colour with a border of it. It paints its own box.

#include <QtWidgets/QLabel>

class NotaTintada : public QLabel {
    Q_OBJECT
public:
    NotaTintada(QRgb color, QWidget* parent = nullptr);
    void setColor(QRgb color);
    QRgb color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_;
};
