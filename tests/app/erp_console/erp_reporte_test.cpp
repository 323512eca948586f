// The console's exports: the CSV text and its file name, the 32-column ticket and
// its printer bytes, against golden texts.

#include <gtest/gtest.h>

#include "data/services/erp_reporte_service.h"

using namespace Qt::StringLiterals;

namespace {

// A fixed moment passed to the service in place of the clock, so the printed date 05/03/2025 14:30
// and the stamp 20250305_1430 in the file name are the same on each run.
const QDateTime kAhora(QDate(2025, 3, 5), QTime(14, 30));

ErpCategoria categoria(const QString& id, const QString& nombre) {
    ErpCategoria c;
    c.idCategoriaErp = id;
    c.nombre = nombre;
    return c;
}

}  // namespace

// The first movement exercises the text rules: the semicolon is the column separator, so inside
// the description it turns into a comma, the line break turns into a space, and quotes in the tags
// are doubled. The second has an unknown group and no category, which fall back to General and Sin
// Categoría, and two texts starting with = and @, which get a leading apostrophe so a spreadsheet
// reads them as text.
TEST(ErpReporte, CsvConMarcaComillasYFormulasNeutralizadas) {
    GrupoNegocio bar;
    bar.idGrupo = u"g1"_s;
    bar.nombre = u"Bar"_s;
    ErpTransaccion a;
    a.idTransaccion = u"t1"_s;
    a.tipo = u"gasto"_s;
    a.monto = 1234.5;
    a.fecha = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    a.idCategoriaErp = u"c1"_s;
    a.idGrupo = u"g1"_s;
    a.metodoPago = u"efectivo"_s;
    a.etiquetas = {u"luz"_s, u"di \"ya\""_s};
    a.descripcion = u"Recibo; marzo\nCFE"_s;
    ErpTransaccion b;
    b.idTransaccion = u"t2"_s;
    b.tipo = u"transferencia"_s;
    b.monto = 20;
    b.fecha = QDateTime(QDate(2025, 3, 5), QTime(23, 59));
    b.idGrupo = u"otro"_s;
    b.metodoPago = u"=HYPERLINK(1)"_s;
    b.descripcion = u"@SUM(A1)"_s;
    const QString csv = ErpReporteService::instance().generarCsvString({categoria(u"c1"_s, u"Luz CFE"_s)}, {bar}, u"Total"_s,
                                                                       u"Marzo 2025"_s, {a, b}, kAhora);
    const QString esperado = QChar(0xFEFF) +
                             u"REPORTE FINANCIERO ERP COBALU\n"
                             "Contexto / Cuenta:;Total\n"
                             "Período:;Marzo 2025\n"
                             "Fecha de Generación:;05/03/2025 14:30\n"
                             "\n"
                             "ID;Fecha;Hora;Tipo;Categoría;Centro de Costo;Monto (MXN);Método de Pago;Etiquetas;Descripción\n"
                             "t1;04/03/2025;09:05;Gasto;Luz CFE;Bar;1234.50;efectivo;\"luz, di \"\"ya\"\"\";\"Recibo, marzo CFE\"\n"
                             "t2;05/03/2025;23:59;Ingreso;Sin Categoría;General;20.00;'=HYPERLINK(1);\"\";\"'@SUM(A1)\"\n"_s;
    EXPECT_EQ(csv, esperado);
    // The mark U+FEFF becomes these three bytes in UTF-8. It must come first for a spreadsheet to
    // recognise the encoding and show the accents.
    EXPECT_TRUE(csv.toUtf8().startsWith("\xEF\xBB\xBF"));
}

// The name is lowered and its spaces become underscores. The final space and the Ñ leave one
// underscore together, and the separator before the date adds the second.
TEST(ErpReporte, NombreDelArchivo) {
    EXPECT_EQ(ErpReporteService::nombreArchivo(u"Cocina Central Ñ"_s, kAhora), u"reporte_erp_cocina_central__20250305_1430.csv"_s);
    EXPECT_EQ(ErpReporteService::nombreArchivo(u"Total"_s, kAhora), u"reporte_erp_total_20250305_1430.csv"_s);
}

