#pragma once
// An employee outside the allowed shift or with access switched off.

#include "domain/errors/venta_exception.h"

class EmpleadoFueraDeTurnoException : public VentaException {
public:
    EmpleadoFueraDeTurnoException() : VentaException(QStringLiteral("No está en turno")) {}
    QString className() const override { return QStringLiteral("EmpleadoFueraDeTurnoException"); }
};
