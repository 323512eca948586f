/*
 * Reads a customer voucher from a database row and works out what is still owed on it. Gaps in the
 * row are filled with defaults, and the balance is computed from the two amounts at each call.
 */
#include "domain/entities/vale_cliente.h"

#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

double ValeCliente::saldoPendiente() const {
    const double debe = monto - montoPagado;
    // With monto 200 and montoPagado 150 this gives 50; 250 paid against 200 gives 0 rather than a
    // negative debt.
    return Money::isPositive(debe) ? debe : 0;
}

bool ValeCliente::esPendiente() const {
    return estado == QStringLiteral("pendiente") && Money::isPositive(saldoPendiente());
}

ValeCliente ValeCliente::fromMap(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("vales_clientes"));
    auto opt = [&](const char* k) { return JsonText::opt(row.value(QString::fromLatin1(k))); };
    ValeCliente v;
    v.idVale = opt("id_vale").value_or(QString());
    v.idCliente = opt("id_cliente");
    v.nombreCliente = opt("nombre_cliente").value_or(QStringLiteral("Cliente"));
    v.telefonoCliente = opt("telefono_cliente");
    v.folio = opt("folio");
    v.concepto = opt("concepto").value_or(QStringLiteral("Vale en efectivo"));
    v.monto = r.optJsonNumber(QStringLiteral("monto")).value_or(0);
    v.montoPagado = r.optJsonNumber(QStringLiteral("monto_pagado")).value_or(0);
    v.estado = opt("estado").value_or(QStringLiteral("pendiente"));
    v.autorizadoPor = opt("autorizado_por");
    const auto fecha = opt("fecha");
    const auto parsed = fecha ? RowReader::parseIsoLocal(*fecha, true) : std::nullopt;
    // A fecha that is missing or gives no parsed value becomes the current time, so reading such a
    // row twice can give different values.
    v.fecha = parsed ? *parsed : Clock::now();
    return v;
}
