#pragma once
// Row mapping of erp_categorias. Reading is strict: a column of the wrong
// kind throws FormatException.

#include "domain/entities/erp_categoria.h"

#include <QtCore/QJsonObject>

class ErpCategoriaModel {
public:
    static ErpCategoria fromJson(const QJsonObject& row);
    static QJsonObject toJson(const ErpCategoria& c);  // timestamps are never written
    static ErpCategoria fromEntity(const ErpCategoria& c) { return c; }
};
