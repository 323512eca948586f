/*
 * Each method adds to the query and returns it, so calls can be chained; field names are plain
 * strings the compiler cannot check against the stored ones.
 */
#pragma once
// Conditions and sorts offered on AreaMesaCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/area_mesa_cache.h"

struct AreaMesaCacheQuery : StoreQuery<AreaMesaCache, AreaMesaCacheQuery> {
    using StoreQuery::StoreQuery;
    AreaMesaCacheQuery& activaEqualTo(bool value = true) { return equalTo(QStringLiteral("activa"), value); }
    AreaMesaCacheQuery& idEqualTo(const QString& value) { return equalTo(QStringLiteral("id"), value); }
    AreaMesaCacheQuery& sortByOrden() { return sortBy(QStringLiteral("orden"), false); }
};
