/*
 * Each method adds one condition or sort under a stored property name and returns the query
 * itself, so calls can be chained.
 */
#pragma once
// Conditions and sorts offered on ErpTransaccionCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/erp_transaccion_cache.h"

struct ErpTransaccionCacheQuery : StoreQuery<ErpTransaccionCache, ErpTransaccionCacheQuery> {
    using StoreQuery::StoreQuery;
    ErpTransaccionCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    ErpTransaccionCacheQuery& idTransaccionEqualTo(const QString& value) { return equalTo(QStringLiteral("idTransaccion"), value); }
    // The true asks for descending order; rows with equal fecha then follow the identifier, also
    // descending.
    ErpTransaccionCacheQuery& sortByFechaDesc() { return sortBy(QStringLiteral("fecha"), true); }
};
