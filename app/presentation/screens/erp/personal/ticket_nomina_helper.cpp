/*
 * Turns a settled payroll into the printer bytes of its receipt. The text is written from top to
 * bottom through one TicketWriter, whose buffer is returned at the end, so the order of the calls
 * is the order on paper. Amounts go through dinero() and two-column rows through fila(), which
 * picks the column widths. Totals are printed as the payroll carries them and are not added up
 * again here.
 */
#include "presentation/screens/erp/personal/ticket_nomina_helper.h"

#include "core/printing/ticket_writer.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/entities/nomina.h"

using namespace Qt::StringLiterals;

namespace {

QString dinero(double v) { return Money::formatGrouped(v); }

// Characters a column of u twelfths holds on 58 mm paper.
int capacidad(int u) { return (u * 32 - 5) / 12; }

// Label 7 twelfths, value 5; a longer label takes 8 or 9 twelfths while the value
// still fits the rest, so that it is not cut in two lines.
void fila(TicketWriter& w, const QString& etiqueta, const QString& valor, bool negrita = false) {
    // Capacities are 18, 20 and 23 characters for 7, 8 and 9 twelfths, leaving 12, 10 and 7 for
    // the value. "TOTAL PERCEPCIONES:" has 19, so it takes 8 twelfths if its value has at most 10
    // characters. "SALDO DEUDA RESTANTE:" has 21 and needs 9, which leaves room for a value of 7.
    // When no split holds both, the row stays at 7 and 5.
    int u = 7;
    for (int k = 7; k <= 9; ++k)
        if (etiqueta.size() <= capacidad(k) && valor.size() <= capacidad(12 - k)) {
            u = k;
            break;
        }
    w.row({{u, etiqueta, negrita ? TicketWriter::bold() : TicketWriter::normal()},
           {12 - u, valor, negrita ? TicketWriter::boldRight() : TicketWriter::right()}});
}

}  // namespace

QByteArray TicketNominaHelper::generarBytesReciboNomina(const QString& nombreNegocio, const Nomina& n,
                                                        double saldoRestante) {
    TicketWriter w(PaperProfile::mm58());
    // Comes first so that styles left over from an earlier job do not carry into this receipt.
    w.b().reset();
    w.text((nombreNegocio.trimmed().isEmpty() ? u"Mi Negocio"_s : nombreNegocio).toUpper(), TicketWriter::boldCentred());
    if (!n.nombreGrupo.value_or(QString()).isEmpty())
        w.text(u"UNIDAD: "_s + n.nombreGrupo->toUpper(), TicketWriter::boldCentred());
    w.solid();
    EscPosStyle titulo = TicketWriter::boldCentred();
    // Only the height is doubled; the width stays normal, so the characters per line do not
    // change.
    titulo.height = 2;
    w.text(u"RECIBO DE NÓMINA"_s, titulo);
    w.solid();
    w.text(u"COLABORADOR: "_s + n.nombreEmpleado, TicketWriter::bold());
    if (!n.telefonoEmpleado.value_or(QString()).isEmpty()) w.text(u"TELÉFONO:    "_s + *n.telefonoEmpleado);
    if (n.rolEmpleado) w.text(u"PUESTO:      "_s + n.rolEmpleado->toUpper());
    // The period prints the calendar dates as stored, whereas the payment is a moment in time and
    // is converted to local time first.
    w.text(u"PERÍODO:     "_s + Formato::fecha(n.fechaInicio.date()) + u" al "_s + Formato::fecha(n.fechaFin.date()));
    w.text(u"FECHA PAGO:  "_s + Formato::fechaHora(n.fechaPago.toLocalTime()));
    w.heavy();
    w.text(u"PERCEPCIONES:"_s, TicketWriter::bold());
    fila(w, u"Sueldo Base:"_s, dinero(n.sueldoBase));
    // Optional items get a line only when above zero, but both totals are always printed, even if
    // no item stands above them.
    if (n.propinas > 0) fila(w, u"Propinas POS:"_s, dinero(n.propinas));
    if (n.percepcionesExtra > 0) fila(w, u"Bonos / Extra:"_s, dinero(n.percepcionesExtra));
    fila(w, u"TOTAL PERCEPCIONES:"_s, dinero(n.totalPercepciones), true);
    w.solid();
    w.text(u"DEDUCCIONES:"_s, TicketWriter::bold());
    if (n.deduccionPrestamos > 0) fila(w, u"Deducción Préstamo:"_s, u"-"_s + dinero(n.deduccionPrestamos));
    if (n.deduccionesExtra > 0) fila(w, u"Otras Retenciones:"_s, u"-"_s + dinero(n.deduccionesExtra));
    fila(w, u"TOTAL DEDUCCIONES:"_s, u"-"_s + dinero(n.totalDeducciones), true);
    w.heavy();
    EscPosStyle neto = TicketWriter::bold();
    neto.height = 2;
    EscPosStyle netoValor = TicketWriter::boldRight();
    netoValor.height = 2;
    // Equal halves hold 15 characters each, enough for the 14 of this label.
    w.row({{6, u"NETO RECIBIDO:"_s, neto}, {6, dinero(n.sueldoNeto), netoValor}});
    w.text(u"MÉTODO DE PAGO: "_s + n.metodoPago.toUpper());
    w.solid();
    // A balance in the employee's favour is no debt left.
    fila(w, u"SALDO DEUDA RESTANTE:"_s, dinero(Money::clampZero(saldoRestante)), true);
    if (!n.notas.value_or(QString()).trimmed().isEmpty()) w.text(u"NOTAS: "_s + *n.notas);
    w.feed(2);
    // As wide as a full line of 32 characters.
    w.underscores(32);
    w.text(u"FIRMA DE CONFORMIDAD"_s, TicketWriter::boldCentred());
    w.text(n.nombreEmpleado, TicketWriter::centred());
    w.feed(2);
    // The cut has to be the last command, after the feed that moves the signature block clear of
    // it.
    w.b().cut();
    return w.bytes();
}
