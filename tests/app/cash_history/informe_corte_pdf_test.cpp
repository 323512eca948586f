// The session report: file names and slugs, the document's sections and pages
// read back with the poppler tools, a logo host that fails or is slow, and the
// sheet that builds its bytes once.

#include "cobalu_paths.h"
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/dialogo_imprimir_informe.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QPushButton>

#include "data/services/corte_caja_pdf_service.h"
#include "data/services/stock_report_pdf_service.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "test_support.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Closes the file before returning, so the bytes are on disk when another program opens the path.
// The name is fixed, so a second call with the same folder overwrites the first file. The folder
// object must live until the reader has finished, as its destructor deletes the contents.
QString escribirTemporal(const QTemporaryDir& dir, const QByteArray& pdf) {
    const QString ruta = dir.filePath(u"r.pdf"_s);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    return ruta;
}

// Page 0 means the whole document; any higher number is given as both first and last page, so that
// page alone is read. The -layout option keeps a label and its amount on one line, which the check
// on the exits row relies on.
QString textoPdf(const QByteArray& pdf, int pagina = 0) {
    QTemporaryDir dir;
    QStringList args{u"-layout"_s};
    if (pagina > 0) args << u"-f"_s << QString::number(pagina) << u"-l"_s << QString::number(pagina);
    args << escribirTemporal(dir, pdf) << u"-"_s;
    QProcess p;
    p.start(u"pdftotext"_s, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number from the Pages: line that pdfinfo prints; mid(6) skips that label. Without such
// a line the result is -1, which fails the page count check of the caller.
int paginas(const QByteArray& pdf) {
    QTemporaryDir dir;
    QProcess p;
    p.start(u"pdfinfo"_s, {escribirTemporal(dir, pdf)});
    p.waitForFinished(20000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (l.startsWith(u"Pages:"_s)) return l.mid(6).trimmed().toInt();
    return -1;
}

// Paid in cash unless told otherwise. The subtype is set only when one is given, so an ordinary
// movement carries none instead of an empty text.
MovimientoCaja mov(TipoMovimientoCaja tipo, double monto, const QString& concepto, const QString& metodo = u"efectivo"_s,
                   const QString& subtipo = {}) {
    MovimientoCaja m;
    m.tipo = tipo;
    m.monto = monto;
    m.concepto = concepto;
    m.metodoPago = metodo;
    if (!subtipo.isEmpty()) m.subtipoSalida = subtipo;
    m.creadoEn = QDateTime(QDate(2026, 12, 15), QTime(15, 7));
    return m;
}

// A closed session that balances: 500 of fund plus 150 of sales gives 650 expected and 650
// counted, so the difference is zero. Nothing is recalculated from the movements passed in; a test
// that adds some must set the expected, counted and difference amounts itself.
ReporteCorteCaja reporte(QList<MovimientoCaja> movs = {}) {
    ReporteCorteCaja r;
    r.estacion = u"Caja Mostrador"_s;
    r.nombreCajero = u"Ana"_s;
    // The first five characters give the shift code T-ABCDE that the text and file name checks
    // look for.
    r.corte.idCorte = u"abcdef12-0000-4000-8000-000000000001"_s;
    r.corte.fechaApertura = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    r.corte.fechaCierre = QDateTime(QDate(2026, 12, 15), QTime(21, 30));
    r.corte.estado = CorteCajaEstado::cerrada;
    r.corte.fondoInicial = 500;
    r.totales = TotalesVentasCorte{1, 0, 150, 0, 0};
    r.movimientos = std::move(movs);
    r.efectivoEsperado = 650;
    r.efectivoContado = 650;
    return r;
}

// The logo address is left unset unless one is given, so most reports here involve no download.
Negocio negocio(const QString& urlLogo = {}) {
    Negocio n;
    n.nombre = u"Tacos El Güero"_s;
    n.direccion = u"Av. Juárez 12"_s;
    n.telefono = u"5550001111"_s;
    if (!urlLogo.isEmpty()) n.urlLogo = urlLogo;
    return n;
}

class InformeCorte : public ::testing::Test {
protected:
    // Set before each test because the reports are drawn with the fonts of this folder.
    void SetUp() override { StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR)); }
    // A fixed moment of issue, passed to the generator so that the document does not depend on the
    // clock.
    const QDateTime emision{QDate(2026, 12, 15), QTime(21, 45)};
};

TEST(InformeCorteNombres, SlugsShiftCodeAndFileNames) {
    // Text is put in lower case, and each run of characters outside a-z and 0-9 becomes a single
    // underscore; accented letters count as outside. So the three characters of " & " give one
    // underscore. Outer spaces are trimmed first and leave none, while a leading sign such as ¡ or
    // an underscore does leave one.
    const struct {
        const char* texto;
        const char* slug;
    } slugs[] = {{"Café Niño & Cía", "caf_ni_o_c_a"},
                 {"  Tacos  El Güero ", "tacos_el_g_ero"},
                 {"Tacos El Güero", "tacos_el_g_ero"},
                 {"¡Hola! 24", "_hola_24"},
                 {"__a__b__", "_a_b_"}};
    for (const auto& c : slugs) {
        EXPECT_EQ(CorteCajaPdfService::formatFilename(QString::fromUtf8(c.texto)), QString::fromUtf8(c.slug)) << c.texto;
        // The restock report names its files by the same rule.
        EXPECT_EQ(StockReportPdfService::formatFilename(QString::fromUtf8(c.texto)), QString::fromUtf8(c.slug));
    }
    // The code is T- and the first five characters in capitals. A shorter id is used whole,
    // without padding.
    EXPECT_EQ(CorteCajaPdfService::shiftCode(u"abcdef12"_s), u"T-ABCDE"_s);
    EXPECT_EQ(CorteCajaPdfService::shiftCode(u"ab1"_s), u"T-AB1"_s);

    const QDateTime t(QDate(2026, 12, 15), QTime(9, 5));
    // The name is built from shift code, business slug, date and time, with the hour padded to two
    // digits: 9:05 becomes 0905.
    EXPECT_EQ(CorteCajaPdfService::nombreArchivoGuardado(u"Tacos El Güero"_s, u"T-ABCDE"_s, t),
              u"T-ABCDE_tacos_el_g_ero_20261215_0905.pdf"_s);
    // A name made of spaces counts as no name, so the slug is dropped together with its separator.
    EXPECT_EQ(CorteCajaPdfService::nombreArchivoGuardado(u"   "_s, u"T-ABCDE"_s, t), u"T-ABCDE_20261215_0905.pdf"_s);
    EXPECT_EQ(CorteCajaPdfService::nombreArchivoGuardado(std::nullopt, u"T-ABCDE"_s, t), u"T-ABCDE_20261215_0905.pdf"_s);
    EXPECT_EQ(CorteCajaPdfService::nombreArchivoCompartido(u"T-ABCDE"_s, t), u"T-ABCDE_20261215_0905.pdf"_s);
    // The share subject names the business only when it has a name.
    EXPECT_EQ(CorteCajaPdfService::asuntoCompartido(u"T-ABCDE"_s, u"Tacos El Güero"_s),
              u"Reporte de Corte de Turno T-ABCDE - Tacos El Güero"_s);
    EXPECT_EQ(CorteCajaPdfService::asuntoCompartido(u"T-ABCDE"_s, u"   "_s), u"Reporte de Corte de Turno T-ABCDE"_s);
    EXPECT_EQ(CorteCajaPdfService::asuntoCompartido(u"T-ABCDE"_s, std::nullopt), u"Reporte de Corte de Turno T-ABCDE"_s);
}

TEST(InformeCorteNombres, HistoryAmountsKeepTheMinusAfterTheSign) {
    // The sign comes between the currency symbol and the digits, and it does not disturb the
    // grouping in thousands: -1234.5 gives $-1,234.50.
    const struct {
        double monto;
        const char* texto;
    } casos[] = {{-100, "$-100.00"}, {1234.5, "$1,234.50"}, {-1234.5, "$-1,234.50"}, {0, "$0.00"}, {1000000, "$1,000,000.00"}};
    for (const auto& c : casos) EXPECT_EQ(CorteCajaFormato::montoHistorial(c.monto), QString::fromUtf8(c.texto));
}

TEST_F(InformeCorte, SectionsFollowTheMovements) {
    // Without movements: no section and no movement rows, the balance still there.
    const QString vacio = textoPdf(CorteCajaPdfService::generarPdf(reporte(), std::nullopt, QImage(), emision));
    for (const QString& nunca : {u"SALIDAS Y GASTOS"_s, u"CANCELACIONES Y REEMBOLSOS"_s, u"ENTRADAS ADICIONALES DE CAJA"_s,
                                 u"Entradas Adicionales"_s, u"Salidas / Gastos Auditados"_s, u"Reembolsos / Devoluciones"_s,
                                 u"Ventas Digitales / App"_s})
        EXPECT_FALSE(vacio.contains(nunca)) << nunca.toStdString();
    // These must be present even though no business is passed, so the report cannot depend on
    // having one.
    for (const QString& siempre : {u"BALANCE FINANCIERO Y AUDITORÍA DE CAJA"_s, u"Esperado en Caja"_s, u"Efectivo Real Contado"_s,
                                   u"$0.00 (Exacto)"_s, u"Total Ventas (1 pedidos)"_s, u"Cobalu POS"_s, u"Página 1 de 1"_s,
                                   u"Turno: T-ABCDE (CERRADA)"_s, u"Entregado por (Operador)"_s})
        EXPECT_TRUE(vacio.contains(siempre)) << siempre.toStdString();

    // Each movement tries one rule: a cash exit, an exit paid by card, a refund marked as a sale
    // adjustment and a cash entry.
    ReporteCorteCaja r = reporte({mov(TipoMovimientoCaja::salida, 50, u"Gasto General"_s),
                                  mov(TipoMovimientoCaja::salida, 40, u"Pago con tarjeta"_s, u"tarjeta"_s),
                                  mov(TipoMovimientoCaja::reembolso, 30, u"Ajuste"_s, u"efectivo"_s, u"ajuste_venta"_s),
                                  mov(TipoMovimientoCaja::entrada, 20, u"Cambio"_s)});
    r.totales.digital = 12;
    // Worked out by hand: 500 fund + 150 sales + 20 entry − 50 cash exit = 620. With 770 counted
    // the surplus is 150.
    r.efectivoEsperado = 620;
    r.efectivoContado = 770;
    r.diferencia = 150;
    const QString texto = textoPdf(CorteCajaPdfService::generarPdf(r, negocio(), QImage(), emision));
    // The heading counts both exits, card included, while the balance row checked further down
    // adds up only the cash one.
    EXPECT_TRUE(texto.contains(u"SALIDAS Y GASTOS DE EFECTIVO (2)"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CANCELACIONES Y REEMBOLSOS AUDITADOS (1)"_s));
    EXPECT_TRUE(texto.contains(u"ENTRADAS ADICIONALES DE CAJA (1)"_s));
    EXPECT_TRUE(texto.contains(u"Ventas Digitales / App"_s));
    // The balance counts cash only: the card exit and the sale adjustment lower nothing.
    EXPECT_TRUE(texto.section(u"Salidas / Gastos Auditados"_s, 1).section(u'\n', 0, 0).contains(u"-$50.00"_s));
    // The adjustment is listed in its own section above, but as its 30 is not taken from the cash
    // there is no refund row in the balance.
    EXPECT_FALSE(texto.contains(u"Reembolsos / Devoluciones"_s));
    EXPECT_TRUE(texto.contains(u"+$150.00 (Sobrante)"_s));
    EXPECT_TRUE(texto.contains(u"Tacos El Güero"_s));
    EXPECT_TRUE(texto.contains(u"Tel: 5550001111"_s));

    // Only the difference changes and the counted amount stays at 770, so the sign and the word
    // must come from this field and not from a new subtraction.
    r.diferencia = -150;
    EXPECT_TRUE(textoPdf(CorteCajaPdfService::generarPdf(r, negocio(), QImage(), emision)).contains(u"-$150.00 (Faltante)"_s));
}

TEST_F(InformeCorte, LongMovementListsContinueOnNumberedPagesAndPageOneRendersToPng) {
    QList<MovimientoCaja> movs;
    // Every third movement is an entry, starting with the first, which makes 27 entries and 53
    // exits. Both tables are filled, and the number in the text identifies each row.
    for (int i = 0; i < 80; ++i)
        movs.append(mov(i % 3 == 0 ? TipoMovimientoCaja::entrada : TipoMovimientoCaja::salida, 10 + i,
                        u"[Autorizado por Marco a las 03:07 PM] Movimiento número "_s + QString::number(i + 1)));
    const QByteArray pdf = CorteCajaPdfService::generarPdf(reporte(movs), negocio(), QImage(), emision);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const int n = paginas(pdf);
    // Fatal because the check on page 2 below makes no sense in a shorter document.
    ASSERT_GE(n, 2);
    const QString total = u" de "_s + QString::number(n);
    for (int p = 1; p <= n; ++p) {
        const QString texto = textoPdf(pdf, p);
        EXPECT_TRUE(texto.contains(u"Página "_s + QString::number(p) + total)) << p;
        EXPECT_TRUE(texto.contains(u"CORTE DE CAJA OFICIAL"_s)) << p;  // header on every page
    }
    EXPECT_TRUE(textoPdf(pdf, 2).contains(u"Fecha y Hora (12h)"_s));  // the table's header again
    // The last movement added must still be there, so no rows are lost at the page breaks.
    EXPECT_TRUE(textoPdf(pdf).contains(u"Movimiento número 80"_s));

    // Page 1 as PNG under the build folder.
    QTemporaryDir dir;
    const QString salida = QStringLiteral(COBALU_BUILD_DIR "/screenshots");
    QDir().mkpath(salida);
    QProcess p;
    // Draws only page 1 at 90 dots per inch. With -singlefile the tool adds no page number to the
    // name, just the .png extension, so the path checked afterwards is exact.
    p.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"90"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s,
                            escribirTemporal(dir, pdf), salida + u"/informe_corte_pagina1"_s});
    p.waitForFinished(20000);
    EXPECT_TRUE(QFile::exists(salida + u"/informe_corte_pagina1.png"_s));
}

// A logo host that answers 404, or that accepts and never answers.
class HostLogo : public QObject {
public:
    explicit HostLogo(bool responder) {
        // Port 0 lets the system choose a free one on the local machine. The address therefore has
        // to be asked for with url() after construction.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this, responder] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                sockets_.append(s);
                // The silent host leaves the accepted connection open without a word, so the
                // client gets neither data nor an error and has to give up by its own time limit.
                if (!responder) continue;
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    // The stated length of 9 matches the body "not found", so the client can tell
                    // that the answer is complete. The disconnect that follows still sends what is
                    // waiting to be written.
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return u"http://127.0.0.1:%1/logo.png"_s.arg(server_.serverPort()); }

private:
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
};

TEST_F(InformeCorte, ALogoThatFailsOrIsSlowLeavesTheReportWhole) {
    // First the host that answers 404, then the one that accepts and stays silent.
    for (bool responde : {true, false}) {
        HostLogo host(responde);
        QElapsedTimer reloj;
        reloj.start();
        // The wait allows 10 seconds, more than the 4 checked next, so on a normal run a logo that
        // holds the report back too long shows up as a failed time check.
        const QByteArray pdf = await(CorteCajaPdfService::generateCortePdfBytes(reporte(), negocio(host.url())),
                                     std::chrono::seconds(10));
        EXPECT_LT(reloj.elapsed(), testing_support::stretched(std::chrono::milliseconds(4000)).count()) << responde;
        ASSERT_TRUE(pdf.startsWith("%PDF")) << responde;
        const QString texto = textoPdf(pdf);
        EXPECT_TRUE(texto.contains(u"Tacos El Güero"_s)) << responde;
        EXPECT_TRUE(texto.contains(u"BALANCE FINANCIERO Y AUDITORÍA DE CAJA"_s)) << responde;
    }
    // Only web addresses are fetched.
    EXPECT_TRUE(await(CorteCajaPdfService::descargarLogo(u"file:///etc/hostname"_s)).isNull());
    EXPECT_TRUE(await(CorteCajaPdfService::descargarLogo(u"no es una dirección"_s)).isNull());
}

TEST_F(InformeCorte, TheSheetBuildsItsBytesOnceAndSavesToDownloads) {
    // The test run's own Downloads folder (its home is temporary).
    const QString descargas = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_FALSE(descargas.isEmpty());

    // The second argument is the business; with null the report goes without its name and the file
    // without a slug.
    InformeCorteCajaDialog hoja(reporte(), nullptr);
    hoja.show();
    auto* guardar = hoja.findChild<QPushButton*>(u"guardarPdf"_s);
    ASSERT_NE(guardar, nullptr);
    guardar->click();
    guardar->click();  // ignored while the bytes are built
    // Waits for the path and for the sheet to be idle, because the next save must not be ignored
    // as the second click was.
    ASSERT_TRUE(waitUntil([&] { return !hoja.ultimoGuardado().isEmpty() && !hoja.ocupado(); }));
    const QString primero = hoja.ultimoGuardado();
    EXPECT_TRUE(primero.startsWith(descargas + u"/T-ABCDE_"_s)) << primero.toStdString();
    EXPECT_FALSE(primero.contains(u"tacos"_s));  // no business, no slug
    QFile f(primero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // A second full save, made after the first has finished. The count of generated documents
    // stays at 1, so it writes the bytes already built.
    await(hoja.ejecutarAccion(InformeCorteCajaDialog::Accion::guardar));
    EXPECT_EQ(hoja.documentosGenerados(), 1);
    EXPECT_EQ(hoja.findChild<QPushButton*>(u"imprimir"_s)->isEnabled(), true);
}

// "Imprimir / Ver Informe PDF" on a computer without printers: the preview, the
// notice and "Guardar PDF", which saves the report as the save button does.
TEST_F(InformeCorte, PrintingWithoutPrintersOffersToSaveThePdf) {
    InformeCorteCajaDialog hoja(reporte(), nullptr);
    hoja.show();
    hoja.findChild<QPushButton*>(u"imprimir"_s)->click();
    DialogoImprimirInforme* impresion = nullptr;
    // The print dialog appears some time after the click, so the list of open dialogs is searched
    // again on each try until one of the right type is found.
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if (auto* i = qobject_cast<DialogoImprimirInforme*>(d)) impresion = i;
        return impresion != nullptr;
    }));
    ASSERT_NE(impresion->aviso(), nullptr);
    EXPECT_EQ(impresion->aviso()->text(), DialogoImprimirInforme::kSinImpresoras);
    // Without a printer there is nothing to print with, so the dialog has no print button at all
    // rather than a disabled one.
    EXPECT_EQ(impresion->botonImprimir(), nullptr);
    auto* vista = impresion->findChild<QLabel*>(u"vistaPreviaPdf"_s);
    ASSERT_NE(vista, nullptr);
    EXPECT_FALSE(vista->pixmap().isNull());
    testing_support::grabToPng(impresion, u"informe_corte_sin_impresora"_s);
    impresion->botonGuardar()->click();
    // The saved path is read from the sheet, not from the print dialog: its save button leads back
    // to the saving of the sheet that opened it.
    ASSERT_TRUE(waitUntil([&] { return !hoja.ultimoGuardado().isEmpty() && !hoja.ocupado(); }));
    EXPECT_TRUE(hoja.ultimoGuardado().endsWith(u".pdf"_s));
}

// With printers installed the default one is chosen and no save is offered.
TEST_F(InformeCorte, ThePrintDialogChoosesTheDefaultPrinter) {
    const QByteArray pdf = await(CorteCajaPdfService::generateCortePdfBytes(reporte(), negocio()));
    // The printers are passed in, so the result does not depend on those installed on the machine.
    // The default one, marked by the last field, is second in the list; choosing simply the first
    // entry would give Oficina and fail.
    DialogoImprimirInforme d(pdf, u"Corte_T-ABCDE_Caja.pdf"_s,
                             {PdfPrinting::Printer{u"Oficina"_s}, PdfPrinting::Printer{u"Caja"_s, {}, {}, true}});
    EXPECT_EQ(d.aviso(), nullptr);
    EXPECT_EQ(d.botonGuardar(), nullptr);
    ASSERT_NE(d.selectorImpresora(), nullptr);
    EXPECT_EQ(d.selectorImpresora()->currentData().toString(), u"Caja"_s);
    // The bytes can also be drawn as an image, which is what the preview in the dialog needs.
    EXPECT_FALSE(DialogoImprimirInforme::primeraPagina(pdf, 200).isNull());
}

}  // namespace
