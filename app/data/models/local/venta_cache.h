#pragma once
// One sale: its queued draft, its queued charge and its day-history copy.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct VentaCache {
    QString idVenta;
    QString idNegocio;
    bool isSynced = false;
    QString draftJson;
    std::optional<QString> cobroJson;
    std::optional<QString> ventaJson;
    QDateTime creadoEn;

    static const CacheSchema& schema();
    Props toProps() const;
    static VentaCache fromProps(const Props& props);
    const QString& key() const { return idVenta; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored
};
