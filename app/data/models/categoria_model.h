/*
 * Stateless pair of conversions between a category row and its entity.
 */
#pragma once
// A `categorias` row.

#include <QtCore/QJsonObject>

#include "domain/entities/categoria.h"

class CategoriaModel {
public:
    static Categoria fromJson(const QJsonObject& row);
    static QJsonObject toJson(const Categoria& categoria);
};
