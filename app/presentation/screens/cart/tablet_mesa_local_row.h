#pragma once
// The table row of the wide cart panel: the phone row in smaller sizes.

#include "presentation/screens/cart/mesa_local_row.h"

class TabletMesaLocalRow : public MesaLocalRow {
    Q_OBJECT
public:
    explicit TabletMesaLocalRow(CartRowsContext ctx, QWidget* parent = nullptr) : MesaLocalRow(std::move(ctx), true, parent) {}
};
