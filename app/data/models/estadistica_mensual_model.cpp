/*
 * Builds a month's sales figures and its list of best sellers from one row. Each element of the
 * list is read by topFromJson with its own reader, and the order of the row is kept.
 */
#include "data/models/estadistica_mensual_model.h"

#include "data/models/row_reader.h"

using namespace Qt::StringLiterals;

EstadisticaMensual EstadisticaMensualModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, u"EstadisticaMensual"_s);
    EstadisticaMensual m;
    m.anio = r.optWholeNumber(u"anio"_s).value_or(0);
    m.mes = r.optWholeNumber(u"mes"_s).value_or(0);
    m.ingresoBruto = r.optJsonNumber(u"ingreso_bruto"_s).value_or(0);
    m.totalVentas = r.optWholeNumber(u"total_ventas"_s).value_or(0);
    for (const QJsonValue& v : r.array(u"top_productos_vendidos"_s)) {
        // One element that is not an object fails the whole month; it is not skipped.
        if (!v.isObject()) r.fail(u"top_productos_vendidos"_s, u"una lista de mapas"_s);
        m.topProductosVendidos.append(topFromJson(v.toObject()));
    }
    return m;
}

TopProductoEstadistica EstadisticaMensualModel::topFromJson(const QJsonObject& element) {
    const RowReader r(element, u"TopProductoEstadistica"_s);
    TopProductoEstadistica t;
    // The placeholder covers a missing name only; an empty text stays empty.
    t.nombre = r.optText(u"nombre"_s).value_or(u"Producto Desconocido"_s);
    t.cantidad = r.optWholeNumber(u"cantidad"_s).value_or(0);
    t.ingreso = r.optJsonNumber(u"ingreso"_s).value_or(0);
    return t;
}
