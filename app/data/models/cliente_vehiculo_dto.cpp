/*
 * Converts customer vehicles between JSON rows and the domain entity. Reading goes through a
 * RowReader, which supplies the fallbacks for absent columns. Both writers share writeCommon for
 * the editable columns and then add what differs: the owner and id for an insert, a fresh
 * timestamp for an update.
 */
#include "data/models/cliente_vehiculo_dto.h"

#include "core/utils/clock.h"
#include "data/models/row_reader.h"

ClienteVehiculo ClienteVehiculoDto::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("ClienteVehiculo"));
    ClienteVehiculo v;
    v.id = r.requiredString(QStringLiteral("id"));
    v.idCliente = r.presentText(QStringLiteral("id_cliente"));
    v.marcaModelo = r.string(QStringLiteral("marca_modelo"));
    v.color = r.string(QStringLiteral("color"));
    v.placa = r.optString(QStringLiteral("placa"));
    v.tipoTamano = r.string(QStringLiteral("tipo_tamano"), QStringLiteral("sedan"));
    v.numeroTapetesDefault = r.integer(QStringLiteral("numero_tapetes_default"), 4);
    v.notas = r.optString(QStringLiteral("notas"));
    v.fotoUrl = r.optString(QStringLiteral("foto_url"));
    v.creadoEn = r.dateTimeOrNow(QStringLiteral("creado_en"));
    v.actualizadoEn = r.dateTimeOrNow(QStringLiteral("actualizado_en"));
    return v;
}

namespace {
void writeCommon(QJsonObject& o, const ClienteVehiculo& v) {
    o.insert(QStringLiteral("marca_modelo"), v.marcaModelo.trimmed());
    o.insert(QStringLiteral("color"), v.color.trimmed());
    // A plate " abc-12 " goes out as "ABC-12"; a default-built QJsonValue is null, so an unset
    // plate still writes its key.
    o.insert(QStringLiteral("placa"), v.placa ? QJsonValue(v.placa->trimmed().toUpper()) : QJsonValue());
    o.insert(QStringLiteral("tipo_tamano"), v.tipoTamano);
    o.insert(QStringLiteral("numero_tapetes_default"), v.numeroTapetesDefault);
    o.insert(QStringLiteral("notas"), v.notas ? QJsonValue(v.notas->trimmed()) : QJsonValue());
    // An unset or blank photo leaves the key out, so unlike placa and notas it is never sent as
    // null.
    const QString foto = v.fotoUrl.value_or(QString()).trimmed();
    if (!foto.isEmpty()) o.insert(QStringLiteral("foto_url"), foto);
}
}  // namespace

QJsonObject ClienteVehiculoDto::toInsertJson(const ClienteVehiculo& v) {
    QJsonObject o;
    // An empty id is omitted instead of being sent as an empty text.
    if (!v.id.isEmpty()) o.insert(QStringLiteral("id"), v.id);
    o.insert(QStringLiteral("id_cliente"), v.idCliente);
    writeCommon(o, v);
    return o;
}

QJsonObject ClienteVehiculoDto::toUpdateJson(const ClienteVehiculo& v) {
    QJsonObject o;
    writeCommon(o, v);
    o.insert(QStringLiteral("actualizado_en"), RowReader::toIsoUtc(Clock::now()));
    return o;
}
