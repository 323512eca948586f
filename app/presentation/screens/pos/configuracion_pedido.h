#pragma once
// What the sale-time configurator returns: product, variant, one option entry
// per chosen unit, note and quantity (1 when a line is edited).

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/opcion_personalizacion.h"
#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"

struct ConfiguracionPedido {
    Producto producto;
    std::optional<ProductoVariante> variante{};
    QList<OpcionPersonalizacion> opciones{};
    std::optional<QString> nota{};
    int cantidad = 1;
};
