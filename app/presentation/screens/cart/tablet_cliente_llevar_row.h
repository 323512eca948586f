#pragma once
// The pick-up or delivery row of the wide cart panel: a smaller circle and
// plain icons.

#include "presentation/screens/cart/cliente_llevar_row.h"

class TabletClienteLlevarRow : public ClienteLlevarRow {
    Q_OBJECT
public:
    explicit TabletClienteLlevarRow(CartRowsContext ctx, QWidget* parent = nullptr)
        : ClienteLlevarRow(std::move(ctx), true, parent) {}
};
