#pragma once
// One line of the ticket in the wide cart panel: the phone tile's facts with
// the details on one line, no note link and no pulse when tapped.

#include "presentation/screens/cart/cart_item_tile.h"

class TabletCartItemRow : public CartItemTile {
    Q_OBJECT
public:
    TabletCartItemRow(CartContext ctx, const CartItem& item, QWidget* parent = nullptr);
};
