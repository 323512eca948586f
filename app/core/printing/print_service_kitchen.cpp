// Kitchen order and its cancellation.

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "core/printing/sale_print_facts.h"
#include "core/printing/ticket_writer.h"

using namespace Qt::StringLiterals;
using namespace SalePrintFacts;
using PrintText::normalize;

namespace {

// Double size on both papers, bold on 80 mm only.
EscPosStyle large(const TicketWriter& w, EscPosAlign align = EscPosAlign::left) {
    // Double width halves the characters that fit on a line, which matters for long product names.
    // The align argument exists for the scheduled time, which is centred; the other callers keep
    // the left default.
    return EscPosStyle{.bold = !w.narrow(), .align = align, .width = 2, .height = 2};
}

// Call this behind hasTable(v), as both tickets do: without a usable table name it dereferences
// idMesa unchecked. An empty name is treated like a missing one, so the id is printed instead.
QString tableName(const Venta& v) {
    return v.nombreMesa && !v.nombreMesa->isEmpty() ? *v.nombreMesa : *v.idMesa;
}

}  // namespace

// onlyExtras changes the title and nothing else. The ticket prints exactly the lines in lineas,
// not v.detalles, so the caller must already have narrowed the list to what the kitchen should
// prepare.
QByteArray PrintService::generateKitchenTicketBytes(const DraftsPorDetalle& drafts, bool onlyExtras,
                                                    const QList<DetalleVenta>& lineas,
                                                    const std::optional<QString>& telefonoNegocio,
                                                    const QString& paperWidth, const Venta& v) const {
    TicketWriter w(PaperProfile::forWidth(paperWidth));
    const bool delivery = isDelivery(v);
    const std::optional<QString> telefono = customerPhone(v, telefonoNegocio);
    // True for a linked customer id or a typed counter name. It lets the phone stand in for the
    // name further down.
    const bool tieneCliente = hasText(v.idCliente) || hasText(v.nombreClienteMostrador);

    w.b().reset();
    w.text(normalize(onlyExtras ? u"*** COOP / EXTRA ***"_s : u"COMANDA COCINA"_s), w.title());
    // Tests the two delivery types directly instead of using the delivery flag, so pick-up orders
    // get the takeaway mark too.
    if (v.tipoEntrega == TipoEntrega::domicilio || v.tipoEntrega == TipoEntrega::llevar)
        w.text(normalize(u"(PARA LLEVAR)"_s), w.title());
    w.solid();
    w.text(u"Folio: #"_s + v.folio, large(w));
    w.text(u"Hora: "_s + PrintText::hora12(v.creadoEn));
    if (hasTable(v)) w.text(normalize(u"Mesa: "_s + tableName(v)), large(w));

    // A typed name wins. Otherwise the phone identifies the customer, but only when the sale has a
    // customer or is a delivery; in other cases the line is left out even if a phone was found.
    std::optional<QString> cliente;
    if (hasText(v.nombreClienteMostrador)) cliente = v.nombreClienteMostrador->trimmed();
    else if (telefono && (tieneCliente || delivery)) cliente = telefono;
    if (cliente) w.text(normalize(u"Cliente: "_s + *cliente), TicketWriter::bold());
    if (hasText(v.nombreDestinatario)) {
        QString t = u"Recibe: "_s + v.nombreDestinatario->trimmed();
        if (hasText(v.telefonoDestinatario)) t += u' ' + v.telefonoDestinatario->trimmed();
        w.text(normalize(t), TicketWriter::bold());
    }
    // When the phone already served as the customer name, cliente equals telefono and this line is
    // skipped, so the number is not printed twice.
    if (delivery && telefono && cliente != telefono) w.text(u"Tel: "_s + *telefono, TicketWriter::bold());
    if (delivery && v.direccionEntregaSnapshot && !v.direccionEntregaSnapshot->isEmpty())
        w.text(normalize(u"Dir: "_s + *v.direccionEntregaSnapshot), TicketWriter::bold());

    if (hasVehicle(v)) {
        w.dashed();
        w.text(normalize(u"AUTO: "_s + v.vehiculoDescripcion().value_or(u"Vehiculo"_s)), large(w));
        const QString tipo = vehicleSizeAndMats(v);
        if (!tipo.isEmpty()) w.text(normalize(tipo), TicketWriter::bold());
        if (const auto obs = receptionNotes(v)) w.text(normalize(u"Obs: "_s + *obs), TicketWriter::bold());
    }
    // Only scheduled orders get this block. The time is when the order is due, unlike the Hora
    // line above, which shows when the sale was created.
    if (v.agendadoPara) {
        w.solid();
        w.text((delivery ? u"HORA DE ENTREGA"_s : u"HORA DE RECOGIDA"_s) + u": "_s + PrintText::hora12(*v.agendadoPara),
               large(w, EscPosAlign::center));
    }
    w.solid();
    // Each item prints its quantity and name, then its options and its kitchen note if there are
    // any, and closes with a dashed line so that notes cannot be read as belonging to the next
    // item.
    for (const DetalleVenta& l : lineas) {
        w.text(normalize(QString::number(l.cantidad) + u"x "_s + lineName(drafts, l)), large(w));
        const QString opciones = optionNames(l);
        if (!opciones.isEmpty()) w.text(normalize(u" >> "_s + opciones), large(w));
        if (l.notasCocina && !l.notasCocina->isEmpty())
            w.text(normalize(u" * NOTA: "_s + *l.notasCocina), large(w));
        w.dashed();
    }
    w.end();
    return w.bytes();
}

