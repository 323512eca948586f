/*
 * Prepares logo images for storage and lays out the test page of a printer. The page is written
 * through a TicketWriter, whose underlying builder is reset first, and the finished bytes are
 * returned for the caller to send. The clock is injected, so a fixed one gives repeatable output.
 */
#include "core/printing/print_service.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtGui/QImage>

#include "core/printing/print_text.h"
#include "core/printing/ticket_writer.h"
#include "core/utils/clock.h"

using namespace Qt::StringLiterals;
using PrintText::normalize;

// An empty clock function falls back to the program's clock, so now() can be called without a
// check.
PrintService::PrintService(ClockFn clock, PrintLinks links)
    : clock_(clock ? std::move(clock) : ClockFn([] { return Clock::now(); })), links_(std::move(links)) {}

// Data that is not an image gives an empty result without a log line; a failed PNG encoding is
// thrown and caught here, logged, and also gives an empty result.
QByteArray PrintService::processLogoBytes(const QByteArray& imageFile) {
    try {
        QImage img = QImage::fromData(imageFile);
        if (img.isNull()) return {};
        // Only shrinks, keeping the proportions: 800 x 400 becomes 384 x 192, while a 200 pixel
        // wide logo keeps its size.
        if (img.width() > 384) img = img.scaledToWidth(384, Qt::SmoothTransformation);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG")) throw std::runtime_error("no se pudo codificar PNG");
        return out;
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PrintService] Error al procesar bytes de imagen: "_s + QString::fromUtf8(e.what());
        return {};
    }
}

QByteArray PrintService::generateTestPage(const PrinterConfig& printer, const TestPageOptions& o) const {
    TicketWriter w(PaperProfile::forWidth(printer.paperWidth));
    w.b().reset();
    const QString titulo = normalize(o.titulo.value_or(u"PRUEBA DE CONEXION"_s));
    // With an employee name, that name takes the large heading and the title moves to the line
    // below.
    if (o.empleadoNombre && !o.empleadoNombre->trimmed().isEmpty()) {
        w.text(normalize(o.empleadoNombre->trimmed().toUpper()), w.title());
        w.text(titulo, TicketWriter::boldCentred());
    } else {
        w.text(titulo, w.title());
    }
    w.solid();
    w.text(normalize(u"Impresora: "_s + printer.name), TicketWriter::bold());
    w.text(u"Tipo: "_s + printer.type.name().toUpper() + u" | Formato: "_s + printer.paperWidth.toUpper());
    w.text(u"Rol: "_s + printer.role.name().toUpper());
    QString dir = u"Direccion: "_s + printer.address;
    if (printer.type == PrinterType::network) dir += u':' + QString::number(printer.port);
    w.text(dir);
    bool lista = false;
    if (o.productosAsignados && !o.productosAsignados->isEmpty()) {
        lista = true;
        w.solid();
        w.text(normalize(u"PRODUCTOS QUE COCINA (%1):"_s.arg(o.productosAsignados->size())), TicketWriter::bold());
        for (const QString& p : *o.productosAsignados) w.text(normalize(u"  * "_s + p));
    }
    if (o.categoriasAsignadas && !o.categoriasAsignadas->isEmpty()) {
        lista = true;
        w.solid();
        w.text(normalize(u"CATEGORIAS ASIGNADAS (%1):"_s.arg(o.categoriasAsignadas->size())), TicketWriter::bold());
        for (const QString& c : *o.categoriasAsignadas) w.text(normalize(u"  * "_s + c));
    }
    // The general kitchen line appears only when neither list was printed, since a list already
    // says what this printer handles.
    if (!lista && (printer.role == PrinterRole::cocina || printer.role == PrinterRole::mixta)) {
        w.solid();
        w.text(u"COCINA GENERAL: Todos los productos"_s, TicketWriter::bold());
    }
    w.solid();
    w.text(u"Fecha: "_s + PrintText::fechaHora24(now()), TicketWriter::smallCentred());
    // Narrow paper is only fed, with no cut command; on wide paper the cut adds five line feeds of
    // its own after these two.
    if (w.narrow()) {
        w.feed(1);
    } else {
        w.feed(2);
        w.b().cut();
    }
    return w.bytes();
}
