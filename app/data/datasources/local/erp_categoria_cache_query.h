/*
 * Filters and sorts cached ERP categories through chained calls on one query. thenByNombre makes
 * the same sortBy call as sortByOrden with another field, so only the order of the calls sets
 * their rank: call sortByOrden first, then thenByNombre for ties.
 */
#pragma once
// Conditions and sorts offered on ErpCategoriaCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/erp_categoria_cache.h"

struct ErpCategoriaCacheQuery : StoreQuery<ErpCategoriaCache, ErpCategoriaCacheQuery> {
    using StoreQuery::StoreQuery;
    ErpCategoriaCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    ErpCategoriaCacheQuery& idCategoriaErpEqualTo(const QString& value) { return equalTo(QStringLiteral("idCategoriaErp"), value); }
    ErpCategoriaCacheQuery& activoEqualTo(bool value = true) { return equalTo(QStringLiteral("activo"), value); }
    ErpCategoriaCacheQuery& sortByOrden() { return sortBy(QStringLiteral("orden"), false); }
    ErpCategoriaCacheQuery& thenByNombre() { return sortBy(QStringLiteral("nombre"), false); }
};
