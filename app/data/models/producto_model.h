#pragma once
// A `productos` row with its nested "producto_variantes" and
// "producto_grupos_modificadores" (each link with its nested "grupos_modificadores").

#include <QtCore/QJsonObject>

#include "domain/entities/producto.h"

class ProductoModel {
public:
    static Producto fromJson(const QJsonObject& row);
    // The `productos` columns only; variants and groups are saved apart.
    static QJsonObject toJson(const Producto& producto);
};
