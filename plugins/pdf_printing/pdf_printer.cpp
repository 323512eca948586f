/*
 * Reads a PDF held in memory and paints each page as one image, going from byte buffer to parsed
 * document to painter. Nothing reaches the printer until the document has loaded and has at least
 * one page.
 */
#include "pdf_printing/pdf_printer.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPrintSupport/QPrinter>

QString PdfPrinter::print(const QByteArray& pdf, QPrinter& printer) {
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly)) return QStringLiteral("No se pudo leer el documento");
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        return QStringLiteral("El documento PDF no es válido");
    QPainter painter;
    if (!painter.begin(&printer)) return QStringLiteral("No se pudo abrir la impresora");
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) printer.newPage();
        const QRect target = painter.viewport();
        const QSizeF pagePoints = document.pagePointSize(i);
        // Keeps the page's proportions: 595x842 points on a 4800x6800 viewport becomes 4800x6793,
        // limited by the width.
        QSize pixels = pagePoints.scaled(target.size(), Qt::KeepAspectRatio).toSize();
        if (pixels.isEmpty()) continue;
        const QImage image = document.render(i, pixels);
        painter.drawImage(QRect(target.topLeft(), pixels), image);
    }
    painter.end();
    return {};
}
