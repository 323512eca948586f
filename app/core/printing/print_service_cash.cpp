// Cash-cut ticket and tip-payout receipt.

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "core/printing/ticket_writer.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;
using PrintText::fixed2;
using PrintText::money;
using PrintText::normalize;

namespace {
using W = TicketWriter;
}

// Prints heading, shift data, sales by payment method, cash flow, expected against counted amounts
// and finally the movements. The expected cash and the difference are not derived from the rows
// above them, so the caller has to pass figures that agree with each other.
QByteArray PrintService::generateCorteCajaReceiptBytes(const CorteCajaTicketInput& in) const {
    TicketWriter w(PaperProfile::forWidth(in.paperWidth));
    const CorteCaja& c = in.corte;
    w.b().reset();
    w.heading(in.nombreNegocio);
    w.text(u"CORTE DE CAJA (TURNO)"_s, W::boldCentred());
    if (!in.nombreEstacion.isEmpty()) w.text(normalize(u"Caja: "_s + in.nombreEstacion), W::boldCentred());
    // The first five characters of the id serve as a short shift number: "a1b2c3d4" prints as
    // T-A1B2C. A shorter id is printed whole.
    w.text(u"Turno: T-"_s + c.idCorte.left(5).toUpper(), W::boldCentred());
    w.solid();
    w.text(normalize(u"Cajero: "_s + in.nombreCajero));
    w.text(u"Apertura: "_s + PrintText::fechaHora12(c.fechaApertura));
    // A shift without a closing time shows the time of printing.
    w.text(u"Cierre:   "_s + PrintText::fechaHora12(c.fechaCierre.value_or(now())));
    w.text(u"Estado:   "_s + (c.estado == CorteCajaEstado::abierta ? u"ABIERTA"_s : u"CERRADA"_s));
    w.solid();
    w.text(u"RESUMEN DE VENTAS"_s, W::bold());
    auto r66 = [&](const QString& a, const QString& b, EscPosStyle sa = W::normal(), EscPosStyle sb = W::right()) {
        w.row({{6, a, sa}, {6, b, sb}});
    };
    // The second column takes what is left of the 12 units, because EscPosBuilder::row throws for
    // any other sum.
    auto r = [&](int ua, const QString& a, const QString& b, EscPosStyle sa, EscPosStyle sb) {
        w.row({{ua, a, sa}, {12 - ua, b, sb}});
    };
    r66(u"Metodo"_s, u"Ventas"_s, W::bold(), W::boldRight());
    r66(u"Efectivo:"_s, money(in.ventasEfectivo));
    r66(u"Tarjeta:"_s, money(in.ventasTarjeta));
    r66(u"Transferencia:"_s, money(in.ventasTransferencia));
    if (in.ventasBilletera > 0) r66(u"Billetera Digital:"_s, money(in.ventasBilletera));
    // Sums all four methods, including the wallet when its own row was left out for being zero:
    // 100 + 50 + 25 + 0 prints 175.
    r(8, u"TOTAL VENTAS (%1):"_s.arg(in.numeroVentas),
      money(in.ventasEfectivo + in.ventasTarjeta + in.ventasTransferencia + in.ventasBilletera), W::bold(), W::boldRight());
    w.dashed();
    w.text(u"FLUJO DE EFECTIVO"_s, W::bold());
    r(8, u"Fondo Inicial:"_s, money(c.fondoInicial), W::normal(), W::right());
    r(8, u"(+) Ventas Efectivo:"_s, money(in.ventasEfectivo), W::normal(), W::right());
    r(8, u"(+) Entradas Manuales:"_s, money(in.entradasEfectivo), W::normal(), W::right());
    r(8, u"(-) Salidas Manuales:"_s, money(in.salidasEfectivo), W::normal(), W::right());
    r(8, u"(-) Reembolsos:"_s, money(in.reembolsosEfectivo), W::normal(), W::right());
    w.dashed();
    // Transfers and card payments entered by hand during the shift add to what each method should
    // show. Only entries count, and the method must match the lower-case text exactly. With 500 in
    // transfer sales and a transfer entry of 200, the expected transfer amount below is 700.
    double entradasTransfer = 0, entradasTarjeta = 0;
    for (const MovimientoCaja& m : in.movimientos) {
        if (m.tipo != TipoMovimientoCaja::entrada) continue;
        if (m.metodoPago == u"transferencia") entradasTransfer += m.monto;
        if (m.metodoPago == u"tarjeta") entradasTarjeta += m.monto;
    }
    QString dif;
    // Rounded before the comparison, so that a floating-point residue such as 0.0000001 prints as
    // exact and not as a surplus of $0.00. The sign is written by hand and the amount made
    // positive: -12.5 gives "-$12.50 (Faltante)".
    const double diferencia = Money::roundCents(in.diferencia);
    if (diferencia == 0) dif = u"$0.00 (Exacto)"_s;
    else if (diferencia > 0) dif = u"+$"_s + fixed2(diferencia) + u" (Sobrante)"_s;
    else dif = u"-$"_s + fixed2(-diferencia) + u" (Faltante)"_s;
    r(7, u"EFECTIVO ESPERADO:"_s, money(in.efectivoEsperado), W::bold(), W::boldRight());
    r(7, u"EFECTIVO CONTADO:"_s, money(in.efectivoContado), W::bold(), W::boldRight());
    // The value gets 7 units because of its suffix. At normal width in font A, 7 units of 58 mm
    // paper hold 18 characters, just enough for "+$12.50 (Sobrante)"; 6 units would hold 15 and
    // wrap it.
    r(5, u"DIFERENCIA:"_s, dif, W::bold(), W::boldRight());
    r(7, u"TRANSF. ESPERADA:"_s, money(in.ventasTransferencia + entradasTransfer), W::bold(), W::boldRight());
    r(7, u"TARJETA ESPERADA:"_s, money(in.ventasTarjeta + entradasTarjeta), W::bold(), W::boldRight());
    w.solid();
    // Refunds marked as a sale adjustment are left out of the printed list; a refund without a
    // subtype stays in.
    QList<MovimientoCaja> listados;
    for (const MovimientoCaja& m : in.movimientos)
        if (!(m.tipo == TipoMovimientoCaja::reembolso && m.subtipoSalida.value_or(QString()) == u"ajuste_venta"))
            listados << m;
    if (!listados.isEmpty()) {
        w.text(u"MOVIMIENTOS DE TURNO"_s, W::bold());
        for (const MovimientoCaja& m : listados) {
            const bool entrada = m.tipo == TipoMovimientoCaja::entrada;
            // The sign comes from the movement type alone, so everything that is not an entry gets
            // a minus and the stored amount is expected to be positive. The payment method is
            // shown for entries only.
            QString t = u"  "_s + (entrada ? u'+' : u'-') + u'$' + fixed2(m.monto) + u" \u00B7 "_s + m.concepto;
            if (entrada) t += u" ("_s + m.metodoPago + u')';
            w.text(normalize(t));
        }
        // Inside the condition, so that a shift with no listed movements does not get two rules in
        // a row.
        w.solid();
    }
    w.end();
    return w.bytes();
}

