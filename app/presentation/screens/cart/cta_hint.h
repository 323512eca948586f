#pragma once
// A framed box with a centred text, in the colours given; no action.

#include <QtWidgets/QLabel>

class CtaHint : public QLabel {
    Q_OBJECT
public:
    CtaHint(QColor background, QColor border, QColor textColor, const QString& text, QWidget* parent = nullptr);
    void setColors(QColor background, QColor border, QColor textColor);
    QColor textColor() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor text_, fondo_, borde_;
};
