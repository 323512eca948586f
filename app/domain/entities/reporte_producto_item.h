/*
 * Carries one product's sold quantity, average price and revenue, with its category, as plain
 * values. Nothing here recalculates one figure from the others.
 */
#pragma once
// One row of the product-sales report (`fn_reporte_ventas_por_producto`).

#include <QtCore/QString>

#include <optional>

struct ReporteProductoItem {
    QString idProducto;
    QString nombreProducto = QStringLiteral("Producto");
    std::optional<QString> idCategoria;
    QString nombreCategoria = QStringLiteral("Sin categoría");
    double cantidadTotal = 0;
    double precioPromedio = 0;
    double totalGenerado = 0;

    bool operator==(const ReporteProductoItem&) const = default;
};
