// The sales and partner-settlement PDF: its texts read back with pdftotext, its
// pages counted, page 1 rendered with pdftoppm, and a logo that never arrives.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>

#include "data/services/reporte_pdf_service.h"
#include "test_support.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Generates PDFs in memory and judges them by what standard command-line tools read out of them.
// Small builders make the products, business and partner, the service turns them into bytes, and
// this helper saves those to a temporary file and returns what pdftotext prints. With pagina 0 it
// reads the whole document, otherwise that page alone, and paginas counts by calling it page after
// page. The tools must be on the path: if pdftotext cannot start, the text is empty. Most checks
// use generarPdf with no logo, and the logo test goes through the asynchronous
// generateReportePdfBytes.
QString textoPdf(const QByteArray& pdf, int pagina = 0) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"r.pdf"_s);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the bytes to disk. The external process could otherwise read an incomplete
    // file.
    f.close();
    QStringList args{u"-layout"_s};
    // First and last page are set to the same number, which limits the output to that page.
    if (pagina > 0) args << u"-f"_s << QString::number(pagina) << u"-l"_s << QString::number(pagina);
    QProcess p;
    // The final "-" sends the text to standard output, so there is no second file to read.
    p.start(u"pdftotext"_s, args << ruta << u"-"_s);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns the highest page number with text. An empty page in the middle does not lower the
// result, and asking past the end gives empty text. It looks no further than page 49 and starts
// one process per page.
int paginas(const QByteArray& pdf) {
    int n = 0;
    for (int i = 1; i < 50; ++i)
        if (!textoPdf(pdf, i).trimmed().isEmpty()) n = i;
    return n;
}

ReporteProductoItem fila(const QString& nombre, double cantidad, double total, const QString& categoria = u"Bebidas"_s) {
    ReporteProductoItem r;
    r.nombreProducto = nombre;
    r.nombreCategoria = categoria;
    r.cantidadTotal = cantidad;
    r.totalGenerado = total;
    // The average is derived as in 75 / 3 = 25, with 0 for an empty quantity to avoid dividing by
    // zero.
    r.precioPromedio = cantidad > 0 ? total / cantidad : 0;
    return r;
}

Negocio negocio(const QString& nombre) {
    Negocio n;
    n.nombre = nombre;
    n.direccion = u"Av. Juárez 12, Centro"_s;
    n.telefono = u"5512345678"_s;
    return n;
}

SocioNegocio socioPdf(const QString& nombre, std::optional<QString> telefono = std::nullopt) {
    SocioNegocio s;
    s.nombre = nombre;
    s.telefono = telefono;
    s.porcentajeComision = 40;
    return s;
}

// filas is a function, so the rows are built when the test runs and not while the suite is being
// registered. Cases that leave out noContiene get an empty list and check nothing for it.
struct CasoPdf {
    const char* nombre;
    std::function<QList<ReporteProductoItem>()> filas;
    std::optional<Negocio> negocio;
    std::optional<SocioNegocio> socio;
    double porcentaje;
    QStringList contiene;
    QStringList noContiene;
};

class ReportePdf : public ::testing::TestWithParam<CasoPdf> {};

TEST_P(ReportePdf, SusTextosDicenLoQueDebe) {
    const CasoPdf& c = GetParam();
    const QDateTime inicio(QDate(2025, 3, 5), QTime(0, 0)), fin(QDate(2025, 3, 5), QTime(23, 59, 59));
    // generarPdf takes the end of the period before its start. Swapping them would exchange the
    // Desde 00:00 and Hasta 23:59 that the first case looks for. The last argument is the printed
    // time of issue, passed in so that the 18:40 on the page is fixed.
    const QByteArray pdf = ReportePdfService::generarPdf(fin, inicio, c.filas(), c.negocio, c.socio, c.porcentaje, QImage(),
                                                         QDateTime(QDate(2025, 3, 5), QTime(18, 40)));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The reader folds runs of spaces into one.
    QString t = textoPdf(pdf);
    t.replace(QRegularExpression(u" {2,}"_s), u" "_s);
    for (const QString& s : c.contiene) EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
    for (const QString& s : c.noContiene) EXPECT_FALSE(t.contains(s)) << s.toStdString();
}

