#pragma once
// The answer to editing an order.

#include "domain/entities/venta.h"

struct EditarPedidoResultado {
    Venta venta{};
    bool requiereRecobro = false;  // the edited order must be charged again
    double montoDevolver = 0;      // amount to give back to the customer
};
