/*
 * Turns a sale draft into a JSON object and rebuilds it, so that a queued sale can be stored.
 * Writing goes through draftToMap(), which calls lineToMap() for each sale line; reading mirrors
 * it with draftFromMap() and lineFromMap(). Both readers check kinds through DraftReader, which
 * throws at the first bad value, so a caller gets a complete draft or an exception. Amounts are
 * copied as they stand, and totals are not recomputed. Keys must match exactly on both sides.
 */
#include "data/models/local/offline_draft_format.h"

#include "data/models/row_reader.h"
#include "domain/entities/venta_draft.h"
#include "domain/errors/format_exception.h"

#include <QtCore/QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Writes an explicit null for an unset value, so the key is still in the map.
// DraftReader::present() treats that null like a missing key.
QJsonValue textOrNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Typed access to one JSON object. The required methods throw when a key is missing, null or of
// the wrong kind; the others accept a missing or null key but still throw on a wrong kind.
class DraftReader {
public:
    DraftReader(const QJsonObject& map, QString what) : map_(map), what_(std::move(what)) {}

    // The three-argument arg() fills all placeholders in one pass, so a percent sign inside a key
    // or label is not taken for another placeholder.
    [[noreturn]] void fail(const QString& key, const QString& expected) const {
        throw FormatException(u"Borrador offline inválido (%1): \"%2\" debe ser %3"_s.arg(what_, key, expected));
    }
    bool present(const QString& key) const {
        const QJsonValue v = map_.value(key);
        return !v.isUndefined() && !v.isNull();
    }
    QString requiredText(const QString& key) const {
        const QJsonValue v = map_.value(key);
        if (!v.isString()) fail(key, u"un texto"_s);
        return v.toString();
    }
    std::optional<QString> optText(const QString& key) const {
        if (!present(key)) return std::nullopt;
        const QJsonValue v = map_.value(key);
        if (!v.isString()) fail(key, u"un texto"_s);
        return v.toString();
    }
    // A number stored as text, such as "12.5", is refused rather than parsed.
    double requiredNumber(const QString& key) const {
        const QJsonValue v = map_.value(key);
        if (!v.isDouble()) fail(key, u"un número"_s);
        return v.toDouble();
    }
    // The fallback covers a missing or null key and doesn't hide a wrong kind: text under the key
    // still throws.
    double number(const QString& key, double fallback) const {
        return present(key) ? requiredNumber(key) : fallback;
    }
    int requiredWhole(const QString& key) const {
        const double d = requiredNumber(key);
        // JSON numbers are doubles, so wholeness and range are checked before the cast, which
        // would be undefined for a value outside int. 3.0 passes and gives 3, while 2.5 and
        // 2147483648 throw. The limit is symmetric, so -2147483648 is refused as well.
        if (std::trunc(d) != d || std::abs(d) > 2147483647.0) fail(key, u"un número entero"_s);
        return static_cast<int>(d);
    }
    int whole(const QString& key, int fallback) const { return present(key) ? requiredWhole(key) : fallback; }
    bool boolean(const QString& key, bool fallback) const {
        if (!present(key)) return fallback;
        const QJsonValue v = map_.value(key);
        if (!v.isBool()) fail(key, u"verdadero o falso"_s);
        return v.toBool();
    }

private:
    // Held by reference, so the object must outlive the reader. Both users build the reader on
    // their own parameter and keep it within the call.
    const QJsonObject& map_;
    QString what_;
};

// Writes one sale line. Unset optionals become null, and the options are copied unchanged in their
// order.
QJsonObject lineToMap(const DetalleVentaDraft& d) {
    QJsonObject m;
    m.insert(u"idDetalle"_s, textOrNull(d.idDetalle));
    m.insert(u"idProducto"_s, d.idProducto);
    m.insert(u"idCategoria"_s, textOrNull(d.idCategoria));
    m.insert(u"idVariante"_s, textOrNull(d.idVariante));
    QJsonArray opciones;
    for (const QJsonObject& o : d.opciones) opciones.append(o);
    m.insert(u"opciones"_s, opciones);
    m.insert(u"cantidad"_s, d.cantidad);
    m.insert(u"precioUnitario"_s, d.precioUnitario);
    m.insert(u"subtotal"_s, d.subtotal);
    m.insert(u"notas"_s, textOrNull(d.notas));
    m.insert(u"pesoGramos"_s, d.pesoGramos ? QJsonValue(*d.pesoGramos) : QJsonValue(QJsonValue::Null));
    m.insert(u"unidadMedida"_s, textOrNull(d.unidadMedida));
    m.insert(u"nombreProducto"_s, d.nombreProducto);
    m.insert(u"nombreVariante"_s, textOrNull(d.nombreVariante));
    return m;
}