// Either a partner or a percentage above zero makes the report a settlement: 25 % without a
// partner does, and so does a partner at 0 %. Shares come from the total: 25 % of 100 gives 25 and
// 75, and 33.3 % of 1000 gives 333 and 667. In "tercio" the quantities add up to 2.5 + 3 = 5.50.
// Names print in capitals, and without a business the heading falls back to MI NEGOCIO.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReportePdf,
    ::testing::Values(
        CasoPdf{"sin_negocio_sin_socio",
                [] { return QList<ReporteProductoItem>{fila(u"Refresco"_s, 3, 75)}; },
                std::nullopt, std::nullopt, 0,
                {u"MI NEGOCIO"_s, u"REPORTE DE VENTAS"_s, u"General (Reporte Libre)"_s, u"Fecha: 05/03/2025 18:40"_s,
                 u"Desde: 05/03/2025 00:00"_s, u"Hasta: 05/03/2025 23:59"_s, u"DETALLE DE PRODUCTOS VENDIDOS (1)"_s,
                 u"Página 1 de 1 • Generado con Cobalu Merkando POS"_s},
                {u"PAGO A SOCIO"_s, u"ENTREGA CONFORME"_s, u"LIQUIDACIÓN DE SOCIO"_s}},
        CasoPdf{"libre_con_porcentaje",
                [] { return QList<ReporteProductoItem>{fila(u"Refresco"_s, 4, 100)}; },
                negocio(u"Cafetería Luna"_s), std::nullopt, 25,
                {u"LIQUIDACIÓN DE SOCIO"_s, u"CAFETERÍA LUNA"_s, u"Av. Juárez 12, Centro"_s, u"Tel: 5512345678"_s,
                 u"25.0%"_s, u"General (Reporte Libre)"_s, u"SOCIO / CONCESIONARIO"_s, u"$25.00"_s, u"$75.00"_s}},
        CasoPdf{"socio_cero",
                [] { return QList<ReporteProductoItem>{fila(u"Refresco"_s, 4, 1234.5)}; },
                negocio(u"Luna"_s), socioPdf(u"Bebidas Don Pepe"_s, u"5587654321"_s), 0,
                {u"LIQUIDACIÓN DE SOCIO"_s, u"0.0%"_s, u"PAGO A SOCIO"_s, u"$0.00"_s, u"$1,234.50"_s,
                 u"BEBIDAS DON PEPE"_s, u"Tel: 5587654321"_s, u"RECIBE CONFORME"_s, u"ENTREGA CONFORME"_s}},
        CasoPdf{"tercio",
                [] { return QList<ReporteProductoItem>{fila(u"A"_s, 2.5, 600), fila(u"B"_s, 3, 400)}; },
                std::nullopt, socioPdf(u"Pepe"_s), 33.3,
                {u"$1,000.00"_s, u"$333.00"_s, u"$667.00"_s, u"2.50"_s, u"5.50"_s, u"ADMINISTRACIÓN"_s, u"33.3%"_s}},
        CasoPdf{"sin_filas",
                [] { return QList<ReporteProductoItem>{}; },
                std::nullopt, std::nullopt, 0,
                {u"DETALLE DE PRODUCTOS VENDIDOS (0)"_s, u"TOTAL ACUMULADO"_s, u"$0.00"_s, u"PRODUCTO"_s}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(ReportePdfPaginas, TresPaginasRepitenEncabezadoPieYCabeceraDeTabla) {
    QList<ReporteProductoItem> filas;
    // Seventy rows are enough to fill two pages and run into a third. A change to row height or
    // margins can alter that number.
    for (int i = 1; i <= 70; ++i) filas.append(fila(u"Producto número "_s + QString::number(i), i, i * 10.0));
    const QByteArray pdf = ReportePdfService::generarPdf(QDateTime::currentDateTime(), QDateTime::currentDateTime(), filas,
                                                         negocio(u"Luna"_s), socioPdf(u"Pepe"_s), 40, QImage(),
                                                         QDateTime::currentDateTime());
    ASSERT_EQ(paginas(pdf), 3);
    for (int p = 1; p <= 3; ++p) {
        const QString t = textoPdf(pdf, p);
        // The footer states the total number of pages from page 1 on, so the total has to be known
        // before the first footer is drawn.
        EXPECT_TRUE(t.contains(u"Página "_s + QString::number(p) + u" de 3"_s)) << p;
        EXPECT_TRUE(t.contains(u"LIQUIDACIÓN DE SOCIO"_s)) << p;
        EXPECT_TRUE(t.contains(u"P. UNIT. PROM."_s)) << p;
    }
    // The grand total and the signatures are looked for on the last page, after the final row.
    EXPECT_TRUE(textoPdf(pdf, 3).contains(u"TOTAL ACUMULADO"_s));
    EXPECT_TRUE(textoPdf(pdf, 3).contains(u"RECIBE CONFORME"_s));

    // Page 1 renders.
    QTemporaryDir dir;
    QFile f(dir.filePath(u"r.pdf"_s));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    // pdftoppm does not create directories, so the folder must exist before it writes.
    QDir().mkpath(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    const QString salida = QCoreApplication::applicationDirPath() + u"/screenshots/reporte_pdf_pagina"_s;
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"90"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, f.fileName(), salida});
    // pdftoppm pads the page number to the digits of the document's page count. With three pages
    // the name ends in "-1"; with ten or more it would end in "-01".
    EXPECT_TRUE(QFile::exists(salida + u"-1.png"_s));
}

TEST(ReportePdfLogo, UnLogoQueNoLlegaNoDetieneElDocumento) {
    // A server that accepts and never answers: the 4 s wait ends without a logo.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> conexiones;
    // Accepted sockets belong to the server and stay open until it is destroyed, so the client
    // sees a live connection that sends nothing.
    QObject::connect(&mudo, &QTcpServer::newConnection, [&] { conexiones.append(mudo.nextPendingConnection()); });
    Negocio n = negocio(u"Luna"_s);
    const struct {
        const char* url;
    } casos[] = {{"http://127.0.0.1:1/logo.png"}, {"ftp://ejemplo/logo.png"}, {nullptr}};
    for (const auto& c : casos) {
        n.urlLogo = c.url ? QString::fromLatin1(c.url)
                          : u"http://127.0.0.1:"_s + QString::number(mudo.serverPort()) + u"/logo.png"_s;
        QElapsedTimer reloj;
        reloj.start();
        const QByteArray pdf = await(ReportePdfService::generateReportePdfBytes(
                                         QDateTime::currentDateTime(), QDateTime::currentDateTime(),
                                         {fila(u"A"_s, 1, 10)}, n, std::nullopt, 0),
                                     std::chrono::seconds(8));
        // Six seconds leaves two over the logo wait for drawing the document, stretched for slow
        // machines. The 8 s limit given to await only keeps a stuck call from hanging the run.
        EXPECT_LT(reloj.elapsed(), testing_support::stretched(std::chrono::milliseconds(6000)).count());
        // The document must be complete without the logo, with the business name still in its
        // heading.
        EXPECT_TRUE(textoPdf(pdf).contains(u"LUNA"_s));
    }
}

TEST(ReportePdfNombres, CaracteresQueUnArchivoNoAdmite) {
    // The slash, the colon and each quotation mark become one underscore apiece. Spaces stay, and
    // neighbouring underscores are not merged, hence the two before the date.
    EXPECT_EQ(ReportePdfService::nombreArchivo(u"Reporte_Don Pepe/Hijos: \"Uno\"_20250305"_s),
              u"Reporte_Don Pepe_Hijos_ _Uno__20250305"_s);
    // Whole quantities print without decimals and fractions with two. For money the minus sign
    // goes before the currency sign.
    EXPECT_EQ(ReportePdfService::cantidad(3), u"3"_s);
    EXPECT_EQ(ReportePdfService::cantidad(2.5), u"2.50"_s);
    EXPECT_EQ(ReportePdfService::dinero(-3), u"-$3.00"_s);
}

}  // namespace