// Builds one copy per call, so a full settlement takes two calls. Any copia other than 1 prints
// the texts of the second copy.
QByteArray PrintService::generateTipSettlementTicketBytes(const QString& nombreCajero, const QString& nombreEmpleado,
                                                          const QString& referencia, const QString& nombreNegocio,
                                                          int copia, double monto, const QString& paperWidth) const {
    TicketWriter w(PaperProfile::forWidth(paperWidth));
    // Read once, so that the date and the hour printed below belong to the same instant even
    // around midnight.
    const QDateTime ahora = now();
    w.b().reset();
    w.heading(nombreNegocio);
    w.text(u"ENTREGA DE PROPINAS"_s, W::boldCentred());
    w.text(normalize(copia == 1 ? u"COPIA 1: RECEPTOR (EMPLEADO / MESERO)"_s : u"COPIA 2: CONTROL DE CAJA / NEGOCIO"_s),
           W::boldCentred());
    w.solid();
    w.text(u"Fecha: "_s + PrintText::fecha(ahora) + u"  Hora: "_s + PrintText::hora12(ahora));
    if (!referencia.isEmpty()) w.text(u"Ref/Movimiento: #"_s + referencia);
    w.text(normalize(u"Empleado / Mesero: "_s + nombreEmpleado), W::bold());
    w.text(normalize(u"Entrego (Caja): "_s + nombreCajero));
    w.solid();
    w.text(u"MONTO ENTREGADO"_s, W::boldCentred());
    w.text(u"$"_s + fixed2(monto) + u" MXN"_s, W::doubleOf(W::boldCentred()));
    w.text(normalize(u"Concepto: Liquidacion de propinas acumuladas"_s), W::centred());
    w.dashed();
    w.feed(2);
    // The signature line takes 24 of the 32 characters on 58 mm paper and 32 of the 48 on 80 mm.
    w.underscores(w.narrow() ? 24 : 32);
    // Each copy is signed by the other party: the employee's carries the cash desk's signature,
    // and the cash desk's carries the employee's.
    w.text(normalize(copia == 1 ? u"Firma / Sello de Caja (Entrego)"_s : u"Firma de Empleado (Recibio)"_s), W::centred());
    w.end();
    return w.bytes();
}
