#pragma once
// A priced variant of a product.

#include <QtCore/QString>

#include <optional>

struct ProductoVariante {
    QString idVariante;
    QString idProducto;
    QString nombre;
    double precio = 0;  // replaces the product's base price
    int stock = 0;
    std::optional<QString> sku;
    bool activo = true;
    std::optional<QString> tipoVehiculo;  // a ClienteVehiculo size class

    bool operator==(const ProductoVariante&) const = default;
};
