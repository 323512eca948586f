/*
 * Holds one variant as nested in ProductoCache, without a row id of its own, and declares its
 * conversions to properties and to the domain entity.
 */
#pragma once
// A price variant inside its product row.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct ProductoVariante;

struct ProductoVarianteCache {
    std::optional<QString> idVariante;
    std::optional<QString> idProducto;
    std::optional<QString> nombreVariante;
    std::optional<double> precio;
    // Unset differs from 0: the first says no stock was recorded, the second records none.
    std::optional<qint64> stock;
    std::optional<QString> sku;
    std::optional<bool> activo;
    std::optional<QString> tipoVehiculo;

    static const CacheSchema& schema();
    Props toProps() const;
    static ProductoVarianteCache fromProps(const Props& props);

    static ProductoVarianteCache fromEntity(const ProductoVariante& entity);
    ProductoVariante toEntity() const;
};
