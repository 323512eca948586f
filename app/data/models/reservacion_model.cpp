/*
 * Maps a reservation between its database row and the entity. fromJson passes the row through
 * RowReader, so the first bad field throws and no partly filled Reservacion is returned. toJson
 * turns the local date-time that was read back into UTC, and writes absent optional values through
 * JsonText::orNull.
 */
#include "data/models/reservacion_model.h"
#include "data/models/json_text.h"

#include "data/models/row_reader.h"

namespace {
// Adds the missing case to optDateTime, which throws by itself on bad text but returns none for an
// absent or null key. As fail does not return, the dereference below always has a value.
QDateTime requiredDate(const RowReader& r, const QString& key) {
    const auto dt = r.optDateTime(key);
    if (!dt) r.fail(key, QStringLiteral("una fecha ISO-8601"));
    return *dt;
}
}  // namespace

Reservacion ReservacionModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Reservacion"));
    Reservacion x;
    x.id = r.requiredString(QStringLiteral("id"));
    x.idNegocio = r.requiredString(QStringLiteral("id_negocio"));
    x.idCliente = r.optString(QStringLiteral("id_cliente"));
    x.nombreCliente = r.presentText(QStringLiteral("nombre_cliente"));
    x.telefonoCliente = r.optString(QStringLiteral("telefono_cliente"));
    x.fechaHora = requiredDate(r, QStringLiteral("fecha_hora"));
    // A missing count reads as 1; the text "4" is accepted and 4.7 becomes 4.
    x.numeroPersonas = r.integer(QStringLiteral("numero_personas"), 1);
    x.idMesa = r.optString(QStringLiteral("id_mesa"));
    x.estatus = EstatusReservacion::fromDb(r.string(QStringLiteral("estatus"), QStringLiteral("pendiente")));
    x.notas = r.optString(QStringLiteral("notas"));
    x.createdAt = requiredDate(r, QStringLiteral("created_at"));
    x.updatedAt = requiredDate(r, QStringLiteral("updated_at"));
    return x;
}

QJsonObject ReservacionModel::toJson(const Reservacion& x) {
    QJsonObject o;
    o.insert(QStringLiteral("id_negocio"), x.idNegocio);
    o.insert(QStringLiteral("id_cliente"), JsonText::orNull(x.idCliente));
    o.insert(QStringLiteral("nombre_cliente"), x.nombreCliente);
    o.insert(QStringLiteral("telefono_cliente"), JsonText::orNull(x.telefonoCliente));
    o.insert(QStringLiteral("fecha_hora"), RowReader::toIsoUtc(x.fechaHora));
    o.insert(QStringLiteral("numero_personas"), x.numeroPersonas);
    o.insert(QStringLiteral("id_mesa"), JsonText::orNull(x.idMesa));
    o.insert(QStringLiteral("estatus"), x.estatus.toDb());
    o.insert(QStringLiteral("notas"), JsonText::orNull(x.notas));
    return o;
}
