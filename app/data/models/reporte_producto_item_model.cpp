/*
 * Converts one product line of the sales report between its JSON row and ReporteProductoItem,
 * through a RowReader whose defaults fill the gaps of missing or null columns.
 */
#include "data/models/reporte_producto_item_model.h"

#include "data/models/row_reader.h"

ReporteProductoItem ReporteProductoItemModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("ReporteProductoItem"));
    ReporteProductoItem i;
    i.idProducto = r.string(QStringLiteral("id_producto"));
    // No column is required here: a row without a name reads "Producto", yet a value of the wrong
    // type still throws.
    i.nombreProducto = r.string(QStringLiteral("nombre_producto"), QStringLiteral("Producto"));
    i.idCategoria = r.optString(QStringLiteral("id_categoria"));
    i.nombreCategoria = r.string(QStringLiteral("nombre_categoria"), QStringLiteral("Sin categoría"));
    i.cantidadTotal = r.number(QStringLiteral("cantidad_total"), 0);
    i.precioPromedio = r.number(QStringLiteral("precio_promedio"), 0);
    i.totalGenerado = r.number(QStringLiteral("total_generado"), 0);
    return i;
}

QJsonObject ReporteProductoItemModel::toJson(const ReporteProductoItem& i) {
    QJsonObject o;
    o.insert(QStringLiteral("id_producto"), i.idProducto);
    o.insert(QStringLiteral("nombre_producto"), i.nombreProducto);
    // A missing category is written as an explicit null, so the key is present in each output row.
    o.insert(QStringLiteral("id_categoria"), i.idCategoria ? QJsonValue(*i.idCategoria) : QJsonValue());
    o.insert(QStringLiteral("nombre_categoria"), i.nombreCategoria);
    o.insert(QStringLiteral("cantidad_total"), i.cantidadTotal);
    o.insert(QStringLiteral("precio_promedio"), i.precioPromedio);
    o.insert(QStringLiteral("total_generado"), i.totalGenerado);
    return o;
}
