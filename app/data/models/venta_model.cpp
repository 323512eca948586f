/*
 * Turns a sale row into a Venta, and a VentaDraft into the arguments of a remote function. Reading
 * goes in three passes: the row's own columns, then the joined rows for what is still empty, then
 * the sale lines. The helpers share one idea, an unset optional for a value that cannot be used,
 * and orElse hands such a gap to the next source, so the order of the calls decides which source
 * wins. Writing pairs two lists by position, the names of rpcArgKeys and the values in
 * draftToRpcArgs, which must therefore change together.
 */
#include "data/models/venta_model.h"

#include <QtCore/QJsonArray>

#include "core/utils/clock.h"
#include "data/models/detalle_venta_model.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

namespace {

// Latin-1 is enough because the keys passed in this file are plain ASCII; an accented key in UTF-8
// source would come out garbled.
const QString k(const char* key) { return QString::fromLatin1(key); }

// A join counts when it is a map, or a list whose first element is a map.
std::optional<QJsonObject> join(const QJsonObject& row, const char* key) {
    const QJsonValue v = row.value(k(key));
    if (v.isObject()) return v.toObject();
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        // Later elements are ignored: [{"a":1},{"a":2}] gives {"a":1}, while [] and [null] give
        // none.
        if (!a.isEmpty() && a.first().isObject()) return a.first().toObject();
    }
    return std::nullopt;
}

// The first of the keys that has a value, as text.
std::optional<QString> firstText(const QJsonObject& obj, std::initializer_list<const char*> keys) {
    // The order of the list is the order of preference: a clientes row with nombre and
    // display_name but no nombre_completo gives nombre.
    for (const char* key : keys)
        if (auto t = JsonText::opt(obj.value(k(key)))) return t;
    return std::nullopt;
}

