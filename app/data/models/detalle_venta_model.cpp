/*
 * Reads stored sale lines and writes draft lines. The two directions use different types and
 * slightly different keys: a stored line has notas_cocina, a draft sends notas. They are therefore
 * not a round trip, and a column added to one is not automatically needed in the other.
 */
#include "data/models/detalle_venta_model.h"

#include <QtCore/QJsonArray>

#include <cmath>

#include "data/models/row_reader.h"

namespace {

// Quantity: integers as they are, reals truncated, numeric texts parsed, else 0.
int readCantidad(const QJsonValue& v) {
    // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2; a non-finite value gives 0.
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? int(std::trunc(d)) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        // toInt accepts whole numbers only: " 3 " reads 3 after trimming, but "3.5" fails and
        // reads 0.
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Two overloads, so draftToJson can treat optional texts and numbers alike.
QJsonValue opt(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue opt(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

}  // namespace

DetalleVenta DetalleVentaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("detalles_venta"));
    DetalleVenta d;
    d.idDetalle = r.requiredText(QStringLiteral("id_detalle"));
    d.idVenta = r.requiredText(QStringLiteral("id_venta"));
    d.idProducto = r.optText(QStringLiteral("id_producto"));
    d.idVariante = r.optText(QStringLiteral("id_variante"));
    const QJsonValue opciones = row.value(QStringLiteral("opciones"));
    if (opciones.isArray()) {
        // Entries that are not objects are dropped, and a value that is not an array leaves the
        // options empty.
        for (const QJsonValue& o : opciones.toArray())
            if (o.isObject()) d.opciones.append(o.toObject());
    }
    d.cantidad = readCantidad(row.value(QStringLiteral("cantidad")));
    d.precioUnitario = r.lenientNumber(QStringLiteral("precio_unitario")).value_or(0);
    d.subtotal = r.lenientNumber(QStringLiteral("subtotal")).value_or(0);
    d.notasCocina = r.optText(QStringLiteral("notas_cocina"));
    d.preparado = r.optBool(QStringLiteral("preparado")).value_or(false);
    d.pagado = r.optBool(QStringLiteral("pagado")).value_or(false);
    // Stays optional, so a line without a weight differs from one weighing 0.
    d.pesoGramos = r.lenientNumber(QStringLiteral("peso_gramos"));
    d.unidadMedida = r.optText(QStringLiteral("unidad_medida"));
    return d;
}

QJsonObject DetalleVentaModel::draftToJson(const DetalleVentaDraft& d) {
    QJsonArray ops;
    // Without options the loop adds nothing and the key still goes out as an empty array.
    for (const QJsonObject& o : d.opciones) ops.append(o);
    return QJsonObject{
        {QStringLiteral("id_detalle"), opt(d.idDetalle)},
        {QStringLiteral("id_producto"), d.idProducto},
        {QStringLiteral("id_variante"), opt(d.idVariante)},
        {QStringLiteral("cantidad"), d.cantidad},
        {QStringLiteral("precio_unitario"), d.precioUnitario},
        {QStringLiteral("subtotal"), d.subtotal},
        {QStringLiteral("opciones"), ops},
        {QStringLiteral("notas"), opt(d.notas)},
        {QStringLiteral("peso_gramos"), opt(d.pesoGramos)},
        {QStringLiteral("unidad_medida"), opt(d.unidadMedida)},
    };
}
