#pragma once
// One of a month's best sellers.

#include <QtCore/QString>

struct TopProductoEstadistica {
    QString nombre = QStringLiteral("Producto Desconocido");
    int cantidad = 0;
    double ingreso = 0;

    bool operator==(const TopProductoEstadistica&) const = default;
};
