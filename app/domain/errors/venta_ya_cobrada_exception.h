#pragma once
// A charge of a sale no longer pending payment.

#include "domain/errors/venta_exception.h"

class VentaYaCobradaException : public VentaException {
public:
    explicit VentaYaCobradaException(const QString& idVenta) : VentaException(QStringLiteral("Venta ") + idVenta + QStringLiteral(" ya está cobrada o cancelada.")) {}
    QString className() const override { return QStringLiteral("VentaYaCobradaException"); }
};
