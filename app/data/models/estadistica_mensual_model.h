#pragma once
// A row of `estadisticas_historicas_mensuales` and its best sellers.

#include <QtCore/QJsonObject>

#include "domain/entities/estadistica_mensual.h"

class EstadisticaMensualModel {
public:
    // "anio", "mes" and "total_ventas" must be whole numbers and the amounts
    // numbers: a value of another kind throws FormatException.
    static EstadisticaMensual fromJson(const QJsonObject& row);
    // An element of "top_productos_vendidos": name "Producto Desconocido" and
    // 0 units when missing, a null income 0.
    static TopProductoEstadistica topFromJson(const QJsonObject& element);
};
