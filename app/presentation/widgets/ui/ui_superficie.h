#pragma once
// A frame that paints its own rounded fill and border in the colours a Part
// fixes (a notice of its own hue, a dark tile), with no style string; children
// lie on it. For the common looks use UiTarjeta or the style properties.
//
//   auto* aviso = new UiSuperficie(QColor(AppPalette::kOrange50), QColor(AppPalette::kOrange300), 14, this);

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

class UiSuperficie : public QFrame {
    Q_OBJECT
public:
    explicit UiSuperficie(const QColor& fondo = {}, const QColor& borde = {}, int radio = 16, QWidget* parent = nullptr);

    void setColores(const QColor& fondo, const QColor& borde = {});
    // A diagonal fill from the top left to the bottom right instead of the plain one.
    void setDegradado(const QColor& desde, const QColor& hasta);
    void setRadio(int radio);
    void setAnchoBorde(double ancho);
    // Only the top corners rounded (a sheet, a bar on the edge).
    void setSoloArriba(bool soloArriba);
    QColor fondo() const { return fondo_; }
    QColor borde() const { return borde_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fondo_, borde_;
    QColor degradadoDesde_, degradadoHasta_;
    int radio_;
    double anchoBorde_ = 1.0;
    bool soloArriba_ = false;
};
