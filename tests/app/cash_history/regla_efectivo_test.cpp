// One rule of expected cash: what the cut screen expects equals what the stored
// close keeps, and the history detail, its reprinted ticket and its report show
// the same figure, against the local back end.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>

#include <functional>

#include "backend_fixture.h"
#include "cash_world.h"
#include "core/utils/money.h"
#include "data/services/corte_caja_pdf_service.h"
#include "data/services/stock_report_pdf_service.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/corte_caja_cifras.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/dialogo_detalle_corte.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Turns PDF bytes into text by way of a temporary file, since pdftotext is given a path here; the
// final "-" sends its text to standard output. The -layout option keeps a label and its amount on
// the same line, which the search for the expected cash line below depends on. If the tool can't
// run, the result is an empty string and the expectations on the text fail.
QString textoDelPdf(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(u"r.pdf"_s));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing writes out what is still buffered. Another process opens the file by name next and
    // could otherwise read it cut short.
    f.close();
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, f.fileName(), u"-"_s});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct CasoRegla {
    // Becomes the last part of the generated test's name, so it must be unique among the cases and
    // hold only letters, digits and underscores.
    const char* nombre;
    // Runs on an open session that already has a 500 float and a 150 cash sale, so each case
    // starts from 650 in cash and adds only its own movements.
    std::function<void(CashWorld&, const QString& corte)> preparar;
    double esperadoEfectivo;  // float 500 included
};

class ReglaEfectivo : public ::testing::TestWithParam<CasoRegla> {};

TEST_P(ReglaEfectivo, PantallaCierreDetalleTicketEInformeCoinciden) {
    CashWorld w;
    const QString corte = w.corte(w.cajero, 500);
    w.venta(corte, 150, u"efectivo"_s);
    GetParam().preparar(w, corte);

    // What the cut screen shows for the running session.
    const TotalesVentasCorte totales = await(w.repo->getTotalesVentasCorte(corte));
    const QList<MovimientoCaja> movs = await(w.repo->getMovimientos(corte));
    // Computed while the session is still open, from the live totals and movements. This figure is
    // then the reference for the stored close, the dialog, the ticket and the report.
    const CorteCajaCifras pantalla = CorteCajaCifras::calcular(500, totales, movs);
    EXPECT_DOUBLE_EQ(pantalla.esperadoEfectivo, GetParam().esperadoEfectivo);

    // The close the server stores.
    const CorteCaja cerrada = await(CerrarCajaUseCase(*w.repo).call({corte}));
    ASSERT_EQ(cerrada.estado, CorteCajaEstado::cerrada);
    // The stored cash total leaves out the float, so it is added back before comparing. In the
    // "mezcla" case the close keeps 170, and 500 + 170 = 670.
    EXPECT_DOUBLE_EQ(500 + cerrada.totalEfectivo, pantalla.esperadoEfectivo);
    EXPECT_DOUBLE_EQ(cerrada.totalTarjeta, pantalla.esperadoTarjeta);
    EXPECT_DOUBLE_EQ(cerrada.totalTransferencia, pantalla.esperadoTransferencia);

    // The history's detail of the closed session, its reprint and its report.
    AbrirCajaUseCase abrir(*w.repo);
    CerrarCajaUseCase cerrar(*w.repo);
    CortesCajaProvider cortes(abrir, cerrar, *w.repo, *w.prefs);
    DialogoDetalleCorte::Servicios s;
    s.cortes = &cortes;
    DialogoDetalleCorte detalle(s, corte, u"Ana"_s);
    std::optional<CorteCajaTicketInput> ticket;
    // Replaces printing with a step that keeps the ticket's input, so the reprinted figures can be
    // checked without a printer.
    detalle.setImprimir([&ticket](CorteCajaTicketInput in) -> QCoro::Task<> {
        ticket = in;
        co_return;
    });
    detalle.show();
    // The dialog loads its session after it is shown; the detail and the label's text are read
    // only once loading has ended.
    ASSERT_TRUE(waitUntil([&] { return !detalle.cargando(); }));
    ASSERT_TRUE(detalle.detalle());
    const QString texto = CorteCajaFormato::montoHistorial(pantalla.esperadoEfectivo);
    auto* etiqueta = detalle.findChild<QLabel*>(u"esperadoDetalle"_s);
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(etiqueta->text(), texto);

    await(detalle.reimprimir());
    ASSERT_TRUE(ticket);
    EXPECT_DOUBLE_EQ(ticket->efectivoEsperado, pantalla.esperadoEfectivo);
    // The close was given the session's id and no counted amount, so counted cash equals expected
    // cash and the difference is 0.
    EXPECT_DOUBLE_EQ(ticket->efectivoContado, pantalla.esperadoEfectivo);
    EXPECT_DOUBLE_EQ(ticket->salidasEfectivo, pantalla.salidasEfectivo);
    EXPECT_DOUBLE_EQ(ticket->reembolsosEfectivo, pantalla.reembolsosEfectivo);
    EXPECT_DOUBLE_EQ(ticket->diferencia, 0);

    StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR));
    ReporteCorteCaja r;
    r.corte = detalle.detalle()->corte;
    r.movimientos = detalle.detalle()->movimientos;
    r.totales = detalle.detalle()->totales;
    r.nombreCajero = u"Ana"_s;
    r.estacion = u"Caja Principal"_s;
    r.efectivoEsperado = ticket->efectivoEsperado;
    r.efectivoContado = ticket->efectivoContado;
    const QString pdf = textoDelPdf(CorteCajaPdfService::generarPdf(r, std::nullopt, QImage(), QDateTime::currentDateTime()));
    // Takes what follows the first "Esperado en Caja" up to the line break, so the same amount
    // elsewhere in the report can't satisfy the check. A missing label gives an empty string,
    // which fails it.
    const QString lineaEsperado = pdf.section(u"Esperado en Caja"_s, 1).section(u'\n', 0, 0);
    EXPECT_TRUE(lineaEsperado.contains(Money::formatGrouped(pantalla.esperadoEfectivo))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(u"(Exacto)"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReglaEfectivo,
    ::testing::Values(
        // A card exit leaves the drawer as it was.
        CasoRegla{"salida_tarjeta",
                  [](CashWorld& w, const QString& c) { w.movimiento(c, u"salida"_s, 40, u"tarjeta"_s); },
                  650},
        // A refund that only adjusts a sale counts nowhere; a cash refund lowers the cash.
        CasoRegla{"reembolso_ajuste_venta",
                  [](CashWorld& w, const QString& c) {
                      // Of the two refunds only the second counts: 650 - 20 = 630. Counting the
                      // sale adjustment as well would give 600.
                      w.movimiento(c, u"reembolso"_s, 30, u"efectivo"_s, u"ajuste_venta"_s);
                      w.movimiento(c, u"reembolso"_s, 20, u"efectivo"_s);
                  },
                  630},
        CasoRegla{"mezcla",
                  [](CashWorld& w, const QString& c) {
                      // Only the cash rows move the figure: 650 - 50 + 70 = 670. The transfer
                      // exit, the transfer refund and the card entry are there to show that they
                      // don't.
                      w.movimiento(c, u"salida"_s, 50, u"efectivo"_s);
                      w.movimiento(c, u"salida"_s, 25, u"transferencia"_s);
                      w.movimiento(c, u"reembolso"_s, 15, u"transferencia"_s);
                      w.movimiento(c, u"entrada"_s, 70, u"efectivo"_s);
                      w.movimiento(c, u"entrada"_s, 12, u"tarjeta"_s);
                  },
                  670}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
