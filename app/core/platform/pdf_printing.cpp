/*
 * Lists printers and sends PDF bytes to one of them through the application's method channel. Both
 * calls look the channel up afresh, so with no engine attached they fail with the error from
 * PlatformChannels when awaited.
 */
#include "core/platform/pdf_printing.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
const QString kCanalPdf = QStringLiteral("cobalu/pdf_printing");
}

QCoro::Task<QList<PdfPrinting::Printer>> PdfPrinting::listPrinters() {
    const QVariant r = co_await PlatformChannels::channel(kCanalPdf).invokeMethod(QStringLiteral("listPrinters"));
    QList<Printer> out;
    for (const QVariant& v : r.toList()) {
        const QVariantMap m = v.toMap();
        // The values fill Printer by position and must follow its field order; swapping the two
        // flags would still compile. A missing entry gives empty text or false.
        out.append({m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("model")).toString(),
                    m.value(QStringLiteral("location")).toString(), m.value(QStringLiteral("isDefault")).toBool(),
                    m.value(QStringLiteral("isAvailable")).toBool()});
    }
    co_return out;
}

QCoro::Task<> PdfPrinting::printPdf(QString printerName, QByteArray pdf, QString documentName) {
    const QVariantMap args{{QStringLiteral("printer"), printerName},
                           {QStringLiteral("bytes"), pdf},
                           {QStringLiteral("name"), documentName}};
    co_await PlatformChannels::channel(kCanalPdf).invokeMethod(QStringLiteral("printPdf"), args);
}
