#pragma once
// The wide modality grid of the cart panel: "Local", "Llevar" and "Reservar".
// The panel that holds it calls refresh() on each cart change.

#include "presentation/screens/cart/modalidad_grid.h"

class TabletModalityTile;

class TabletModalidadGrid : public ModalidadGrid {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.15;  // width / height of a tile

    explicit TabletModalidadGrid(CartContext ctx, QWidget* parent = nullptr);

    QList<TabletModalityTile*> tiles() const;
    TabletModalityTile* tile(OrderModality m) const;

    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
};
