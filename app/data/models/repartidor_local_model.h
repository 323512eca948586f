#pragma once
// A `repartidores_locales` row.

#include <QtCore/QJsonObject>

#include "domain/entities/repartidor_local.h"

class RepartidorLocalModel {
public:
    static RepartidorLocal fromJson(const QJsonObject& row);
    // "telefono" only when present; "created_at" is not written.
    static QJsonObject toJson(const RepartidorLocal& repartidor);
};
