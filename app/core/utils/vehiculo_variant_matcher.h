#pragma once
// Picks the price variant of a car-wash product that fits a vehicle size class.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"

class VehiculoVariantMatcher {
public:
    // First active variant typed for the size, else the first active one whose
    // name holds a keyword of the size; none for a blank size or no variants.
    static std::optional<ProductoVariante> encontrarVariantePara(const Producto& producto, const QString& tipoTamano);
    // Keywords of a size class (already trimmed and lower-cased).
    static QStringList keywords(const QString& tipoTamano);
};
