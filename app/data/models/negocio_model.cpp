/*
 * Copies a business between its JSON row and the entity, one column to one field, with the same
 * keys in both directions. Reading supplies defaults for settings the row lacks; writing puts out
 * the values held, so a default becomes explicit after a round trip. For example, a row without
 * intervalo_reserva_minutos reads as 30 and is written back with 30. A new column has to be added
 * to both functions.
 */
#include "data/models/negocio_model.h"
#include "data/models/json_text.h"

#include "data/models/row_reader.h"

Negocio NegocioModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("Negocio"));
    Negocio n;
    // id and nombre go through stricter readers than the rest and get no fallback here.
    n.id = r.requiredString(QStringLiteral("id"));
    n.nombre = r.presentText(QStringLiteral("nombre"));
    n.urlLogo = r.optString(QStringLiteral("url_logo"));
    n.urlPortada = r.optString(QStringLiteral("url_portada"));
    // Coordinates stay optional, so an unknown position is not confused with latitude 0, longitude
    // 0.
    n.latitud = r.optNumber(QStringLiteral("latitud"));
    n.longitud = r.optNumber(QStringLiteral("longitud"));
    n.tarifaEnvioBase = r.number(QStringLiteral("tarifa_envio_base"));
    n.tarifaEnvioLlevar = r.number(QStringLiteral("tarifa_envio_llevar"));
    n.tarifaKm = r.number(QStringLiteral("tarifa_km"));
    n.bloqueado = r.boolean(QStringLiteral("bloqueado"));
    n.onboardingCompletado = r.boolean(QStringLiteral("onboarding_completado"));
    // The one flag here with an explicit true: a row without this column counts as enabled.
    n.b2cHabilitado = r.boolean(QStringLiteral("b2c_habilitado"), true);
    // Without these columns the business gets a 30 minute interval and a capacity of 1.
    n.intervaloReservaMinutos = r.integer(QStringLiteral("intervalo_reserva_minutos"), 30);
    n.capacidadSimultaneaReserva = r.integer(QStringLiteral("capacidad_simultanea_reserva"), 1);
    n.demandaActual = r.string(QStringLiteral("demanda_actual"), QStringLiteral("baja"));
    n.transferenciaActiva = r.boolean(QStringLiteral("transferencia_activa"));
    // The transfer details are read whatever transferencia_activa says, so switching it off does
    // not lose them.
    n.transferenciaBanco = r.optString(QStringLiteral("transferencia_banco"));
    n.transferenciaCuentaClabe = r.optString(QStringLiteral("transferencia_cuenta_clabe"));
    n.transferenciaBeneficiario = r.optString(QStringLiteral("transferencia_beneficiario"));
    n.transferenciaInstrucciones = r.optString(QStringLiteral("transferencia_instrucciones"));
    // The default of 50 applies even when the deposit is not mandatory, since the flag is read on
    // its own below.
    n.porcentajeAnticipoReserva = r.integer(QStringLiteral("porcentaje_anticipo_reserva"), 50);
    n.anticipoReservaObligatorio = r.boolean(QStringLiteral("anticipo_reserva_obligatorio"));
    n.direccion = r.optString(QStringLiteral("direccion"));
    n.telefono = r.optString(QStringLiteral("telefono"));
    n.fidelidadActiva = r.boolean(QStringLiteral("fidelidad_activa"));
    // Loyalty settings take their defaults independently of fidelidad_activa: 5 for accumulation,
    // 1 for the point value, 12 months to expiry and a minimum of 0 points.
    n.fidelidadPorcentajeAcumulacion = r.number(QStringLiteral("fidelidad_porcentaje_acumulacion"), 5);
    n.fidelidadValorPunto = r.number(QStringLiteral("fidelidad_valor_punto"), 1);
    n.fidelidadVencimientoMeses = r.integer(QStringLiteral("fidelidad_vencimiento_meses"), 12);
    n.fidelidadMinimoPuntosCanje = r.integer(QStringLiteral("fidelidad_minimo_puntos_canje"), 0);
    return n;
}

namespace {
}  // namespace

// QJsonObject keeps its keys sorted, so the order of these inserts does not affect the output.
QJsonObject NegocioModel::toJson(const Negocio& n) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), n.id);
    o.insert(QStringLiteral("nombre"), n.nombre);
    // Optional fields go through JsonText::orNull and are inserted without a condition, unlike
    // MesaDto's id_area, which is skipped when empty.
    o.insert(QStringLiteral("url_logo"), JsonText::orNull(n.urlLogo));
    o.insert(QStringLiteral("url_portada"), JsonText::orNull(n.urlPortada));
    // The coordinates are optional numbers and use the same helper as the optional texts.
    o.insert(QStringLiteral("latitud"), JsonText::orNull(n.latitud));
    o.insert(QStringLiteral("longitud"), JsonText::orNull(n.longitud));
    o.insert(QStringLiteral("tarifa_envio_base"), n.tarifaEnvioBase);
    o.insert(QStringLiteral("tarifa_envio_llevar"), n.tarifaEnvioLlevar);
    o.insert(QStringLiteral("tarifa_km"), n.tarifaKm);
    o.insert(QStringLiteral("bloqueado"), n.bloqueado);
    o.insert(QStringLiteral("onboarding_completado"), n.onboardingCompletado);
    o.insert(QStringLiteral("b2c_habilitado"), n.b2cHabilitado);
    o.insert(QStringLiteral("intervalo_reserva_minutos"), n.intervaloReservaMinutos);
    o.insert(QStringLiteral("capacidad_simultanea_reserva"), n.capacidadSimultaneaReserva);
    o.insert(QStringLiteral("demanda_actual"), n.demandaActual);
    o.insert(QStringLiteral("transferencia_activa"), n.transferenciaActiva);
    o.insert(QStringLiteral("transferencia_banco"), JsonText::orNull(n.transferenciaBanco));
    o.insert(QStringLiteral("transferencia_cuenta_clabe"), JsonText::orNull(n.transferenciaCuentaClabe));
    o.insert(QStringLiteral("transferencia_beneficiario"), JsonText::orNull(n.transferenciaBeneficiario));
    o.insert(QStringLiteral("transferencia_instrucciones"), JsonText::orNull(n.transferenciaInstrucciones));
    // Written even when the deposit is not mandatory, matching how fromJson reads it.
    o.insert(QStringLiteral("porcentaje_anticipo_reserva"), n.porcentajeAnticipoReserva);
    o.insert(QStringLiteral("anticipo_reserva_obligatorio"), n.anticipoReservaObligatorio);
    o.insert(QStringLiteral("direccion"), JsonText::orNull(n.direccion));
    o.insert(QStringLiteral("telefono"), JsonText::orNull(n.telefono));
    o.insert(QStringLiteral("fidelidad_activa"), n.fidelidadActiva);
    o.insert(QStringLiteral("fidelidad_porcentaje_acumulacion"), n.fidelidadPorcentajeAcumulacion);
    o.insert(QStringLiteral("fidelidad_valor_punto"), n.fidelidadValorPunto);
    o.insert(QStringLiteral("fidelidad_vencimiento_meses"), n.fidelidadVencimientoMeses);
    o.insert(QStringLiteral("fidelidad_minimo_puntos_canje"), n.fidelidadMinimoPuntosCanje);
    return o;
}