// The breakdown comes out from the largest amount to the smallest, not in the order given here.
// Names are cut to 17 characters, which is why Servicios Públicos Generales ends at Servicios
// Público, and the amount is pushed to column 32. A balance of zero carries a plus sign.
TEST(ErpReporte, TicketDe32Columnas) {
    ErpTicketDatos d;
    d.categorias = {categoria(u"r"_s, u"Renta"_s), categoria(u"s"_s, u"Servicios Públicos Generales"_s)};
    d.gastosPorCategoria = {{u"s"_s, 950.5}, {u"r"_s, 8000}, {u"sin_categoria"_s, 49.5}};
    d.ingresosPorCategoria = {{u"ventas"_s, 9000}};
    d.cuenta = u"Total"_s;
    d.negocio = u"Mi Negocio"_s;
    d.totalGastos = 9000;
    d.totalIngresos = 9000;
    d.balanceNeto = 0;
    d.periodo = u"Marzo 2025"_s;
    const QString t = ErpReporteService::instance().generarTicketTermicoTexto(d, kAhora);
    const QString esperado =
        u"================================\n"
        "      COBALU ERP FINANCIERO     \n"
        "           MI NEGOCIO\n"
        "================================\n"
        "Cuenta: Total\n"
        "Período: Marzo 2025\n"
        "Emisión: 05/03/2025 14:30\n"
        "--------------------------------\n"
        "TOTAL INGRESOS:        $9,000.00\n"
        "TOTAL GASTOS:          $9,000.00\n"
        "--------------------------------\n"
        "BALANCE NETO:             +$0.00\n"
        "================================\n"
        "DESGLOSE DE GASTOS:\n"
        "Renta                  $8,000.00\n"
        "Servicios Público        $950.50\n"
        "Sin Categoría             $49.50\n"
        "--------------------------------\n"
        "DESGLOSE DE INGRESOS:\n"
        "Ventas/Ingresos        $9,000.00\n"
        "--------------------------------\n"
        "   *** FIN DEL REPORTE ***      \n"
        "================================\n"_s;
    EXPECT_EQ(t, esperado);

    // A negative balance carries only its own sign; no sums, no breakdowns; a huge amount gets one space.
    ErpTicketDatos n;
    // With 31 characters the centring margin is (32 - 31) / 2 = 0, so the name starts at the
    // line's edge.
    n.negocio = QString(31, u'x');
    n.balanceNeto = -250;
    n.categorias = {categoria(u"r"_s, u"Renta de local grande"_s)};
    // The cut name takes 17 columns and the amount 15. Filling up to 32 would leave no gap, so one
    // space is kept and the line grows to 33.
    n.gastosPorCategoria = {{u"r"_s, 123456789.0}};
    const QString u = ErpReporteService::instance().generarTicketTermicoTexto(n, kAhora);
    EXPECT_TRUE(u.contains(u"\nBALANCE NETO:           -$250.00\n"_s)) << u.toStdString();
    EXPECT_TRUE(u.contains(u"\n"_s + QString(31, u'X') + u"\n"_s));
    EXPECT_TRUE(u.contains(u"\nRenta de local gr $123,456,789.00\n"_s)) << u.toStdString();
    EXPECT_FALSE(u.contains(u"DESGLOSE DE INGRESOS"_s));
}

TEST(ErpReporte, BytesDeImpresoraConCorte) {
    // The printer bytes must hold the ticket's plain text unbroken, so that the commands around it
    // do not split a line.
    const QByteArray b = ErpReporteService::ticketEscPos(u"=====\nTOTAL GASTOS:   $150.00\n"_s);
    EXPECT_TRUE(b.contains("TOTAL GASTOS:   $150.00"));
    EXPECT_TRUE(b.contains("\x1D\x56"));  // cut
}