// Reads one sale line. Product id, quantity, unit price and subtotal are required; the other
// fields may be missing or null. Errors name the object as "línea", which sets them apart from
// errors in the sale itself.
DetalleVentaDraft lineFromMap(const QJsonObject& m) {
    const DraftReader r(m, u"línea"_s);
    DetalleVentaDraft d;
    d.idDetalle = r.optText(u"idDetalle"_s);
    d.idProducto = r.requiredText(u"idProducto"_s);
    d.idCategoria = r.optText(u"idCategoria"_s);
    d.idVariante = r.optText(u"idVariante"_s);
    const QJsonValue opciones = m.value(u"opciones"_s);
    if (opciones.isArray()) {
        // An element that isn't an object becomes an empty object instead of an error, so the
        // number and order of options stay the same.
        for (const QJsonValue& o : opciones.toArray()) d.opciones.append(o.isObject() ? o.toObject() : QJsonObject());
    } else if (!opciones.isUndefined() && !opciones.isNull()) {
        r.fail(u"opciones"_s, u"una lista"_s);
    }
    d.cantidad = r.requiredWhole(u"cantidad"_s);
    d.precioUnitario = r.requiredNumber(u"precioUnitario"_s);
    d.subtotal = r.requiredNumber(u"subtotal"_s);
    d.notas = r.optText(u"notas"_s);
    if (r.present(u"pesoGramos"_s)) d.pesoGramos = r.requiredNumber(u"pesoGramos"_s);
    d.unidadMedida = r.optText(u"unidadMedida"_s);
    // A missing name is accepted and becomes an empty string, because the target field isn't
    // optional.
    d.nombreProducto = r.optText(u"nombreProducto"_s).value_or(QString());
    d.nombreVariante = r.optText(u"nombreVariante"_s);
    return d;
}

}  // namespace

// Writes the whole draft, including fields at their defaults. A field added here also has to be
// read in draftFromMap(), or it is lost when the draft is loaded.
QJsonObject draftToMap(const VentaDraft& v) {
    QJsonObject m;
    m.insert(u"idNegocio"_s, v.idNegocio);
    m.insert(u"idUsuario"_s, v.idUsuario);
    m.insert(u"tipoEntrega"_s, v.tipoEntrega.toDb());
    m.insert(u"subtotal"_s, v.subtotal);
    m.insert(u"costoEnvio"_s, v.costoEnvio);
    m.insert(u"total"_s, v.total);
    m.insert(u"descuento"_s, v.descuento);
    m.insert(u"idCupon"_s, textOrNull(v.idCupon));
    m.insert(u"puntosCanjeados"_s, v.puntosCanjeados);
    m.insert(u"descuentoPuntos"_s, v.descuentoPuntos);
    m.insert(u"esRedondeoConPuntos"_s, v.esRedondeoConPuntos);
    m.insert(u"cargoExtra"_s, v.cargoExtra);
    m.insert(u"cargoExtraPorcentaje"_s, v.cargoExtraPorcentaje);
    m.insert(u"cargoExtraConcepto"_s, textOrNull(v.cargoExtraConcepto));
    m.insert(u"propina"_s, v.propina);
    m.insert(u"idCliente"_s, textOrNull(v.idCliente));
    m.insert(u"idDireccion"_s, textOrNull(v.idDireccion));
    m.insert(u"direccionEntregaSnapshot"_s, textOrNull(v.direccionEntregaSnapshot));
    m.insert(u"telefonoCliente"_s, textOrNull(v.telefonoCliente));
    m.insert(u"idMesa"_s, textOrNull(v.idMesa));
    m.insert(u"personas"_s, v.personas);
    m.insert(u"nombreClienteMostrador"_s, textOrNull(v.nombreClienteMostrador));
    m.insert(u"origenVenta"_s, v.origenVenta);
    // The time is stored in UTC. An invalid date-time is written as null, so it comes back as not
    // scheduled rather than as text the reader would refuse.
    m.insert(u"agendadoPara"_s, v.agendadoPara && v.agendadoPara->isValid()
                                    ? QJsonValue(RowReader::toIsoUtc(*v.agendadoPara))
                                    : QJsonValue(QJsonValue::Null));
    m.insert(u"subTipoEntrega"_s, textOrNull(v.subTipoEntrega));
    m.insert(u"idVehiculoCliente"_s, textOrNull(v.idVehiculoCliente));
    m.insert(u"vehiculoSnapshot"_s, v.vehiculoSnapshot ? QJsonValue(*v.vehiculoSnapshot) : QJsonValue(QJsonValue::Null));
    m.insert(u"numeroTapetes"_s, v.numeroTapetes);
    m.insert(u"observacionesRecepcion"_s, textOrNull(v.observacionesRecepcion));
    QJsonArray detalles;
    for (const DetalleVentaDraft& d : v.detalles) detalles.append(lineToMap(d));
    m.insert(u"detalles"_s, detalles);
    return m;
}

