#pragma once
// A card-shaped button in the colours a Part fixes: it paints its own rounded
// fill and border (no style string), a little darker while pressed and faintly
// tinted under the pointer; its content is a layout of its own, and its height
// follows the width that content needs. For the theme's cards use UiTarjetaOpcion.
//
//   auto* cliente = new UiBotonSuperficie(AppTheme::withAlpha(kCian, 0.08), AppTheme::withAlpha(kCian, 0.24), 16, this);
//   auto* fila = new QHBoxLayout(cliente);

#include <QtGui/QColor>

#include "presentation/widgets/boton_tarjeta.h"

class UiBotonSuperficie : public BotonTarjeta {
    Q_OBJECT
public:
    explicit UiBotonSuperficie(const QColor& fondo = {}, const QColor& borde = {}, int radio = 16, QWidget* parent = nullptr);

    void setColores(const QColor& fondo, const QColor& borde = {});
    void setRadio(int radio);
    void setAnchoBorde(double ancho);
    QColor fondo() const { return fondo_; }
    QColor borde() const { return borde_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fondo_, borde_;
    int radio_;
    double anchoBorde_ = 1.5;
};
