#pragma once
// An employee across its two rows: `empleados_negocio` (per business) and `profiles` (per person).

#include <QtCore/QJsonObject>

#include "domain/entities/empleado.h"

class EmpleadoModel {
public:
    // An `empleados_negocio` row, optionally with the person's row under "profiles".
    // Also reads the cached copies written by the two writers below.
    static Empleado fromJson(const QJsonObject& row);
    static QJsonObject toEmpleadosNegocioJson(const Empleado& empleado, const QString& idNegocio);
    static QJsonObject toProfilesJson(const Empleado& empleado, const QString& idNegocio);
};
