/*
 * Converts one entry of the tip history between its row and the entity. Reading replaces several
 * missing values with defaults, and writing stores those defaults as ordinary values, so a round
 * trip does not show which ones were absent.
 */
#include "data/models/movimiento_propina_historial_model.h"

#include "core/utils/clock.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

MovimientoPropinaHistorial MovimientoPropinaHistorialModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("historial_propinas"));
    MovimientoPropinaHistorial m;
    m.id = JsonText::of(row.value(QStringLiteral("id")));
    m.tipo = JsonText::opt(row.value(QStringLiteral("tipo"))).value_or(QStringLiteral("abono_propina"));
    // A missing amount reads as 0, unlike in MovimientoCajaModel, where it fails.
    m.monto = r.optJsonNumber(QStringLiteral("monto")).value_or(0);
    m.concepto = JsonText::of(row.value(QStringLiteral("concepto")));
    m.metodoPago = JsonText::opt(row.value(QStringLiteral("metodo_pago"))).value_or(QStringLiteral("efectivo"));
    const auto fecha = JsonText::opt(row.value(QStringLiteral("fecha")));
    const auto parsed = fecha ? RowReader::parseIsoLocal(*fecha) : std::nullopt;
    // Covers both a missing and an unparsable text, so such an entry carries the time of reading
    // and differs from one read to the next.
    m.fecha = parsed ? *parsed : Clock::now();
    return m;
}

QJsonObject MovimientoPropinaHistorialModel::toJson(const MovimientoPropinaHistorial& m) {
    return QJsonObject{
        {QStringLiteral("id"), m.id},
        {QStringLiteral("tipo"), m.tipo},
        {QStringLiteral("monto"), m.monto},
        {QStringLiteral("concepto"), m.concepto},
        {QStringLiteral("metodo_pago"), m.metodoPago},
        {QStringLiteral("fecha"), RowReader::toIsoUtc(m.fecha)},
    };
}
