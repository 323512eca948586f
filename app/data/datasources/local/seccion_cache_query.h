/*
 * Narrows a read of the cached SeccionCache records to one id and chains into the inherited calls
 * that run it.
 */
#pragma once
// Conditions and sorts offered on SeccionCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/seccion_cache.h"

struct SeccionCacheQuery : StoreQuery<SeccionCache, SeccionCacheQuery> {
    using StoreQuery::StoreQuery;
    SeccionCacheQuery& idEqualTo(const QString& value) { return equalTo(QStringLiteral("id"), value); }
};
