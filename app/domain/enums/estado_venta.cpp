/*
 * Converts a sale's payment state to and from its stored text, which differs from the declared
 * name for two of the three states.
 */
#include "domain/enums/estado_venta.h"

#include "domain/errors/argument_exception.h"

QString EstadoVenta::name() const {
    switch (v_) {
    case pendientePago: return QStringLiteral("pendientePago");
    case pagada: return QStringLiteral("pagada");
    case cancelada: return QStringLiteral("cancelada");
    }
    return {};
}

QString EstadoVenta::toString() const { return QStringLiteral("EstadoVenta.") + name(); }

QString EstadoVenta::toDb() const {
    switch (v_) {
    case pendientePago: return QStringLiteral("pendiente_pago");
    // The capital P is part of the stored text: fromDb compares exactly, so "pagada" raises
    // ArgumentException as an unknown state.
    case pagada: return QStringLiteral("Pagada");
    case cancelada: return QStringLiteral("cancelada");
    }
    return {};
}

EstadoVenta EstadoVenta::fromDb(const QString& text) {
    if (text == QStringLiteral("pendiente_pago")) return pendientePago;
    if (text == QStringLiteral("Pagada")) return pagada;
    if (text == QStringLiteral("cancelada")) return cancelada;
    throw ArgumentException(QStringLiteral("EstadoVenta desconocido: ") + text);
}
