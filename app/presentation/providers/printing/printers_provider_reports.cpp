// The two report tickets of the product-sales report sheet.
#include "presentation/providers/printing/printers_provider.h"

#include <QtCore/QDebug>

#include "core/printing/print_service.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// The wording in which the two tickets differ. The printer's name is appended to both log texts;
// falloLog ends in an open bracket that the print loop closes, so a failure on Caja1 logs "...
// (Caja1): " and then the reason. The %1 of unaImpresora takes a printer name, that of
// variasImpresoras a count.
struct TextosReporte {
    QString exitoLog, falloLog, unaImpresora, variasImpresoras;
};

}  // namespace

// Every cashier printer, one after the other, each with a document for its paper.
static QCoro::Task<> imprimirEnCaja(PrintersProvider* provider, Avisos* avisos, QWidget* screen,
                                    std::function<QByteArray(const QString& paperWidth)> construir,
                                    TextosReporte textos) {
    // Both guards are taken before the first wait, because the screen or the provider can be
    // destroyed while a printer is being written to.
    QPointer<QWidget> pantalla(screen);
    QPointer<PrintersProvider> self(provider);
    const QList<PrinterConfig> impresoras = provider->resolveCashierPrinters(screen);
    if (impresoras.isEmpty()) {
        if (pantalla && pantalla->isVisible())
            avisos->error(u"No hay ninguna impresora de caja configurada. Configúrala en Ajustes > Impresoras o en "
                          "Empleados."_s,
                          4000);
        co_return;
    }
    int exitos = 0;
    QStringList fallidas;
    // A failing printer is noted and the loop goes on. With three printers of which the second
    // fails, exitos ends at 2 and fallidas holds one entry.
    for (const PrinterConfig& printer : impresoras) {
        try {
            // Built inside the try, so an exception while composing the document for one paper
            // width counts as that printer's failure and does not stop the others.
            QByteArray bytes = construir(printer.paperWidth);
            co_await provider->_sendBytes(printer, std::move(bytes));
            // With the provider gone the remaining printers are skipped, since sending needs it.
            if (!self) co_return;
            qDebug().noquote() << textos.exitoLog + printer.name;
            ++exitos;
        } catch (const std::exception& e) {
            if (!self) co_return;
            qDebug().noquote() << textos.falloLog + printer.name + u"): "_s + errorText(e);
            fallidas << printer.name + u" ("_s + printer.address + u")"_s;
        }
    }
    // The tickets have already been sent by now; a closed or hidden screen only means that the
    // outcome is not announced.
    if (!pantalla || !pantalla->isVisible()) co_return;
    // Failures win over successes: two printed and one failed shows just the error. Past this test
    // every printer succeeded, so exitos equals the list size and, at 1, first() is the printer
    // that printed.
    if (!fallidas.isEmpty())
        avisos->error(u"Error al imprimir en: "_s + fallidas.join(u", "_s) + u". Verifica la conexión."_s);
    else if (exitos == 1)
        avisos->exito(textos.unaImpresora.arg(impresoras.first().name));
    else if (exitos > 1)
        avisos->exito(textos.variasImpresoras.arg(exitos));
}

QCoro::Task<> PrintersProvider::printReporteProductosTicket(QWidget* screen, QDateTime fin, QDateTime inicio,
                                                            QList<ReporteProductoItem> filas, double porcentajeSocio,
                                                            std::optional<QString> categoriaNombre) {
    // Read once before any wait, so all copies of the report carry the same business name.
    const QString negocio = nombreNegocio();
    // Named before the wait: temporaries in a co_await's arguments are not safe with this compiler.
    std::function<QByteArray(const QString&)> construir = [=](const QString& papel) {
        // Runs once per printer with that printer's paper width. The captures are copies, so the
        // rows and dates stay valid across the waits between printers.
        return PrintService::instance().generateReporteProductosTicketBytes(categoriaNombre, fin, inicio, filas, negocio,
                                                                            porcentajeSocio, papel);
    };
    TextosReporte textos{u"[PrintersProvider] Reporte de productos enviado exitosamente a "_s,
                         u"[PrintersProvider] Error al imprimir reporte de productos ("_s,
                         u"Reporte de productos impreso correctamente en %1."_s,
                         u"Reporte de productos impreso en %1 impresoras."_s};
    co_await imprimirEnCaja(this, avisos_, screen, std::move(construir), std::move(textos));
}

QCoro::Task<> PrintersProvider::printTicketResumenLiquidacion(QWidget* screen, QDateTime fin, QDateTime inicio,
                                                              QString nombreSocio, std::optional<QString> telefonoSocio,
                                                              double porcentajeSocio, double ventaTotal,
                                                              double cantidadTotal) {
    const QString negocio = nombreNegocio();
    // The totals arrive already worked out and are passed on unchanged; papel is the one argument
    // that varies between printers.
    std::function<QByteArray(const QString&)> construir = [=](const QString& papel) {
        return PrintService::instance().generateTicketResumenLiquidacionBytes(
            fin, inicio, negocio, papel, nombreSocio, porcentajeSocio, ventaTotal, cantidadTotal, telefonoSocio);
    };
    TextosReporte textos{u"[PrintersProvider] Ticket resumen de liquidación enviado a "_s,
                         u"[PrintersProvider] Error al imprimir ticket resumen ("_s,
                         u"Ticket de liquidación impreso en %1."_s, u"Ticket de liquidación impreso en %1 impresoras."_s};
    // The guards, the loop and the final notice are shared with the product report, so a change
    // there affects both tickets.
    co_await imprimirEnCaja(this, avisos_, screen, std::move(construir), std::move(textos));
}
