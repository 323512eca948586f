#pragma once
// The customer row of the wide cart panel: smaller, shorter texts for an
// empty delivery, plain icons, and the car-wash vehicle block.

#include "presentation/screens/cart/cliente_row.h"

class TabletClienteRow : public ClienteRow {
    Q_OBJECT
public:
    TabletClienteRow(CartRowsContext ctx, bool delivery, QWidget* parent = nullptr)
        : ClienteRow(std::move(ctx), delivery, true, parent) {}
};
