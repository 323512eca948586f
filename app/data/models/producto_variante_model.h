#pragma once
// A `producto_variantes` row.

#include <QtCore/QJsonObject>

#include "domain/entities/producto_variante.h"

class ProductoVarianteModel {
public:
    // Name from "nombre_variante", else "nombre", else "".
    static ProductoVariante fromJson(const QJsonObject& row);
    // Writes "nombre_variante"; "activo" is not written.
    static QJsonObject toJson(const ProductoVariante& variante);
};
