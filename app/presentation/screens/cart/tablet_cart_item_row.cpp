/*
 * Sets CartItemTile's third argument to true and names the widget; everything else is inherited.
 */
#include "presentation/screens/cart/tablet_cart_item_row.h"

TabletCartItemRow::TabletCartItemRow(CartContext ctx, const CartItem& item, QWidget* parent)
    : CartItemTile(std::move(ctx), item, true, parent) {
    setObjectName(QStringLiteral("TabletCartItemRow"));
}
