/*
 * Describes a product lookup as chained calls, which run only when the query is read, counted,
 * watched or deleted through the store.
 */
#pragma once
// Conditions and sorts offered on ProductoCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/producto_cache.h"

struct ProductoCacheQuery : StoreQuery<ProductoCache, ProductoCacheQuery> {
    using StoreQuery::StoreQuery;
    ProductoCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    // Defaults to active products; false selects the inactive ones.
    ProductoCacheQuery& activoEqualTo(bool value = true) { return equalTo(QStringLiteral("activo"), value); }
    ProductoCacheQuery& idEqualTo(const QString& value) { return equalTo(QStringLiteral("id"), value); }
    ProductoCacheQuery& sortByNombre() { return sortBy(QStringLiteral("nombre"), false); }
};
