// Sale receipt, credit-sale ticket and pre-bill.

#include <QtCore/QDebug>
#include <QtGui/QImage>

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "core/printing/sale_print_facts.h"
#include "core/printing/ticket_writer.h"

using namespace Qt::StringLiterals;
using namespace SalePrintFacts;
using PrintText::fixed2;
using PrintText::money;
using PrintText::normalize;

namespace {

using W = TicketWriter;

// "a | b": 8 and 4 units, both right unless given.
void pair(TicketWriter& w, const QString& a, const QString& b, EscPosStyle sa = W::right(), EscPosStyle sb = W::right()) {
    // The units are shares of a 12-unit row, so the two cells must keep adding up to 12.
    w.row({{8, a, sa}, {4, b, sb}});
}

// Coordinates win over a stored link. They are written in the shortest form that reads back to the
// same double and joined with ? or & depending on whether base already has a query: 19.43 and
// -99.13 on a plain base give ?q=19.43,-99.13. Both coordinates are needed; otherwise the trimmed
// linkDestino is used, and an empty result tells the caller to skip the map block.
QString mapsLink(const Venta& v, const QString& base) {
    if (v.latitudEntrega && v.longitudEntrega) {
        const QString q = QString::number(*v.latitudEntrega, 'g', QLocale::FloatingPointShortest) + u',' +
                          QString::number(*v.longitudEntrega, 'g', QLocale::FloatingPointShortest);
        return base + (base.contains(u'?') ? u"&q="_s : u"?q="_s) + q;
    }
    if (v.linkDestino && !v.linkDestino->trimmed().isEmpty()) return v.linkDestino->trimmed();
    return {};
}

}  // namespace

