/*
 * Filters and sorts chain because the base is given the derived type and hands it back; the
 * property names must match those of the schema.
 */
#pragma once
// Conditions and sorts offered on GrupoModificadorCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/grupo_modificador_cache.h"

struct GrupoModificadorCacheQuery : StoreQuery<GrupoModificadorCache, GrupoModificadorCacheQuery> {
    using StoreQuery::StoreQuery;
    GrupoModificadorCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    // Called without an argument it keeps the active rows; pass false for the others.
    GrupoModificadorCacheQuery& activoEqualTo(bool value = true) { return equalTo(QStringLiteral("activo"), value); }
    GrupoModificadorCacheQuery& idGrupoEqualTo(const QString& value) { return equalTo(QStringLiteral("idGrupo"), value); }
    GrupoModificadorCacheQuery& sortByNombreGrupo() { return sortBy(QStringLiteral("nombreGrupo"), false); }
};
