/*
 * Prints the cash-cut ticket on the given printer and reports the outcome in floating messages.
 * The ticket is completed from the printer's data, turned into bytes once, and sent over the
 * network, USB or Bluetooth according to the printer's type. Exceptions derived from
 * std::exception end here as a log line and an error message, so the awaiting caller can't tell a
 * failure from a printed ticket.
 */
#include "presentation/screens/caja/impresion_corte_caja.h"

#include <QtCore/QDebug>

#include "core/platform/line_printer_channel.h"
#include "core/printing/print_service.h"
#include "data/services/printer_transport.h"
#include "data/services/spooler_maintenance.h"
#include "domain/errors/error_text.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

QCoro::Task<> ImpresionCorteCaja::imprimir(CorteCajaTicketInput in, std::optional<PrinterConfig> impresora) {
    if (!impresora) {
        qWarning().noquote() << u"[PrintersProvider] No hay impresoras de caja configuradas para el corte."_s;
        FloatingMessages::warning(u"No hay ninguna impresora de caja configurada para este operador/caja."_s, 4000);
        co_return;
    }
    // Name and paper width come from the printer, replacing the caller's, and must be set before
    // the bytes are generated from `in`.
    in.nombreEstacion = impresora->name;
    in.paperWidth = impresora->paperWidth;
    if (in.nombreNegocio.isEmpty()) in.nombreNegocio = u"Mi Negocio"_s;
    const QByteArray bytes = PrintService::instance().generateCorteCajaReceiptBytes(in);
    // These live in the coroutine's frame, so they last across the awaits below; the transport,
    // declared last, is destroyed before what it was built on.
    LinePrinterChannel canal;
    SpoolerMaintenance cola;
    PrinterTransport transporte(canal, cola);
    try {
        switch (impresora->type) {
        case PrinterType::network:
            co_await transporte.sendToNetworkPrinter(impresora->address, impresora->port, bytes);
            break;
        case PrinterType::usb:
            co_await transporte.sendToUsbPrinter(impresora->address, impresora->name, bytes);
            break;
        case PrinterType::bluetooth:
            co_await transporte.sendToBluetoothPrinter(impresora->address, bytes);
            break;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PrintersProvider] Error al imprimir ticket de corte de caja ("_s + impresora->name +
                                    u"): "_s + errorText(e);
        FloatingMessages::error(u"No se pudo conectar con la impresora de caja para el corte: "_s + impresora->name +
                                u" ("_s + impresora->address + u"). Verifica la conexión de red."_s);
        co_return;
    }
    FloatingMessages::success(u"Ticket de corte de caja impreso correctamente en "_s + impresora->name + u"."_s);
}