// Serves the paid ticket, the credit-sale ticket and the pre-bill from one flow: the flags
// computed first choose the heading and the payment section, and the settings switch whole blocks
// on or off. Amounts come from the sale as stored; the total is not recomputed from the lines.
QByteArray PrintService::generateCashierReceiptBytes(const CashierReceiptInput& in) const {
    const Venta& v = in.venta;
    const PrinterSettings& s = in.settings;
    TicketWriter w(PaperProfile::forWidth(in.paperWidth));
    const int qrSize = w.narrow() ? 4 : 5;

    const bool pendiente = v.estadoVenta == EstadoVenta::pendientePago;
    const bool credito = v.metodoPago && *v.metodoPago == MetodoPago::credito;
    // The two pre-bill flags differ in one case, a pending credit sale at a table: its heading
    // says credit sale, while the payment section still treats it as a pre-bill. An explicit
    // in.preCuenta sets both.
    const bool encabezadoPrecuenta = in.preCuenta || (pendiente && hasTable(v) && !credito);
    const bool pagoPrecuenta = in.preCuenta || (pendiente && hasTable(v));
    const bool delivery = isDelivery(v);
    const std::optional<QString> telefono = customerPhone(v, in.telefonoNegocio);
    std::optional<QString> cliente;
    // The phone replaces a missing name only for a linked customer or a delivery. The delivery
    // block compares against this value later to avoid printing the same number twice.
    if (hasText(v.nombreClienteMostrador)) cliente = v.nombreClienteMostrador->trimmed();
    else if (telefono && (hasText(v.idCliente) || delivery)) cliente = telefono;
    const double saldo = v.saldoPendiente();

    w.b().reset();
    // The logo is optional decoration: bytes that do not decode are skipped silently, and an
    // exception is logged, after which the receipt continues with the heading.
    if (s.showLogo && !in.logo.isEmpty()) {
        try {
            QImage img = QImage::fromData(in.logo);
            if (!img.isNull()) {
                const int max = w.narrow() ? 320 : 384;
                // Only shrinks, keeping the proportions: an 800x400 logo becomes 384x192 on wide
                // paper, and a 200-pixel one is left as it is.
                if (img.width() > max) img = img.scaledToWidth(max, Qt::SmoothTransformation);
                // scaledToWidth reports failure with a null image, so this turns it into the
                // logged path below before the image reaches the printer builder.
                if (img.isNull()) throw std::runtime_error("no se pudo escalar");
                w.b().image(img);
                w.feed(1);
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[PrintService] Error al procesar imagen de logo en el ticket: "_s +
                                        QString::fromUtf8(e.what());
        }
    }
    w.heading(in.nombreNegocio);
    if (hasText(in.telefonoNegocio)) w.text(normalize(u"Tel: "_s + in.telefonoNegocio->trimmed()), W::centred());
    if (hasText(in.direccionNegocio)) w.text(normalize(in.direccionNegocio->trimmed()), W::centred());
    w.text(encabezadoPrecuenta ? u"PRECUENTA"_s : credito ? u"VENTA A CREDITO"_s : u"TICKET DE VENTA"_s,
           W::boldCentred());
    w.solid();
    w.text(u"Folio: #"_s + v.folio, W::bold());
    w.text(u"Fecha: "_s + PrintText::fecha(v.creadoEn) + u"  Hora: "_s + PrintText::hora12(v.creadoEn));
    QString modalidad = u"Modalidad: "_s + PrintText::tipoLabel(v.tipoEntrega);
    // Any subtype other than domicilio, including a missing one, is printed as store pick-up.
    if (v.tipoEntrega == TipoEntrega::llevar)
        modalidad += v.subTipoEntrega.value_or(QString()) == u"domicilio" ? u" (A DOMICILIO)"_s : u" (RETIRO EN TIENDA)"_s;
    w.text(normalize(modalidad));
    if (hasTable(v))
        w.text(normalize(u"Mesa: "_s + (v.nombreMesa && !v.nombreMesa->isEmpty() ? *v.nombreMesa : *v.idMesa)));
    if (cliente) w.text(normalize(u"Cliente: "_s + *cliente));
    if (hasText(v.nombreDestinatario)) {
        QString t = u"Recibe: "_s + v.nombreDestinatario->trimmed();
        if (hasText(v.telefonoDestinatario)) t += u' ' + v.telefonoDestinatario->trimmed();
        w.text(normalize(t), W::bold());
    }
    if (delivery) {
        // Skipped when the phone already stands as the customer name above.
        if (telefono && telefono != cliente) w.text(u"Telefono: "_s + *telefono);
        if (v.direccionEntregaSnapshot && !v.direccionEntregaSnapshot->isEmpty())
            w.text(normalize(u"Direccion: "_s + *v.direccionEntregaSnapshot), W::bold());
        if (s.showMapsQr) {
            const QString link = mapsLink(v, links_.mapasBusqueda);
            if (!link.isEmpty()) {
                w.feed(1);
                w.text(u"UBICACION GPS (GOOGLE MAPS):"_s, W::boldCentred());
                // If the code cannot be generated, the captions around it still print and the sale
                // data that follows is unaffected.
                try {
                    w.b().qr(link, qrSize);
                } catch (const std::exception& e) {
                    qWarning().noquote() << u"[PrintService] Error generando QR de Maps: "_s + QString::fromUtf8(e.what());
                }
                w.text(u"Escanea para abrir en Maps"_s, W::centred());
                w.feed(1);
            }
        }
    }
    if (hasVehicle(v)) {
        w.dashed();
        w.text(normalize(u"AUTO: "_s + v.vehiculoDescripcion().value_or(u"Vehiculo"_s)), W::bold());
        const QString tipo = vehicleSizeAndMats(v);
        if (!tipo.isEmpty()) w.text(normalize(tipo));
        if (const auto obs = receptionNotes(v)) w.text(normalize(u"Obs: "_s + *obs), W::bold());
    }
    if (v.agendadoPara) {
        w.solid();
        w.text((delivery ? u"HORA DE ENTREGA"_s : u"HORA DE RECOGIDA"_s) + u": "_s + PrintText::hora12(*v.agendadoPara),
               w.title());
    }
    if (s.showServer) {
        QString quien;
        // The server's name comes first. Without one, a missing origin or pos is shown as the
        // till, and another origin is printed as stored.
        if (hasText(in.nombreAtendio)) quien = in.nombreAtendio->trimmed();
        else if (!v.origenVenta || *v.origenVenta == u"pos") quien = u"Caja"_s;
        else quien = *v.origenVenta;
        w.text(normalize(u"Le atendio: "_s + quien));
    }
    w.solid();

    if (s.showProducts) {
        // Both layouts add up to 12 units with the quantity column: 2+6+4 on narrow paper, where
        // the amount needs a larger share, and 2+7+3 on wide.
        const int nombreU = w.narrow() ? 6 : 7;
        const int totalU = w.narrow() ? 4 : 3;
        w.row({{2, u"Cant"_s, W::bold()}, {nombreU, u"Producto"_s, W::bold()}, {totalU, u"Total"_s, W::boldRight()}});
        w.dashed();
        for (const DetalleVenta& l : v.detalles) {
            w.row({{2, QString::number(l.cantidad) + u'x', W::normal()},
                   {nombreU, normalize(lineName(in.drafts, l)), W::normal()},
                   {totalU, money(l.subtotal), W::right()}});
            const QString opciones = optionsWithExtras(l);
            if (!opciones.isEmpty()) w.text(normalize(u"  * "_s + opciones));
            if (l.notasCocina && !l.notasCocina->isEmpty()) w.text(normalize(u"  Nota: "_s + *l.notasCocina));
        }
        w.solid();
    }

    if (s.showTotal) {
        pair(w, u"Subtotal:"_s, money(v.subtotal));
        if (v.descuento > 0) pair(w, u"Descuento:"_s, u"-$"_s + fixed2(v.descuento));
        if (v.descuentoPuntos > 0) {
            QString etiqueta;
            // The point count appears in the label only when at least one point was redeemed, so a
            // discount stored without its points does not print a zero count.
            if (v.esRedondeoConPuntos)
                etiqueta = v.puntosCanjeados < 1 ? u"Redondeo con puntos:"_s
                                                 : u"Redondeo pts (%1 pts):"_s.arg(v.puntosCanjeados);
            else
                etiqueta = v.puntosCanjeados < 1 ? u"Desc. puntos:"_s : u"Desc. puntos (%1 pts):"_s.arg(v.puntosCanjeados);
            pair(w, etiqueta, u"-$"_s + fixed2(v.descuentoPuntos));
        }
        if (s.showShipping && v.costoEnvio > 0) pair(w, u"Envío:"_s, money(v.costoEnvio));
        if (v.cargoExtra > 0) {
            QString etiqueta = hasText(v.cargoExtraConcepto) ? v.cargoExtraConcepto->trimmed() : u"Cargo extra"_s;
            // The percentage is only information in the label; the amount printed is cargoExtra
            // itself, not a value worked out from it.
            if (v.cargoExtraPorcentaje > 0) etiqueta += u" ("_s + PrintText::percent(v.cargoExtraPorcentaje) + u"%)"_s;
            pair(w, normalize(etiqueta + u':'), u"+$"_s + fixed2(v.cargoExtra));
        }
        if (v.propina > 0) pair(w, u"Propina:"_s, u"+$"_s + fixed2(v.propina));
        // Rounding can go either way, so it is tested against zero and printed without a fixed
        // sign, unlike the charges and discounts above.
        if (v.redondeo != 0) pair(w, u"Redondeo:"_s, money(v.redondeo));
        pair(w, u"TOTAL:"_s, money(v.total), W::boldRight(), W::boldRight());

        // Narrow paper keeps the normal size, because doubled text would leave too little room for
        // a phrase with an amount.
        auto banner = [&](const QString& t) {
            w.text(normalize(t), w.narrow() ? W::boldCentred() : W::doubleOf(W::boldCentred()));
        };
        // Shared by the partial-payment, unpaid and recorded-payments paths, so the outstanding
        // amount looks the same in each. The banner wording depends on whether the driver has to
        // collect it.
        auto pendingBlock = [&](double monto) {
            w.dashed();
            pair(w, u"PENDIENTE DE PAGO:"_s, money(monto), W::boldRight(), W::boldRight());
            banner(u"*** "_s + (delivery ? u"COBRAR AL ENTREGAR"_s : u"SALDO PENDIENTE"_s) + u": $"_s + fixed2(monto) +
                   u" ***"_s);
        };

        // An absent list and an empty one are handled alike: the payment section is then derived
        // from the fields of the sale. The else branch can therefore rely on at least one
        // movement.
        const bool sinPagos = !in.pagos || in.pagos->isEmpty();
        if (sinPagos) {
            // Money was received but no movements were supplied, so it is shown as one payment
            // under the sale's method. This test comes first, so a part-paid pending sale shows
            // its balance instead of the full total.
            if (v.montoPagado > 0) {
                QString etiqueta = u"Abono"_s;
                if (v.metodoPago) etiqueta += u" ("_s + PrintText::pagoLabel(*v.metodoPago) + u')';
                pair(w, normalize(etiqueta + u':'), u"-$"_s + fixed2(v.montoPagado));
                if (saldo > 0) pendingBlock(saldo);
            } else if (!pendiente || pagoPrecuenta) {
                // A pre-bill stops here without a payment line, since the customer has not chosen
                // how to pay yet.
                if (!pagoPrecuenta && v.metodoPago) {
                    w.dashed();
                    // The test is the stored address, not the delivery flag. With an address only
                    // the method is printed, without amount received or change.
                    if (v.direccionEntregaSnapshot && !v.direccionEntregaSnapshot->isEmpty()) {
                        w.text(normalize(u"Pago: "_s + PrintText::pagoLabel(*v.metodoPago)), W::right());
                    } else {
                        // Without a recorded amount received, the total is shown. For a total of
                        // 85 paid with 100, the line shows 100 and the next one 15 as change.
                        pair(w, u"Pago: "_s + PrintText::pagoLabel(*v.metodoPago), money(v.montoRecibido.value_or(v.total)));
                        if (v.cambio && *v.cambio > 0) pair(w, u"Cambio:"_s, money(*v.cambio));
                    }
                }
            } else if (!credito) {
                pendingBlock(v.total);
            } else {
                // Reached by a pending credit sale with nothing paid and no table or pre-bill, so
                // the balance of this note equals its total and both lines print v.total.
                // deudaCredito is the customer's wider debt and is shown only when positive.
                w.dashed();
                {
                    w.text(u"FORMA DE PAGO: A CREDITO"_s, W::bold());
                    QString cuenta;
                    if (hasText(v.nombreClienteMostrador)) cuenta = v.nombreClienteMostrador->trimmed();
                    else if (hasText(v.telefonoCliente)) cuenta = u"Cliente "_s + v.telefonoCliente->trimmed();
                    else cuenta = u"DEUDA GENERAL"_s;
                    w.text(normalize(u"CUENTA: "_s + cuenta), W::bold());
                    pair(w, u"TOTAL A CREDITO:"_s, money(v.total), W::boldRight(), W::boldRight());
                    pair(w, u"SALDO NOTA:"_s, money(v.total), W::boldRight(), W::boldRight());
                    if (in.deudaCredito && *in.deudaCredito > 0)
                        pair(w, u"DEUDA TOTAL ACUMULADA:"_s, money(*in.deudaCredito), W::boldRight(), W::boldRight());
                    banner(u"*** VENTA A CREDITO ***"_s);
                }
            }
        } else {
            w.dashed();
            // A balance of one cent or less also counts as paid, so a rounding remainder does not
            // turn the list into partial payments.
            const bool pagada = v.estadoVenta == EstadoVenta::pagada || saldo <= 0.01;
            w.text(pagada ? u"FORMAS DE PAGO:"_s : u"ABONOS REGISTRADOS:"_s, W::bold());
            // QHash has no stable order, so orden keeps the methods in the order they first appear
            // while suma adds up their amounts.
            QStringList orden;
            QHash<QString, double> suma;
            double todo = 0;
            for (const MovimientoCaja& m : *in.pagos) {
                // Trimming and lower-casing merge variants of one method: Efectivo with 50 and
                // efectivo with 30 become a single line of 80.
                const QString k = m.metodoPago.trimmed().toLower();
                // Must run before the addition below, because operator[] inserts the key and
                // contains would then always be true.
                if (!suma.contains(k)) orden << k;
                suma[k] += m.monto;
                todo += m.monto;
            }
            if (pagada && v.metodoPago) {
                const double base = v.montoPagado > 0 ? v.montoPagado : v.total;
                // Movements may cover less than what was paid. The difference goes to the sale's
                // own method: with 100 paid and movements of 60, the remaining 40 is added there.
                // The max keeps movements above the base from producing a negative line.
                const double resto = std::max(0.0, base - todo);
                if (resto > 0.01) {
                    const QString k = v.metodoPago->toDb();
                    // toDb must yield the same trimmed lower-case text as the keys above for the
                    // remainder to join an existing line; otherwise it gets a line of its own.
                    if (!suma.contains(k)) orden << k;
                    suma[k] += resto;
                }
            }
            // On a paid sale these are plain amounts; on an unpaid one the minus sign shows them
            // as deductions from the total.
            for (const QString& k : orden)
                pair(w, normalize(u" "_s + PrintText::pagoStringLabel(k) + u':'),
                     pagada ? money(suma[k]) : u"-$"_s + fixed2(suma[k]), W::normal(), W::right());
            if (!pagada && saldo > 0.01) pendingBlock(saldo);
        }
        w.solid();
    }

    // Stands outside the showTotal block, so points are reported even when the settings hide the
    // amounts.
    if (v.puntosGanados > 0 || v.puntosCanjeados > 0) {
        w.text(u"PUNTOS DE FIDELIDAD"_s, W::boldCentred());
        if (v.puntosCanjeados > 0) {
            pair(w, v.esRedondeoConPuntos ? u" Redondeo Cuenta:"_s : u" Puntos Canjeados:"_s,
                 u"-%1 pts"_s.arg(v.puntosCanjeados), W::normal(), W::boldRight());
            if (v.descuentoPuntos > 0)
                pair(w, v.esRedondeoConPuntos ? u" Ahorro Redondeo:"_s : u" Descuento Puntos:"_s,
                     u"-$"_s + fixed2(v.descuentoPuntos), W::normal(), W::right());
        }
        if (v.puntosGanados > 0)
            pair(w, u" Puntos Ganados:"_s, u"+%1 pts"_s.arg(v.puntosGanados), W::normal(), W::boldRight());
        w.dashed();
    }

    // The app code is printed when the customer has something to look up: a credit balance,
    // points, or a phone on the sale. The credit wording takes precedence when more than one
    // applies.
    if (credito || v.puntosGanados > 0 || v.puntosCanjeados > 0 || hasText(v.telefonoCliente)) {
        w.text(credito ? u"Consulta tu saldo y abonos en la app:"_s : u"Consulta tus puntos en la app:"_s, W::centred());
        try {
            w.b().qr(links_.tiendaVecindo, qrSize);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[PrintService] Error generando QR: "_s + QString::fromUtf8(e.what());
        }
        w.solid();
    }
    if (v.propina > 0)
        w.text(normalize(u"¡Gracias por la propina de $"_s + fixed2(v.propina) + u" pesos!"_s), W::boldCentred());
    w.text(u"¡Gracias por su preferencia!"_s, W::boldCentred());
    w.end();
    return w.bytes();
}
