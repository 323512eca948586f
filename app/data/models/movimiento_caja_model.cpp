/*
 * Converts a cash movement between its row and the entity. Reading goes column by column and stops
 * at the first required one that is missing or unusable, while the optional ones stay empty or
 * take a default. Dates are parsed and written by CorteCajaModel in both directions, so the two
 * models share one date format.
 */
#include "data/models/movimiento_caja_model.h"
#include "data/models/json_text.h"

#include "data/models/corte_caja_model.h"
#include "data/models/row_reader.h"

namespace {
QString text(const RowReader& r, const char* key) {
    const auto t = r.optText(QString::fromLatin1(key));
    // fail has to throw, because the next line dereferences the optional unconditionally.
    if (!t) r.fail(QString::fromLatin1(key), QStringLiteral("un texto"));
    return *t;
}
}  // namespace

MovimientoCaja MovimientoCajaModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("movimientos_caja"));
    MovimientoCaja m;
    m.idMovimiento = text(r, "id_movimiento");
    m.idCorte = text(r, "id_corte");
    m.idNegocio = text(r, "id_negocio");
    m.idUsuario = text(r, "id_usuario");
    const auto monto = r.optJsonNumber(QStringLiteral("monto"));
    // The amount has no default: a movement without one is refused instead of being read as 0.
    if (!monto) r.fail(QStringLiteral("monto"), QStringLiteral("un número"));
    m.monto = *monto;
    m.tipo = TipoMovimientoCaja::fromString(text(r, "tipo"));
    m.concepto = text(r, "concepto");
    // Read from subtipo_salida alone; the subtipo_corte key that toJson also writes is not
    // consulted.
    m.subtipoSalida = r.optText(QStringLiteral("subtipo_salida"));
    m.idProveedor = r.optText(QStringLiteral("id_proveedor"));
    // A row without a payment method is taken as a transfer, so toJson then writes "transferencia"
    // explicitly.
    m.metodoPago = r.optText(QStringLiteral("metodo_pago")).value_or(QStringLiteral("transferencia"));
    const auto creado = CorteCajaModel::parseAsWritten(text(r, "creado_en"));
    if (!creado) r.fail(QStringLiteral("creado_en"), QStringLiteral("una fecha ISO-8601"));
    m.creadoEn = *creado;
    return m;
}

QJsonObject MovimientoCajaModel::toJson(const MovimientoCaja& m) {
    return QJsonObject{
        {QStringLiteral("id_movimiento"), m.idMovimiento},
        {QStringLiteral("id_corte"), m.idCorte},
        {QStringLiteral("id_negocio"), m.idNegocio},
        {QStringLiteral("id_usuario"), m.idUsuario},
        {QStringLiteral("monto"), m.monto},
        {QStringLiteral("tipo"), m.tipo.name()},
        {QStringLiteral("concepto"), m.concepto},
        {QStringLiteral("subtipo_corte"), JsonText::orNull(m.subtipoSalida)},
        {QStringLiteral("subtipo_salida"), JsonText::orNull(m.subtipoSalida)},
        {QStringLiteral("id_proveedor"), JsonText::orNull(m.idProveedor)},
        {QStringLiteral("metodo_pago"), m.metodoPago},
        {QStringLiteral("creado_en"), CorteCajaModel::isoAsHeld(m.creadoEn)},
    };
}
