/*
 * Turns a cart draft and its lines into one JSON object, with the lines nested under detalles.
 * Optional texts, numbers and objects pass through the opt overloads, which write an explicit
 * null, so a key is present even when its value is not. Amounts are copied as they stand, with no
 * check that the lines add up to the totals. The key texts are the format, so renaming one changes
 * it for whatever reads the JSON.
 */
#include "domain/entities/venta_draft.h"

#include <QtCore/QJsonArray>

namespace {
// An empty string stays "" and is distinct from null, so a reader can tell a blank value from an
// absent one.
QJsonValue opt(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue opt(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue opt(const std::optional<QJsonObject>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
}  // namespace

QJsonObject DetalleVentaDraft::toJson() const {
    QJsonArray ops;
    // The options keep their list order; a line without options gives [] rather than null.
    for (const QJsonObject& o : opciones) ops.append(o);
    return QJsonObject{
        {QStringLiteral("idDetalle"), opt(idDetalle)},
        {QStringLiteral("idProducto"), idProducto},
        {QStringLiteral("idCategoria"), opt(idCategoria)},
        {QStringLiteral("idVariante"), opt(idVariante)},
        {QStringLiteral("opciones"), ops},
        {QStringLiteral("cantidad"), cantidad},
        {QStringLiteral("precioUnitario"), precioUnitario},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("notas"), opt(notas)},
        {QStringLiteral("pesoGramos"), opt(pesoGramos)},
        {QStringLiteral("unidadMedida"), opt(unidadMedida)},
        {QStringLiteral("nombreProducto"), nombreProducto},
        {QStringLiteral("nombreVariante"), opt(nombreVariante)},
        {QStringLiteral("costoOriginal"), opt(costoOriginal)},
        {QStringLiteral("precioOriginal"), opt(precioOriginal)},
    };
}

QJsonObject VentaDraft::toJson() const {
    QJsonArray lines;
    for (const DetalleVentaDraft& d : detalles) lines.append(d.toJson());
    // Converted to local time and written without an offset: 00:30 UTC on a machine at UTC-6
    // becomes 18:30 of the day before. A reader must take it as local time in the same zone, or
    // the moment shifts.
    const QJsonValue agenda = agendadoPara
        ? QJsonValue(agendadoPara->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
        : QJsonValue(QJsonValue::Null);
    // auditoria is the one field of the draft not written here, so a draft rebuilt from this JSON
    // has no activity-log data.
    return QJsonObject{
        {QStringLiteral("idNegocio"), idNegocio},
        {QStringLiteral("idUsuario"), idUsuario},
        {QStringLiteral("tipoEntrega"), tipoEntrega.name()},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("costoEnvio"), costoEnvio},
        {QStringLiteral("total"), total},
        {QStringLiteral("descuento"), descuento},
        {QStringLiteral("idCupon"), opt(idCupon)},
        {QStringLiteral("puntosCanjeados"), puntosCanjeados},
        {QStringLiteral("descuentoPuntos"), descuentoPuntos},
        {QStringLiteral("esRedondeoConPuntos"), esRedondeoConPuntos},
        {QStringLiteral("cargoExtra"), cargoExtra},
        {QStringLiteral("cargoExtraPorcentaje"), cargoExtraPorcentaje},
        {QStringLiteral("cargoExtraConcepto"), opt(cargoExtraConcepto)},
        {QStringLiteral("propina"), propina},
        {QStringLiteral("idCliente"), opt(idCliente)},
        {QStringLiteral("idDireccion"), opt(idDireccion)},
        {QStringLiteral("direccionEntregaSnapshot"), opt(direccionEntregaSnapshot)},
        {QStringLiteral("telefonoCliente"), opt(telefonoCliente)},
        {QStringLiteral("idMesa"), opt(idMesa)},
        {QStringLiteral("personas"), personas},
        {QStringLiteral("nombreClienteMostrador"), opt(nombreClienteMostrador)},
        {QStringLiteral("origenVenta"), origenVenta},
        {QStringLiteral("agendadoPara"), agenda},
        {QStringLiteral("subTipoEntrega"), opt(subTipoEntrega)},
        {QStringLiteral("idVehiculoCliente"), opt(idVehiculoCliente)},
        {QStringLiteral("vehiculoSnapshot"), opt(vehiculoSnapshot)},
        {QStringLiteral("numeroTapetes"), numeroTapetes},
        {QStringLiteral("observacionesRecepcion"), opt(observacionesRecepcion)},
        {QStringLiteral("detalles"), lines},
    };
}
