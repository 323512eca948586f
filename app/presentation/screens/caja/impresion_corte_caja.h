#pragma once
// The cut ticket on the cashier printer of whoever closes (else of the
// session's cashier): built by PrintService, sent over the raw-printer
// channel. Printer failures are told to the user, never raised.

#include <QCoro/QCoroTask>

#include <optional>

#include "core/printing/print_document_inputs.h"
#include "domain/entities/printer_config.h"

class ImpresionCorteCaja {
public:
    static QCoro::Task<> imprimir(CorteCajaTicketInput in, std::optional<PrinterConfig> impresora);
};
