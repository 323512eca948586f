/*
 * Maps the tips owed to one employee to and from JSON, using the same five keys both ways. The
 * pending debt is taken from the row and not computed from earned minus paid.
 */
#include "data/models/deuda_propina_model.h"

#include "data/models/json_text.h"
#include "data/models/row_reader.h"

DeudaPropina DeudaPropinaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("deuda_propinas"));
    DeudaPropina d;
    d.idUsuario = JsonText::opt(row.value(QStringLiteral("id_usuario"))).value_or(QString());
    // A missing name becomes "Empleado", and toJson then writes that placeholder like a real name.
    d.nombre = JsonText::opt(row.value(QStringLiteral("nombre"))).value_or(QStringLiteral("Empleado"));
    d.totalGanadas = r.optJsonNumber(QStringLiteral("total_ganadas")).value_or(0);
    d.totalPagadas = r.optJsonNumber(QStringLiteral("total_pagadas")).value_or(0);
    d.deudaPendiente = r.optJsonNumber(QStringLiteral("deuda_pendiente")).value_or(0);
    return d;
}

QJsonObject DeudaPropinaModel::toJson(const DeudaPropina& d) {
    return QJsonObject{
        {QStringLiteral("id_usuario"), d.idUsuario},
        {QStringLiteral("nombre"), d.nombre},
        {QStringLiteral("total_ganadas"), d.totalGanadas},
        {QStringLiteral("total_pagadas"), d.totalPagadas},
        {QStringLiteral("deuda_pendiente"), d.deudaPendiente},
    };
}
