#pragma once
// Creation refused by a business rule of the back end (its own message).

#include "domain/errors/venta_exception.h"

class VentaRechazadaException : public VentaException {
public:
    explicit VentaRechazadaException(const QString& message) : VentaException(message) {}
    // The agenda slot of a scheduled order has no capacity left.
    static VentaRechazadaException sinCupoAgenda() {
        return VentaRechazadaException(QStringLiteral("El horario seleccionado ya no tiene cupo disponible en la agenda."));
    }
    QString className() const override { return QStringLiteral("VentaRechazadaException"); }
};
