#pragma once
// A coloured, lockable section drawn on an area.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

struct SeccionArea;

struct SeccionCache {
    QString id;
    std::optional<QString> idArea;
    QString nombre;
    double posX = 0;
    double posY = 0;
    double ancho = 0;
    double alto = 0;
    QString colorHex;
    bool bloqueado = false;

    static const CacheSchema& schema();
    Props toProps() const;
    static SeccionCache fromProps(const Props& props);
    const QString& key() const { return id; }
    qint64 isarId() const;  // fastHash of the string identifier, never stored

    static SeccionCache fromEntity(const SeccionArea& entity);
    SeccionArea toEntity() const;
};