// Six keys are required: business, user, delivery type, subtotal, shipping cost and total. The
// rest fall back to a default or stay unset, so a map without them still loads.
VentaDraft draftFromMap(const QJsonObject& m) {
    const DraftReader r(m, u"venta"_s);
    VentaDraft v;
    v.idNegocio = r.requiredText(u"idNegocio"_s);
    v.idUsuario = r.requiredText(u"idUsuario"_s);
    v.tipoEntrega = TipoEntrega::fromDb(r.requiredText(u"tipoEntrega"_s));
    v.subtotal = r.requiredNumber(u"subtotal"_s);
    v.costoEnvio = r.requiredNumber(u"costoEnvio"_s);
    v.total = r.requiredNumber(u"total"_s);
    v.descuento = r.number(u"descuento"_s, 0);
    v.idCupon = r.optText(u"idCupon"_s);
    v.puntosCanjeados = r.whole(u"puntosCanjeados"_s, 0);
    v.descuentoPuntos = r.number(u"descuentoPuntos"_s, 0);
    v.esRedondeoConPuntos = r.boolean(u"esRedondeoConPuntos"_s, false);
    v.cargoExtra = r.number(u"cargoExtra"_s, 0);
    v.cargoExtraPorcentaje = r.number(u"cargoExtraPorcentaje"_s, 0);
    v.cargoExtraConcepto = r.optText(u"cargoExtraConcepto"_s);
    v.propina = r.number(u"propina"_s, 0);
    v.idCliente = r.optText(u"idCliente"_s);
    v.idDireccion = r.optText(u"idDireccion"_s);
    v.direccionEntregaSnapshot = r.optText(u"direccionEntregaSnapshot"_s);
    v.telefonoCliente = r.optText(u"telefonoCliente"_s);
    v.idMesa = r.optText(u"idMesa"_s);
    // A map without this key counts as one person; the defaults further down are "pos" for the
    // origin and 4 for numeroTapetes.
    v.personas = r.whole(u"personas"_s, 1);
    v.nombreClienteMostrador = r.optText(u"nombreClienteMostrador"_s);
    v.origenVenta = r.optText(u"origenVenta"_s).value_or(u"pos"_s);
    if (const auto agendado = r.optText(u"agendadoPara"_s)) {
        const auto parsed = RowReader::parseIso(*agendado);
        if (!parsed) r.fail(u"agendadoPara"_s, u"una fecha ISO-8601"_s);
        // Converts the parsed time to local time, which changes how it is expressed but not the
        // instant it stands for.
        v.agendadoPara = parsed->toLocalTime();
    }
    v.subTipoEntrega = r.optText(u"subTipoEntrega"_s);
    v.idVehiculoCliente = r.optText(u"idVehiculoCliente"_s);
    if (r.present(u"vehiculoSnapshot"_s)) {
        const QJsonValue snapshot = m.value(u"vehiculoSnapshot"_s);
        if (!snapshot.isObject()) r.fail(u"vehiculoSnapshot"_s, u"un mapa"_s);
        v.vehiculoSnapshot = snapshot.toObject();
    }
    v.numeroTapetes = r.whole(u"numeroTapetes"_s, 4);
    v.observacionesRecepcion = r.optText(u"observacionesRecepcion"_s);
    const QJsonValue detalles = m.value(u"detalles"_s);
    // A missing or null list gives a draft without lines, while any other kind that isn't an array
    // throws.
    if (detalles.isArray()) {
        for (const QJsonValue& line : detalles.toArray()) {
            // Stricter than the options of a line: an element that isn't an object rejects the
            // whole draft, as does an exception from lineFromMap().
            if (!line.isObject()) r.fail(u"detalles"_s, u"una lista de mapas"_s);
            v.detalles.append(lineFromMap(line.toObject()));
        }
    } else if (!detalles.isUndefined() && !detalles.isNull()) {
        r.fail(u"detalles"_s, u"una lista"_s);
    }
    return v;
}
