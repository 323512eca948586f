/*
 * Builds filtered and sorted reads of VentaCache rows. Each call adds to the criteria held by the
 * query and returns that same query, so conditions accumulate until an inherited call such as
 * findAll(), findFirst() or count() runs them.
 */
#pragma once
// Conditions and sorts offered on VentaCache.

#include "data/datasources/local/store_query.h"
#include "data/models/local/venta_cache.h"

struct VentaCacheQuery : StoreQuery<VentaCache, VentaCacheQuery> {
    using StoreQuery::StoreQuery;
    VentaCacheQuery& idVentaEqualTo(const QString& value) { return equalTo(QStringLiteral("idVenta"), value); }
    VentaCacheQuery& idNegocioEqualTo(const QString& value) { return equalTo(QStringLiteral("idNegocio"), value); }
    // Called without an argument, it selects the unsent rows.
    VentaCacheQuery& isSyncedEqualTo(bool value = false) { return equalTo(QStringLiteral("isSynced"), value); }
    VentaCacheQuery& creadoEnGreaterThan(const QDateTime& instant) { return greaterThan(QStringLiteral("creadoEn"), instant); }
    VentaCacheQuery& sortByCreadoEn() { return sortBy(QStringLiteral("creadoEn"), false); }
    VentaCacheQuery& sortByCreadoEnDesc() { return sortBy(QStringLiteral("creadoEn"), true); }
};
