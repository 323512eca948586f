#pragma once
// Row mapping of proveedores. Reading is strict: a missing identifier or name,
// a creation time that is not ISO-8601, or a column of the wrong kind throws
// FormatException.

#include "domain/entities/proveedor.h"

#include <QtCore/QJsonObject>

class ProveedorModel {
public:
    static Proveedor fromJson(const QJsonObject& row);
    // Optional texts only when set; the body of a supplier update.
    static QJsonObject toJson(const Proveedor& p);
    static Proveedor fromEntity(const Proveedor& p) { return p; }
};
