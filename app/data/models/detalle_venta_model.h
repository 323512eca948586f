#pragma once
// Row mapping of a sale line (detalles_venta) and the line map of a draft
// sent to the create and edit functions.

#include <QtCore/QJsonObject>

#include "domain/entities/detalle_venta.h"
#include "domain/entities/detalle_venta_draft.h"

class DetalleVentaModel {
public:
    // Missing or non-text id_detalle/id_venta, or a wrong-typed text or flag: FormatException.
    static DetalleVenta fromJson(const QJsonObject& row);
    // id_detalle, id_producto, id_variante, cantidad, precio_unitario, subtotal,
    // opciones, notas, peso_gramos, unidad_medida; missing optionals as null.
    static QJsonObject draftToJson(const DetalleVentaDraft& draft);
};
