// Channel "cobalu/pdf_printing": the installed printers and printing PDF bytes.
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include "engine/method_channel.h"
#include "pdf_printing/pdf_printer.h"
#include "plugins/plugin_registrations.h"

// Serves two requests, one listing printers and one printing. The name given by listPrinters is
// what printPdf expects back as "printer", since the printer is looked up again by that name on
// each job.
COBALU_PLUGIN_EXPORT void PdfPrintingPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/pdf_printing"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        const QVariantMap args = call.arguments.toMap();
        if (call.method == QLatin1String("listPrinters")) {
            QVariantList printers;
            const QString defaultName = QPrinterInfo::defaultPrinterName();
            for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
                // The default printer is recognised by comparing names, so no entry is marked when
                // the default name matches none of them. With no printers installed the reply is
                // an empty list, not an error.
                printers.append(QVariantMap{
                    {QStringLiteral("name"), info.printerName()},
                    {QStringLiteral("model"), info.makeAndModel()},
                    {QStringLiteral("location"), info.location()},
                    {QStringLiteral("isDefault"), info.printerName() == defaultName},
                    {QStringLiteral("isAvailable"), info.state() != QPrinter::Error},
                });
            }
            result.success(printers);
        } else if (call.method == QLatin1String("printPdf")) {
            const QString name = args.value(QStringLiteral("printer")).toString();
            const QByteArray bytes = args.value(QStringLiteral("bytes")).toByteArray();
            const QPrinterInfo info = QPrinterInfo::printerInfo(name);
            // A missing "printer" argument becomes an empty name and ends here too, so a job never
            // falls back to the default printer.
            if (name.isEmpty() || info.isNull()) {
                result.error(QStringLiteral("printer_not_found"), QStringLiteral("No se encontró la impresora: ") + name);
                return;
            }
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setDocName(args.value(QStringLiteral("name"), QStringLiteral("Documento")).toString());
            // Runs to the end inside the handler, so the reply goes out only after the last page
            // has been painted.
            const QString error = PdfPrinter::print(bytes, printer);
            if (error.isEmpty()) result.success(true);
            else result.error(QStringLiteral("print_failed"), error);
        } else {
            result.notImplemented();
        }
    });
}