// " Ana " gives "Ana" and "   " gives none, so a blank in a joined row does not fill a field with
// empty text.
std::optional<QString> trimmedNotBlank(const QJsonValue& v) {
    const auto t = JsonText::opt(v);
    if (!t) return std::nullopt;
    const QString s = t->trimmed();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

// Takes a number or its text form: 19.43 and " 19.43 " both give 19.43. Text that does not parse
// gives none and not 0, which would pass for a real coordinate.
std::optional<double> lenient(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

template <typename T>
void orElse(std::optional<T>& field, const std::optional<T>& fallback) {
    // An optional that holds an empty string counts as filled, so a source that should yield to
    // the next one has to return an unset optional for blanks.
    if (!field) field = fallback;
}

// Trimmed, and null when missing or blank.
QJsonValue trimmedOrNull(const std::optional<QString>& v) {
    if (!v) return QJsonValue(QJsonValue::Null);
    const QString t = v->trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}


}  // namespace

std::optional<QString> VentaModel::lineaDireccion(const QJsonObject& dir) {
    const QString calle = JsonText::of(dir.value(k("calle_numero")));
    const QString colonia = JsonText::of(dir.value(k("colonia")));
    // References alone do not make an address. With "Av. 5", "Centro" and "portón" the result is
    // "Av. 5, Centro (portón)".
    if (calle.isEmpty() && colonia.isEmpty()) return std::nullopt;
    QString line = calle + QStringLiteral(", ") + colonia;
    const QString referencias = JsonText::of(dir.value(k("referencias")));
    if (!referencias.isEmpty()) line += QStringLiteral(" (") + referencias + QLatin1Char(')');
    return line;
}

Venta VentaModel::fromJson(const QJsonObject& row, const QList<DetalleVenta>& detalles) {
    const RowReader r(row, QStringLiteral("ventas"));
    Venta v;
    // The one column read with requiredText; the columns below have a default or stay unset when
    // the row lacks them.
    v.idVenta = r.requiredText(k("id_venta"));
    // The back end stores the folio as a number; the history keeps it as text.
    // An errand of a fleet has no business folio: its own folio names it.
    v.folio = r.textForm(k("folio")).value_or(r.textForm(k("folio_mandado")).value_or(QString()));
    v.idNegocio = r.optText(k("id_negocio")).value_or(QString());
    v.idUsuario = r.optText(k("id_usuario"));
    // An absent column leaves the value a new Venta starts with; fromDb is called when there is
    // text to convert.
    if (const auto t = r.optText(k("tipo_entrega"))) v.tipoEntrega = TipoEntrega::fromDb(*t);
    if (const auto t = r.optText(k("estado_venta"))) v.estadoVenta = EstadoVenta::fromDb(*t);
    if (const auto t = r.optText(k("estado_pedido"))) v.estadoPedido = EstadoPedido::fromDb(*t);
    v.subtotal = r.lenientNumber(k("subtotal")).value_or(0);
    v.costoEnvio = r.lenientNumber(k("costo_envio")).value_or(0);
    v.total = r.lenientNumber(k("total")).value_or(0);
    if (const auto t = r.optText(k("metodo_pago"))) v.metodoPago = MetodoPago::fromDb(*t);
    // Left unset when missing, unlike the amounts that default to 0, so that no recorded amount
    // can be told from an amount of zero.
    v.montoRecibido = r.lenientNumber(k("monto_recibido"));
    v.redondeo = r.lenientNumber(k("redondeo")).value_or(0);
    v.cambio = r.lenientNumber(k("cambio"));
    v.totalPos = r.lenientNumber(k("total_pos"));
    v.gananciaMarkup = r.lenientNumber(k("ganancia_markup")).value_or(0);
    v.montoPagado = r.lenientNumber(k("monto_pagado")).value_or(0);
    v.idCorte = r.optText(k("id_corte"));
    v.idCliente = r.optText(k("id_cliente"));
    v.idDireccion = r.optText(k("id_direccion"));
    v.direccionEntregaSnapshot = r.optText(k("direccion_entrega_snapshot"));
    v.idMesa = r.optText(k("id_mesa"));
    v.idCupon = r.optText(k("id_cupon"));
    v.descuento = r.lenientNumber(k("descuento")).value_or(0);
    v.puntosGanados = r.optWholeNumber(k("puntos_ganados")).value_or(0);
    v.puntosCanjeados = r.optWholeNumber(k("puntos_canjeados")).value_or(0);
    v.descuentoPuntos = r.lenientNumber(k("descuento_puntos")).value_or(0);
    // Read straight from the row and not through RowReader: null, a number or text counts as false
    // and raises no error.
    const QJsonValue redondeoPuntos = row.value(k("es_redondeo_con_puntos"));
    v.esRedondeoConPuntos = redondeoPuntos.isBool() && redondeoPuntos.toBool();
    v.cargoExtra = r.lenientNumber(k("cargo_extra")).value_or(0);
    v.cargoExtraPorcentaje = r.lenientNumber(k("cargo_extra_porcentaje")).value_or(0);
    v.cargoExtraConcepto = r.optText(k("cargo_extra_concepto"));
    v.propina = r.lenientNumber(k("propina")).value_or(0);
    v.personas = r.optWholeNumber(k("personas")).value_or(1);
    v.nombreClienteMostrador = r.optText(k("nombre_cliente_mostrador"));
    // Start of a chain of four sources for the phone: telefono_cliente, cliente_telefono, then the
    // clientes join and last the direcciones_cliente join. The first that has a value wins.
    v.telefonoCliente = JsonText::opt(row.value(k("telefono_cliente")));
    orElse(v.telefonoCliente, JsonText::opt(row.value(k("cliente_telefono"))));
    v.nombreDestinatario = r.optText(k("nombre_destinatario"));
    v.telefonoDestinatario = r.optText(k("telefono_destinatario"));
    v.origenVenta = r.optText(k("origen_venta"));
    v.reporteRepartidor = r.optText(k("reporte_repartidor"));
    v.idRepartidor = r.optText(k("id_repartidor"));
    // A row without creado_en gets the moment of reading, so two reads of that row give different
    // times.
    v.creadoEn = r.optLocalDateTime(k("creado_en")).value_or(Clock::now());
    v.agendadoPara = r.optLocalDateTime(k("agendado_para"));
    v.subTipoEntrega = r.optText(k("sub_tipo_entrega"));
    v.esCuentaDividida = r.optBool(k("es_cuenta_dividida")).value_or(false);
    v.montoOperacion = r.lenientNumber(k("monto_operacion")).value_or(0);
    v.linkOrigen = r.optText(k("link_origen"));
    // A blank link leaves the field unset, which lets link_maps of the joined address fill it
    // further down.
    if (const auto link = r.optText(k("link_destino")); link && !link->trimmed().isEmpty())
        v.linkDestino = link->trimmed();
    v.nombreOrigen = r.optText(k("nombre_origen"));
    v.nombreDestino = r.optText(k("nombre_destino"));
    v.instruccionesMandado = r.optText(k("instrucciones_mandado"));
    for (const QJsonValue& item : r.array(k("items_mandado"))) v.itemsMandado << JsonText::of(item);
    v.idFlotilla = r.optText(k("id_flotilla"));
    v.idOperador = r.optText(k("id_operador"));
    // Kept aside because the name from the repartidor join takes precedence; it is applied after
    // that join has been read.
    const auto nombreRepartidorFila = r.optText(k("nombre_repartidor"));
    v.latitudEntrega = r.lenientNumber(k("latitud_entrega"));
    v.longitudEntrega = r.lenientNumber(k("longitud_entrega"));
    v.idVehiculoCliente = r.optText(k("id_vehiculo_cliente"));
    v.vehiculoSnapshot = r.optObject(k("vehiculo_snapshot"));
    v.numeroTapetes = r.optWholeNumber(k("numero_tapetes")).value_or(4);
    v.observacionesRecepcion = r.optText(k("observaciones_recepcion"));
    v.inicioLavadoEn = r.optLocalDateTime(k("inicio_lavado_en"));
    v.finLavadoEn = r.optLocalDateTime(k("fin_lavado_en"));
    v.entregadoEn = r.optLocalDateTime(k("entregado_en"));

    // Values the row lacks come from its joins.
    if (const auto mesa = join(row, "mesas")) v.nombreMesa = JsonText::opt(mesa->value(k("nombre_mesa")));
    const auto cliente = join(row, "clientes");
    const auto direccion = join(row, "direcciones_cliente");
    // The client comes before the address, so when both joins carry a phone the client's is used.
    if (cliente) {
        orElse(v.nombreClienteMostrador, firstText(*cliente, {"nombre_completo", "nombre", "display_name"}));
        orElse(v.telefonoCliente, firstText(*cliente, {"telefono", "phone", "telefono_cliente", "telefono_contacto"}));
    }
    if (direccion) {
        orElse(v.telefonoCliente, firstText(*direccion, {"telefono", "phone", "telefono_cliente", "telefono_contacto"}));
        // The snapshot stored with the sale wins over the joined address row, whose text may have
        // been edited since the sale.
        orElse(v.direccionEntregaSnapshot, lineaDireccion(*direccion));
        orElse(v.nombreDestinatario, trimmedNotBlank(direccion->value(k("nombre_destinatario"))));
        orElse(v.telefonoDestinatario, trimmedNotBlank(direccion->value(k("telefono_destinatario"))));
        orElse(v.linkDestino, trimmedNotBlank(direccion->value(k("link_maps"))));
        orElse(v.latitudEntrega, lenient(direccion->value(k("latitud"))));
        orElse(v.longitudEntrega, lenient(direccion->value(k("longitud"))));
    }
    if (const auto repartidor = join(row, "repartidor")) {
        v.nombreRepartidor = JsonText::opt(repartidor->value(k("display_name")));
        v.telefonoRepartidor = JsonText::opt(repartidor->value(k("telefono")));
    }
    // Serves when the join is missing or has no display_name.
    orElse(v.nombreRepartidor, nombreRepartidorFila);
    if (const auto operador = join(row, "operador")) v.nombreOperador = JsonText::opt(operador->value(k("nombre")));

    // An empty list handed in counts as none given. When the row has no detalles_venta either, the
    // sale keeps an empty list of lines.
    if (!detalles.isEmpty()) {
        v.detalles = detalles;
    } else if (r.has(k("detalles_venta"))) {
        for (const QJsonValue& line : r.array(k("detalles_venta"))) {
            // An element that is not an object is reported under the column's name, so a broken
            // list does not pass as a sale with blank lines.
            if (!line.isObject()) r.fail(k("detalles_venta"), QStringLiteral("una lista de objetos"));
            v.detalles.append(DetalleVentaModel::fromJson(line.toObject()));
        }
    }
    return v;
}

// Built on the first call and shared afterwards. Position i here belongs to values[i] in
// draftToRpcArgs: a new argument goes into both lists at the same place, and the count in the
// static_assert there grows with them.
const QStringList& VentaModel::rpcArgKeys() {
    static const QStringList keys = {
        k("p_id_negocio"), k("p_id_usuario"), k("p_tipo_entrega"), k("p_subtotal"), k("p_costo_envio"),
        k("p_total"), k("p_descuento"), k("p_id_cupon"), k("p_puntos_canjeados"), k("p_descuento_puntos"),
        k("p_cargo_extra"), k("p_cargo_extra_porcentaje"), k("p_cargo_extra_concepto"), k("p_id_cliente"),
        k("p_id_direccion"), k("p_id_mesa"), k("p_personas"), k("p_nombre_mostrador"), k("p_origen_venta"),
        k("p_detalles"), k("p_agendado_para"), k("p_sub_tipo_entrega"), k("p_id_vehiculo_cliente"),
        k("p_vehiculo_snapshot"), k("p_numero_tapetes"), k("p_observaciones_recepcion"), k("p_propina"),
    };
    return keys;
}

QJsonObject VentaModel::draftToRpcArgs(const VentaDraft& d) {
    QJsonArray lines;
    for (const DetalleVentaDraft& line : d.detalles) lines.append(DetalleVentaModel::draftToJson(line));
    // Ids and the counter name go through trimmedOrNull, so an id of "  " is sent as null and not
    // as an id that matches no row. The entries follow the order of rpcArgKeys.
    const QJsonValue values[] = {
        d.idNegocio,
        d.idUsuario,
        d.tipoEntrega.toDb(),
        d.subtotal,
        d.costoEnvio,
        d.total,
        d.descuento,
        trimmedOrNull(d.idCupon),
        d.puntosCanjeados,
        d.descuentoPuntos,
        d.cargoExtra,
        d.cargoExtraPorcentaje,
        JsonText::orNull(d.cargoExtraConcepto),
        trimmedOrNull(d.idCliente),
        trimmedOrNull(d.idDireccion),
        trimmedOrNull(d.idMesa),
        d.personas,
        trimmedOrNull(d.nombreClienteMostrador),
        d.origenVenta,
        lines,
        d.agendadoPara ? QJsonValue(RowReader::toIsoUtc(*d.agendadoPara)) : QJsonValue(QJsonValue::Null),
        JsonText::orNull(d.subTipoEntrega),
        trimmedOrNull(d.idVehiculoCliente),
        d.vehiculoSnapshot ? QJsonValue(*d.vehiculoSnapshot) : QJsonValue(QJsonValue::Null),
        d.numeroTapetes,
        JsonText::orNull(d.observacionesRecepcion),
        d.propina,
    };
    const QStringList& keys = rpcArgKeys();
    // The compiler checks the number of values, not of keys. The loop runs over the keys, so a
    // longer key list would index past the end of this array.
    static_assert(std::size(values) == 27);
    QJsonObject args;
    // For example i = 7 pairs p_id_cupon with the trimmed d.idCupon. A null value is inserted like
    // the others, so its key stays in the arguments.
    for (qsizetype i = 0; i < keys.size(); ++i) args.insert(keys[i], values[i]);
    return args;
}
