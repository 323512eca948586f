/*
 * Builds an employee credit entry from a row, filling absent columns with defaults: type "cargo",
 * subtype "prestamo", amount 0 and empty texts for the ids and concept.
 */
#include "data/models/credito_empleado_model.h"

#include "core/utils/clock.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

CreditoEmpleado CreditoEmpleadoModel::fromMap(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("creditos_empleados"));
    auto opt = [&](const char* k) { return JsonText::opt(row.value(QString::fromLatin1(k))); };
    CreditoEmpleado c;
    c.idCredito = opt("id_credito").value_or(QString());
    c.idNegocio = opt("id_negocio").value_or(QString());
    c.idEmpleado = opt("id_empleado").value_or(QString());
    c.tipo = opt("tipo").value_or(QStringLiteral("cargo"));
    c.subtipo = opt("subtipo").value_or(QStringLiteral("prestamo"));
    c.monto = r.optJsonNumber(QStringLiteral("monto")).value_or(0);
    c.concepto = opt("concepto").value_or(QString());
    const auto fecha = opt("fecha");
    const auto parsed = fecha ? RowReader::parseIsoLocal(*fecha, true) : std::nullopt;
    // A row without fecha also lands here, so reading it twice can give two different dates.
    c.fecha = parsed ? *parsed : Clock::now();
    c.notas = opt("notas");
    return c;
}
