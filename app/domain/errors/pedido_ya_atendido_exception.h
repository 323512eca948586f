#pragma once
// An incoming order another device already accepted or rejected.

#include "domain/errors/venta_exception.h"

class PedidoYaAtendidoException : public VentaException {
public:
    PedidoYaAtendidoException() : VentaException(QStringLiteral("El pedido ya fue atendido en otro dispositivo.")) {}
    QString className() const override { return QStringLiteral("PedidoYaAtendidoException"); }
};
