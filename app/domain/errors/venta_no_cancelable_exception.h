/*
 * Defines a sale error whose message names the sale.
 */
#pragma once
// A cancellation of a sale already cancelled.

#include "domain/errors/venta_exception.h"

class VentaNoCancelableException : public VentaException {
public:
    // The id is inserted unchanged: "V7" gives "Venta V7 no puede cancelarse: ya está cancelada".
    explicit VentaNoCancelableException(const QString& idVenta) : VentaException(QStringLiteral("Venta ") + idVenta + QStringLiteral(" no puede cancelarse: ya está cancelada")) {}
    QString className() const override { return QStringLiteral("VentaNoCancelableException"); }
};
