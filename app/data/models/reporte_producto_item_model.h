/*
 * Converts report rows to entities and back; both methods are static, so no state is kept.
 */
#pragma once
// A row of `fn_reporte_ventas_por_producto`.

#include <QtCore/QJsonObject>

#include "domain/entities/reporte_producto_item.h"

class ReporteProductoItemModel {
public:
    static ReporteProductoItem fromJson(const QJsonObject& row);
    static QJsonObject toJson(const ReporteProductoItem& item);
};
