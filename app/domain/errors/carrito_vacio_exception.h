#pragma once
// An order created or edited without lines.

#include "domain/errors/venta_exception.h"

class CarritoVacioException : public VentaException {
public:
    CarritoVacioException() : VentaException(QStringLiteral("No se puede crear un pedido con el carrito vacío.")) {}
    QString className() const override { return QStringLiteral("CarritoVacioException"); }
};
