#pragma once
// A `secciones_areas` row.

#include <QtCore/QJsonObject>

#include "domain/entities/seccion_area.h"

class SeccionAreaModel {
public:
    static SeccionArea fromJson(const QJsonObject& row);
    // "id_seccion" only when set; "id_area" always (null when none).
    static QJsonObject toJson(const SeccionArea& seccion, const QString& idNegocio);
};
