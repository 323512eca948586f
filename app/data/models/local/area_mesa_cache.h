#pragma once
// An area of the floor plan.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct AreaMesa;

struct AreaMesaCache {
    QString id;
    QString nombre;
    bool activa = false;
    qint64 orden = 0;

    static const CacheSchema& schema();
    Props toProps() const;
    static AreaMesaCache fromProps(const Props& props);
    const QString& key() const { return id; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static AreaMesaCache fromEntity(const AreaMesa& entity);
    AreaMesa toEntity() const;
};
