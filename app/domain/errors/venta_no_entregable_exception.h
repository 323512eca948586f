/*
 * Defines a sale error that builds its message around the sale's id.
 */
#pragma once
// Marking a cancelled sale as delivered.

#include "domain/errors/venta_exception.h"

class VentaNoEntregableException : public VentaException {
public:
    explicit VentaNoEntregableException(const QString& idVenta) : VentaException(QStringLiteral("Venta ") + idVenta + QStringLiteral(" no puede marcarse como entregada: está cancelada")) {}
    // Without this override, toString() would begin with the base name "VentaException".
    QString className() const override { return QStringLiteral("VentaNoEntregableException"); }
};
