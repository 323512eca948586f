/*
 * Chained calls narrow one query: the store joins all conditions with AND, and the text literals
 * name the schema properties they test.
 */
#pragma once
// Conditions and sorts offered on GrupoNegocioCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/grupo_negocio_cache.h"

struct GrupoNegocioCacheQuery : StoreQuery<GrupoNegocioCache, GrupoNegocioCacheQuery> {
    using StoreQuery::StoreQuery;
    GrupoNegocioCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    GrupoNegocioCacheQuery& idGrupoEqualTo(const QString& value) { return equalTo(QStringLiteral("idGrupo"), value); }
    GrupoNegocioCacheQuery& activoEqualTo(bool value = true) { return equalTo(QStringLiteral("activo"), value); }
    // Ascending; groups that share an orden come out by identifier.
    GrupoNegocioCacheQuery& sortByOrden() { return sortBy(QStringLiteral("orden"), false); }
};
