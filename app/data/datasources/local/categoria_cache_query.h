/*
 * Filters and sorts cached categories through chained calls, each returning the query itself.
 * activoEqualTo without an argument keeps the active rows; pass false for the inactive ones. Field
 * names are plain strings, so a renamed field must be changed here too.
 */
#pragma once
// Conditions and sorts offered on CategoriaCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/categoria_cache.h"

struct CategoriaCacheQuery : StoreQuery<CategoriaCache, CategoriaCacheQuery> {
    using StoreQuery::StoreQuery;
    CategoriaCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    CategoriaCacheQuery& activoEqualTo(bool value = true) { return equalTo(QStringLiteral("activo"), value); }
    CategoriaCacheQuery& idCategoriaEqualTo(const QString& value) { return equalTo(QStringLiteral("idCategoria"), value); }
    CategoriaCacheQuery& sortByNombre() { return sortBy(QStringLiteral("nombre"), false); }
};
