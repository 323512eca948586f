// Cash-credit voucher and credit-payment receipt (no reset: they are sent as given).

#include <QtCore/QDebug>

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "core/printing/ticket_writer.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;
using PrintText::fixed2;
using PrintText::normalize;

namespace {
using W = TicketWriter;
// Built by passing the bold centred style through doubleOf, so a change to boldCentred also
// reaches the business name and the main amount of both documents.
EscPosStyle large() { return W::doubleOf(W::boldCentred()); }
// An optional holding an empty string counts as absent, so the line or block it guards is dropped
// instead of printing a bare label. Nothing is trimmed: a string of blanks still counts as
// present.
bool present(const std::optional<QString>& s) { return s && !s->isEmpty(); }
}  // namespace

// Fills one TicketWriter from top to bottom and returns its bytes. The paper is fixed at 80 mm, so
// the rule and signature widths are plain numbers here, while the payment receipt below picks them
// by paper. A missing phone or authoriser removes its own line and nothing else.
QByteArray PrintService::generateValeCreditoReceiptBytes(const std::optional<QString>& autorizo, const QString& concepto,
                                                         const QDateTime& fecha, const QString& folio,
                                                         const QString& nombreCliente, double monto,
                                                         const QString& nombreNegocio,
                                                         const std::optional<QString>& telefonoCliente) const {
    TicketWriter w(PaperProfile::mm80());
    w.text(normalize(nombreNegocio), large());
    w.feed(1);
    w.text(u"*** VALE DE CREDITO EN EFECTIVO ***"_s, W::boldCentred());
    w.heavy();
    w.text(normalize(u"Folio:    #"_s + folio), W::bold());
    w.text(u"Fecha:    "_s + PrintText::fechaHora12(fecha));
    w.text(normalize(u"Cliente:  "_s + nombreCliente), W::bold());
    if (present(telefonoCliente)) w.text(normalize(u"Telefono: "_s + *telefonoCliente));
    w.rule(47);
    w.feed(1);
    w.text(u"MONTO ENTREGADO:"_s, W::boldCentred());
    w.text(u"$"_s + fixed2(monto) + u" MXN"_s, large());
    w.feed(1);
    w.text(normalize(u"Concepto: "_s + concepto));
    if (present(autorizo)) w.text(normalize(u"Autorizo: "_s + *autorizo));
    w.feed(1);
    w.text(normalize(u"Me comprometo a liquidar el importe arriba señalado."_s), W::smallCentred());
    w.feed(2);
    w.underscores(32);
    w.text(u"FIRMA DEL CLIENTE"_s, W::boldCentred());
    w.feed(2);
    // The second signature line does not depend on autorizo: it prints even when no authoriser
    // name was given above.
    w.underscores(32);
    w.text(u"FIRMA AUTORIZADA"_s, W::boldCentred());
    w.end();
    return w.bytes();
}

// The three amounts are printed as passed, with no subtraction or check, so the caller must supply
// figures that agree, for example 500 before, 200 paid and 300 left.
QByteArray PrintService::generateComprobanteAbonoReceiptBytes(const QString& nombreCajero, const QString& detalle,
                                                              const QDateTime& fecha, const QString& metodoPago,
                                                              const QString& nombreCliente, double montoAbono,
                                                              double saldoAnterior, double saldoRestante,
                                                              const QString& nombreNegocio, PaperProfile papel,
                                                              const std::optional<QString>& telefonoCliente) const {
    TicketWriter w(papel);
    const bool narrow = w.narrow();
    w.text(normalize(nombreNegocio), large());
    w.feed(1);
    w.text(u"*** COMPROBANTE DE ABONO ***"_s, W::boldCentred());
    if (narrow) w.solid();
    else w.heavy();
    w.text(u"Fecha:    "_s + PrintText::fechaHora12(fecha));
    w.text(normalize(u"Atendio:  "_s + nombreCajero));
    w.text(normalize(u"Cliente:  "_s + nombreCliente), W::bold());
    if (present(telefonoCliente)) w.text(normalize(u"Telefono: "_s + *telefonoCliente));
    w.text(normalize(u"Metodo:   "_s + metodoPago.toUpper()));
    w.text(normalize(u"Detalle:  "_s + detalle));
    w.rule(narrow ? 31 : 47);
    w.feed(1);
    w.text(u"Saldo Anterior:     "_s + Money::formatGrouped(saldoAnterior));
    w.feed(1);
    w.text(u"ABONO RECIBIDO:"_s, W::boldCentred());
    w.text(Money::formatGrouped(montoAbono) + u" MXN"_s, large());
    w.feed(1);
    w.text(u"SALDO RESTANTE:     "_s + Money::formatGrouped(saldoRestante), W::bold());
    w.feed(1);
    // One cent or less counts as settled. The extra 1e-9 absorbs binary rounding: 1.01 - 1 gives
    // slightly more than 0.01 and must still print the settled message, while 0.02 prints the
    // thanks.
    w.text(saldoRestante > 0.01 + 1e-9 ? u"¡Gracias por su abono puntual!"_s : u"¡CUENTA LIQUIDADA EN SU TOTALIDAD!"_s,
           W::boldCentred());
    w.feed(1);
    // The phone decides the app hint and its QR code as well as the Telefono line above.
    if (present(telefonoCliente)) {
        w.text(u"Consulta tu estado de cuenta en la app:"_s, W::centred());
        // A QR failure is logged and swallowed here, so the customer still gets the amounts and
        // the signature line.
        try {
            w.b().qr(links_.tiendaVecindo, narrow ? 4 : 5);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[PrintService] Error generando QR en comprobante de abono: "_s +
                                        QString::fromUtf8(e.what());
        }
        w.feed(1);
    }
    w.feed(1);
    w.underscores(narrow ? 24 : 32);
    w.text(u"FIRMA DE CONFORMIDAD"_s, W::smallCentred());
    w.end();
    return w.bytes();
}
