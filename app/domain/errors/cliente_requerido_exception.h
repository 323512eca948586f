#pragma once
// A delivery order without customer or address.

#include "domain/errors/venta_exception.h"

class ClienteRequeridoException : public VentaException {
public:
    ClienteRequeridoException() : VentaException(QStringLiteral("La modalidad domicilio requiere cliente y dirección.")) {}
    QString className() const override { return QStringLiteral("ClienteRequeridoException"); }
};
