#pragma once
// A cash charge that receives less than the amount due.

#include "domain/errors/venta_exception.h"

class MontoInsuficienteException : public VentaException {
public:
    MontoInsuficienteException() : VentaException(QStringLiteral("El monto recibido es menor al total.")) {}
    QString className() const override { return QStringLiteral("MontoInsuficienteException"); }
};
