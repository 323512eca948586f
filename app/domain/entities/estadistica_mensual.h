#pragma once
// One month's figures: gross income, number of paid sales and best sellers.

#include <QtCore/QList>

#include "domain/entities/top_producto_estadistica.h"

struct EstadisticaMensual {
    int anio = 0;
    int mes = 0;
    double ingresoBruto = 0;
    int totalVentas = 0;
    QList<TopProductoEstadistica> topProductosVendidos;

    bool operator==(const EstadisticaMensual&) const = default;
};