// Prints a notice for the lines in lineas and leaves the sale untouched. As with the kitchen
// order, the caller chooses the lines, so a partial cancellation passes just the items being
// dropped.
QByteArray PrintService::generateKitchenCancellationTicketBytes(const DraftsPorDetalle& drafts,
                                                                const QList<DetalleVenta>& lineas,
                                                                const std::optional<QString>& telefonoNegocio,
                                                                const QString& paperWidth, const Venta& v) const {
    TicketWriter w(PaperProfile::forWidth(paperWidth));
    const std::optional<QString> telefono = customerPhone(v, telefonoNegocio);
    const bool tieneCliente = hasText(v.idCliente) || hasText(v.nombreClienteMostrador);

    w.b().reset();
    w.text(normalize(u"*** ANULADO / CANCELADO ***"_s), w.title());
    w.text(normalize(u">>> NO PREPARAR ESTOS ITEMS <<<"_s), TicketWriter::boldCentred());
    w.heavy();
    w.text(u"Folio: #"_s + v.folio, large(w));
    // Uses the current time rather than v.creadoEn, because the kitchen needs to know when the
    // cancellation was issued.
    w.text(u"Hora Anulación: "_s + PrintText::hora12(now()));
    if (hasTable(v)) w.text(normalize(u"Mesa: "_s + tableName(v)), large(w));
    std::optional<QString> cliente;
    // Narrower than in the kitchen order: being a delivery is not enough here for the phone to
    // replace the name; the sale must have a customer id.
    if (hasText(v.nombreClienteMostrador)) cliente = v.nombreClienteMostrador->trimmed();
    else if (telefono && tieneCliente) cliente = telefono;
    if (cliente) w.text(normalize(u"Cliente: "_s + *cliente), TicketWriter::bold());
    if (hasVehicle(v)) w.text(normalize(u"AUTO: "_s + v.vehiculoDescripcion().value_or(u"Vehiculo"_s)), large(w));
    w.heavy();
    for (const DetalleVenta& l : lineas) {
        // The word CANCELAR is repeated on every item, so a line still reads as a cancellation
        // when seen apart from the header.
        w.text(normalize(u"CANCELAR: "_s + QString::number(l.cantidad) + u"x "_s + lineName(drafts, l)), large(w));
        const QString opciones = optionNames(l);
        // Options and notes stay at normal size here, unlike on the kitchen order, so the
        // cancelled item itself stands out.
        if (!opciones.isEmpty()) w.text(normalize(u" >> [CANCELADO]: "_s + opciones), TicketWriter::bold());
        if (l.notasCocina && !l.notasCocina->isEmpty())
            w.text(normalize(u" * NOTA: "_s + *l.notasCocina), TicketWriter::bold());
        w.dashed();
    }
    w.end();
    return w.bytes();
}
