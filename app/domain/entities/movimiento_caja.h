#pragma once
// Money put into or taken out of a session outside a sale (a movimientos_caja row).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

#include "domain/enums/tipo_movimiento_caja.h"

struct MovimientoCaja {
    QString idMovimiento{};
    QString idCorte{};
    QString idNegocio{};
    QString idUsuario{};
    double monto = 0;  // positive
    TipoMovimientoCaja tipo = TipoMovimientoCaja::entrada;
    QString concepto{};
    std::optional<QString> subtipoSalida{};  // "ajuste_venta" marks a refund that only adjusts a sale
    std::optional<QString> idProveedor{};
    QString metodoPago = QStringLiteral("transferencia");  // stored text
    QDateTime creadoEn{};
};
