/*
 * Converts customer addresses between rows and the domain entity, with separate maps for insert
 * and update. The insert leaves empty parts such as street or references out, while the update
 * sends them as null, because a missing key would leave the old value in place. Reading requires
 * both ids and defaults the rest.
 */
#include "data/models/direccion_cliente_dto.h"

#include "data/models/row_reader.h"

DireccionClienteDto DireccionClienteDto::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("DireccionCliente"));
    DireccionCliente d;
    d.idDireccion = r.requiredString(QStringLiteral("id_direccion"));
    d.idCliente = r.requiredString(QStringLiteral("id_cliente"));
    d.tipoDomicilio = r.string(QStringLiteral("tipo_domicilio"), QStringLiteral("Casa"));
    d.calleNumero = r.string(QStringLiteral("calle_numero"));
    d.colonia = r.string(QStringLiteral("colonia"));
    d.referencias = r.optString(QStringLiteral("referencias"));
    d.latitud = r.optNumber(QStringLiteral("latitud"));
    d.longitud = r.optNumber(QStringLiteral("longitud"));
    d.linkMaps = r.optString(QStringLiteral("link_maps"));
    d.esPredeterminada = r.boolean(QStringLiteral("es_predeterminada"), false);
    // Aggregate initialisation wraps the entity in the DTO, whose only data member it is.
    return {d};
}

// A new address with no street or neighbourhood carries just the customer, the type, the default
// flag and whichever optional parts are set.
QJsonObject DireccionClienteDto::toInsertJson(const DireccionCliente& d) {
    QJsonObject o;
    o.insert(QStringLiteral("id_cliente"), d.idCliente);
    o.insert(QStringLiteral("tipo_domicilio"), d.tipoDomicilio);
    if (!d.calleNumero.isEmpty()) o.insert(QStringLiteral("calle_numero"), d.calleNumero);
    if (!d.colonia.isEmpty()) o.insert(QStringLiteral("colonia"), d.colonia);
    if (d.referencias && !d.referencias->isEmpty()) o.insert(QStringLiteral("referencias"), *d.referencias);
    if (d.latitud) o.insert(QStringLiteral("latitud"), *d.latitud);
    if (d.longitud) o.insert(QStringLiteral("longitud"), *d.longitud);
    if (d.linkMaps) o.insert(QStringLiteral("link_maps"), *d.linkMaps);
    o.insert(QStringLiteral("es_predeterminada"), d.esPredeterminada);
    return o;
}

namespace {
// An empty text and an unset one both end as null: the optional overload unwraps its value and
// hands it to the first.
QJsonValue textOrNull(const QString& t) { return t.isEmpty() ? QJsonValue() : QJsonValue(t); }
QJsonValue textOrNull(const std::optional<QString>& t) { return t ? textOrNull(*t) : QJsonValue(); }
}  // namespace

// Neither id is in the map, so the row to change has to be selected outside it.
QJsonObject DireccionClienteDto::toUpdateJson(const DireccionCliente& d) {
    QJsonObject o;
    o.insert(QStringLiteral("tipo_domicilio"), d.tipoDomicilio);
    o.insert(QStringLiteral("calle_numero"), textOrNull(d.calleNumero));
    o.insert(QStringLiteral("colonia"), textOrNull(d.colonia));
    o.insert(QStringLiteral("referencias"), textOrNull(d.referencias));
    // Coordinates are tested for presence, not value, so 0.0 is sent as a number and only an unset
    // one as null.
    o.insert(QStringLiteral("latitud"), d.latitud ? QJsonValue(*d.latitud) : QJsonValue());
    o.insert(QStringLiteral("longitud"), d.longitud ? QJsonValue(*d.longitud) : QJsonValue());
    o.insert(QStringLiteral("link_maps"), textOrNull(d.linkMaps));
    o.insert(QStringLiteral("es_predeterminada"), d.esPredeterminada);
    return o;
}
