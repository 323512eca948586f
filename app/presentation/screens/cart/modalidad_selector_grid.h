#pragma once
// The phone modality grid: "Local", "Para llevar" and "Reservar" with their
// subtitles, following the cart itself.

#include "presentation/screens/cart/modalidad_grid.h"

class ModalityTileMobile;

class ModalidadSelectorGrid : public ModalidadGrid {
    Q_OBJECT
public:
    static constexpr double kAspect = 0.98;  // width / height of a tile

    explicit ModalidadSelectorGrid(CartContext ctx, QWidget* parent = nullptr);

    QList<ModalityTileMobile*> tiles() const;
    ModalityTileMobile* tile(OrderModality m) const;

    QSize sizeHint() const override { return {358, heightForWidth(358)}; }
};
