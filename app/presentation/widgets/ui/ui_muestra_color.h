#pragma once
// A round colour swatch of a palette choice: filled with its colour; the chosen
// one wears a white ring and a check mark. It paints itself.
//
//   auto* b = new UiMuestraColor(QColor(u"#3B82F6"_s), 38, this);
//   b->setElegida(true);

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class UiMuestraColor : public QPushButton {
    Q_OBJECT
public:
    explicit UiMuestraColor(const QColor& color, int lado = 36, QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void setElegida(bool elegida);
    bool elegida() const { return elegida_; }
    QSize sizeHint() const override { return {lado_, lado_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int lado_;
    bool elegida_ = false;
};
