#pragma once
// The phone modality grid: "Local", "Para llevar" and "Reservar" in three
// columns. A tap on the selected tile clears the modality, on another sets
// it; a waiter may only pick "Local". Follows the cart and the role holders.

#include <QtWidgets/QWidget>

#include "presentation/screens/cart/cart_context.h"

class ModalityTileMobile;

class ModalidadSelectorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 6;
    static constexpr double kAspect = 0.98;  // width / height of a tile

    explicit ModalidadSelectorGrid(CartContext ctx, QWidget* parent = nullptr);

    QList<ModalityTileMobile*> tiles() const { return tiles_; }
    ModalityTileMobile* tile(OrderModality m) const;
    void tap(OrderModality m);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    CartContext ctx_;
    QList<ModalityTileMobile*> tiles_;
};
