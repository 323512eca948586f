#pragma once
// The back end does not know the sale.

#include "domain/errors/venta_exception.h"

class VentaNoEncontradaException : public VentaException {
public:
    explicit VentaNoEncontradaException(const QString& idVenta) : VentaException(QStringLiteral("Venta ") + idVenta + QStringLiteral(" no existe.")) {}
    QString className() const override { return QStringLiteral("VentaNoEncontradaException"); }
};
