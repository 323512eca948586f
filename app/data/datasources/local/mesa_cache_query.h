/*
 * Adds conditions and a sort to one chained query; unlike the idNegocio filters of its siblings,
 * none here selects by business.
 */
#pragma once
// Conditions and sorts offered on MesaCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/mesa_cache.h"

struct MesaCacheQuery : StoreQuery<MesaCache, MesaCacheQuery> {
    using StoreQuery::StoreQuery;
    // The bare call keeps the active tables.
    MesaCacheQuery& activaEqualTo(bool value = true) { return equalTo(QStringLiteral("activa"), value); }
    MesaCacheQuery& idEqualTo(const QString& value) { return equalTo(QStringLiteral("id"), value); }
    MesaCacheQuery& sortByNombre() { return sortBy(QStringLiteral("nombre"), false); }
};
