#pragma once
// A price variant in the configurator: its name and "$" + price without
// decimals; chosen: filled primary blue. The sheet adds a stock badge for
// products with stock control. Out of stock it is greyed and ignores taps.

#include <QtWidgets/QAbstractButton>

#include "domain/entities/producto_variante.h"

class QLabel;
class UiPildora;

class VarianteChip : public QAbstractButton {
    Q_OBJECT
public:
    // conStock: show the stored stock badge (sheet, stock control).
    VarianteChip(ProductoVariante variante, bool conStock, bool agotada, int anchoMaximo, QWidget* parent = nullptr);

    const ProductoVariante& variante() const { return variante_; }
    void setElegida(bool elegida);
    bool elegida() const { return elegida_; }
    bool agotada() const { return agotada_; }
    // "Agotado", "N disp." or "N"; empty without badge.
    QString textoStock() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pintarTextos();

    ProductoVariante variante_;
    bool conStock_;
    bool agotada_;
    bool elegida_ = false;
    QLabel* nombre_;
    UiPildora* stock_;
    QLabel* precio_;
};
