#pragma once
// The rounded chips of the orders list (tabs, sessions, couriers, filters),
// coloured from the orders palette.

#include "presentation/widgets/ui/ui_chip_colores.h"

class PedidosChip : public UiChipColores {
    Q_OBJECT
public:
    explicit PedidosChip(const QString& texto, QWidget* parent = nullptr);
};
