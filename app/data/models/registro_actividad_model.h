#pragma once
// Row mapping of an audit-log entry (registro_actividad).

#include <QtCore/QJsonObject>

#include "domain/entities/registro_actividad.h"

class RegistroActividadModel {
public:
    // Never fails: every field has a default.
    static RegistroActividad fromMap(const QJsonObject& row);
    // The insert map: optional texts trimmed or null, pseudo sale ids as
    // null, creado_en in UTC with "Z", id_registro only when set.
    static QJsonObject toMap(const RegistroActividad& entry);
    static RegistroActividad fromEntity(const RegistroActividad& entry) { return entry; }
};
