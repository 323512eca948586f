/*
 * Converts one product variant between its row and the entity. Reading accepts two keys for the
 * name but writing uses one, so a row that came with the second key is written back under the
 * first.
 */
#include "data/models/producto_variante_model.h"
#include "data/models/json_text.h"

#include "data/models/row_reader.h"

ProductoVariante ProductoVarianteModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("ProductoVariante"));
    ProductoVariante v;
    v.idVariante = r.requiredString(QStringLiteral("id_variante"));
    v.idProducto = r.requiredString(QStringLiteral("id_producto"));
    // The argument of value_or is evaluated in any case, so "nombre" is read even when
    // "nombre_variante" has a value; it is used only when the first is absent.
    v.nombre = r.optString(QStringLiteral("nombre_variante"))
                   .value_or(r.string(QStringLiteral("nombre")));
    // A variant must carry its own price: no fallback to the product's price is made here, and
    // fail has to leave the method before the dereference.
    const auto precio = r.optNumber(QStringLiteral("precio"));
    if (!precio) r.fail(QStringLiteral("precio"), QStringLiteral("un número"));
    v.precio = *precio;
    v.stock = r.integer(QStringLiteral("stock"), 0);
    v.sku = r.optString(QStringLiteral("sku"));
    v.activo = r.boolean(QStringLiteral("activo"), true);
    v.tipoVehiculo = r.optString(QStringLiteral("tipo_vehiculo"));
    return v;
}

namespace {
}  // namespace

QJsonObject ProductoVarianteModel::toJson(const ProductoVariante& v) {
    QJsonObject j;
    j.insert(QStringLiteral("id_variante"), v.idVariante);
    j.insert(QStringLiteral("id_producto"), v.idProducto);
    j.insert(QStringLiteral("nombre_variante"), v.nombre);
    j.insert(QStringLiteral("precio"), v.precio);
    j.insert(QStringLiteral("stock"), v.stock);
    j.insert(QStringLiteral("sku"), JsonText::orNull(v.sku));
    j.insert(QStringLiteral("tipo_vehiculo"), JsonText::orNull(v.tipoVehiculo));
    return j;
}
