// The payroll receipt decoded back to its lines: the full document, and the rows that
// go with a missing group, phone, tips, bonuses, deduction or notes.
#include <gtest/gtest.h>

#include "domain/entities/nomina.h"
#include "escpos_decoder.h"
#include "presentation/screens/erp/personal/ticket_nomina_helper.h"

using namespace Qt::StringLiterals;

namespace {

// The sample payroll that the tests in this suite start from. Its totals are typed in, not worked
// out: 3000 + 450 + 50 gives 3500, and 3500 - 1050 gives 2450. Changing one amount means changing
// its total, the net and the expected lines together.
Nomina ana() {
    Nomina n;
    n.nombreEmpleado = u"Ana"_s;
    n.telefonoEmpleado = u"5511112222"_s;
    n.rolEmpleado = u"mesero"_s;
    n.nombreGrupo = u"Restaurante"_s;
    n.fechaInicio = QDateTime(QDate(2028, 3, 1), QTime(0, 0));
    n.fechaFin = QDateTime(QDate(2028, 3, 15), QTime(0, 0));
    n.fechaPago = QDateTime(QDate(2028, 3, 15), QTime(18, 5));
    n.sueldoBase = 3000;
    n.propinas = 450;
    n.percepcionesExtra = 50;
    n.totalPercepciones = 3500;
    n.deduccionPrestamos = 1050;
    n.totalDeducciones = 1050;
    n.sueldoNeto = 2450;
    n.metodoPago = u"efectivo"_s;
    n.notas = u"Quincena 1"_s;
    return n;
}

// Prints the payroll, decodes the bytes and returns the trimmed, non-empty lines, so the tests
// compare wording, order and inner spacing but not indentation or blank feeds. The remaining debt
// travels apart from the payroll, as saldo.
QStringList lineas(const Nomina& n, double saldo = 950) {
    QStringList out;
    for (const QString& l : EscPosDecoder::lines(TicketNominaHelper::generarBytesReciboNomina(u"Cobalu Demo"_s, n, saldo)))
        out << l.trimmed();
    out.removeAll(QString());
    return out;
}

}  // namespace

TEST(TicketNomina, ReciboCompleto) {
    // Spaces inside a row count: each amount row is 31 characters long, such as 12 for the label,
    // 10 spaces and 9 for $3,000.00 in the base salary row.
    const QStringList esperado{
        u"COBALU DEMO"_s,
        u"UNIDAD: RESTAURANTE"_s,
        QString(32, u'-'),
        u"RECIBO DE NÓMINA"_s,
        QString(32, u'-'),
        u"COLABORADOR: Ana"_s,
        u"TELÉFONO:    5511112222"_s,
        u"PUESTO:      MESERO"_s,
        u"PERÍODO:     01/03/2028 al 15/03/2028"_s,
        u"FECHA PAGO:  15/03/2028 18:05"_s,
        QString(32, u'='),
        u"PERCEPCIONES:"_s,
        u"Sueldo Base:          $3,000.00"_s,
        u"Propinas POS:           $450.00"_s,
        u"Bonos / Extra:           $50.00"_s,
        u"TOTAL PERCEPCIONES:   $3,500.00"_s,
        QString(32, u'-'),
        u"DEDUCCIONES:"_s,
        u"Deducción Préstamo:  -$1,050.00"_s,
        u"TOTAL DEDUCCIONES:   -$1,050.00"_s,
        QString(32, u'='),
        u"NETO RECIBIDO:        $2,450.00"_s,
        u"MÉTODO DE PAGO: EFECTIVO"_s,
        QString(32, u'-'),
        u"SALDO DEUDA RESTANTE:   $950.00"_s,
        u"NOTAS: Quincena 1"_s,
        QString(32, u'_'),
        u"FIRMA DE CONFORMIDAD"_s,
        u"Ana"_s,
    };
    const QStringList real = lineas(ana());
    // Joined into one string, so a missing or moved row shows up in gtest's line by line
    // difference.
    EXPECT_EQ(real.join(u"\n"_s).toStdString(), esperado.join(u"\n"_s).toStdString());
    const QByteArray bytes = TicketNominaHelper::generarBytesReciboNomina(u"Cobalu Demo"_s, ana(), 950);
    // The decoded text carries no formatting, so the title's double height and the closing cut are
    // checked on the raw bytes.
    EXPECT_EQ(EscPosDecoder::findText(bytes, u"RECIBO DE NÓMINA"_s).height, 2);
    EXPECT_EQ(EscPosDecoder::decode(bytes).last().kind, EscPosRecord::Kind::cut);
}

TEST(TicketNomina, FilasQueFaltan) {
    Nomina n = ana();
    n.nombreGrupo.reset();
    n.telefonoEmpleado.reset();
    n.propinas = 0;
    n.percepcionesExtra = 0;
    n.totalPercepciones = 3000;
    n.deduccionPrestamos = 0;
    n.totalDeducciones = 0;
    n.sueldoNeto = 3000;
    // Notes made only of spaces must count as no notes, so the NOTAS row is expected to be absent
    // too.
    n.notas = u"   "_s;
    const QStringList filas = lineas(n, 0);
    const QString texto = filas.join(u'\n');
    for (const QString& falta : {u"UNIDAD:"_s, u"TELÉFONO:"_s, u"Propinas POS:"_s, u"Bonos / Extra:"_s,
                                 u"Deducción Préstamo:"_s, u"NOTAS:"_s})
        EXPECT_EQ(texto.indexOf(falta), -1) << falta.toStdString();
    // The deductions heading stays even with nothing to deduct, and the total must be the very
    // next row, printed as -$0.00. Past the end, value() gives an empty string, so a missing row
    // fails the check instead of crashing.
    const qsizetype d = filas.indexOf(u"DEDUCCIONES:"_s);
    ASSERT_GE(d, 0);
    EXPECT_TRUE(filas.value(d + 1).startsWith(u"TOTAL DEDUCCIONES:"_s) && filas.value(d + 1).endsWith(u" -$0.00"_s))
        << texto.toStdString();
    const auto saldo = std::find_if(filas.begin(), filas.end(), [](const QString& l) { return l.startsWith(u"SALDO DEUDA RESTANTE:"_s); });
    ASSERT_NE(saldo, filas.end());
    EXPECT_TRUE(saldo->endsWith(u" $0.00"_s)) << texto.toStdString();
}

// Paid more than was lent: the receipt shows no debt left rather than a negative one.
TEST(TicketNomina, UnSaldoAFavorSeImprimeComoSinDeuda) {
    const QStringList filas = lineas(ana(), -80);
    const QString texto = filas.join(u'\n');
    const auto saldo = std::find_if(filas.begin(), filas.end(), [](const QString& l) { return l.startsWith(u"SALDO DEUDA RESTANTE:"_s); });
    ASSERT_NE(saldo, filas.end()) << texto.toStdString();
    // The space before the dollar sign matters: it rejects a row ending in -$0.00.
    EXPECT_TRUE(saldo->endsWith(u" $0.00"_s)) << texto.toStdString();
    EXPECT_EQ(texto.indexOf(u"-$80.00"_s), -1) << texto.toStdString();
}
