#pragma once
// A dining table of the floor plan.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct Mesa;

struct MesaCache {
    QString id;
    QString nombre;
    std::optional<QString> idArea;
    double posX = 0;
    double posY = 0;
    double ancho = 0;
    double alto = 0;
    int estatus = 0;
    int forma = 0;
    bool activa = false;

    static const CacheSchema& schema();
    Props toProps() const;
    static MesaCache fromProps(const Props& props);
    const QString& key() const { return id; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static MesaCache fromEntity(const Mesa& entity);
    Mesa toEntity() const;
};
