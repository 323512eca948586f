#pragma once
// The back end created the sale but reading it back failed: carries the sale
// as the create function answered it, so the caller does not queue it again.

#include <stdexcept>

#include "domain/entities/venta.h"

struct VentaCreadaSinLectura : std::runtime_error {
    VentaCreadaSinLectura(Venta creada, const std::string& causa) : std::runtime_error(causa), venta(std::move(creada)) {}
    Venta venta;
};
