/*
 * Builds a debt from a sale row, tolerating absent fields: missing amounts count as 0, missing
 * texts stay unset.
 */
#include "domain/entities/deuda_item.h"

#include <QtCore/QJsonArray>

#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "data/models/json_text.h"
#include "data/models/row_reader.h"

DeudaItem DeudaItem::fromMap(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("deuda"));
    DeudaItem d;
    d.idVenta = JsonText::of(row.value(QStringLiteral("id_venta")));
    d.folio = JsonText::opt(row.value(QStringLiteral("folio")));
    d.total = r.optJsonNumber(QStringLiteral("total")).value_or(0);
    d.montoPagado = r.optJsonNumber(QStringLiteral("monto_pagado")).value_or(0);
    const double diferencia = d.total - d.montoPagado;
    // An overpaid sale owes nothing: 500 minus 520 gives 0, so it cannot reduce a sum of balances.
    d.saldo = diferencia > 0 ? diferencia : 0;
    const auto creado = JsonText::opt(row.value(QStringLiteral("creado_en")));
    const auto parsed = creado ? RowReader::parseIsoLocal(*creado, true) : std::nullopt;
    // A missing or unreadable date becomes the current time, which makes the debt look new rather
    // than old.
    d.creadoEn = parsed ? *parsed : Clock::now();
    d.nombreClienteMostrador = JsonText::opt(row.value(QStringLiteral("nombre_cliente_mostrador")));
    d.telefonoCliente = JsonText::opt(row.value(QStringLiteral("telefono_cliente")));
    const QJsonValue lines = row.value(QStringLiteral("detalles_venta"));
    // Without a joined array the list stays empty; elements that are not objects are skipped.
    if (lines.isArray())
        for (const QJsonValue& line : lines.toArray())
            if (line.isObject()) d.detalles.append(line.toObject());
    return d;
}
