#pragma once
// The feature switches of the business that the catalogue screens follow.

struct ModulosCatalogo {
    bool modificadores = true;
    bool codigoBarras = true;
    bool controlInventario = true;
    bool operator==(const ModulosCatalogo&) const = default;
};
