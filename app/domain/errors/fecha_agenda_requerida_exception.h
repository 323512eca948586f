/*
 * Defines a sale error with a fixed message, which callers raise without arguments.
 */
#pragma once
// A scheduled order without its date.

#include "domain/errors/venta_exception.h"

class FechaAgendaRequeridaException : public VentaException {
public:
    FechaAgendaRequeridaException() : VentaException(QStringLiteral("La modalidad agendar requiere fecha y hora.")) {}
    // The inherited toString() puts this before the message.
    QString className() const override { return QStringLiteral("FechaAgendaRequeridaException"); }
};
