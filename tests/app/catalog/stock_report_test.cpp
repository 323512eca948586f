// The restock report: rows built from the catalogue by the sheet's options,
// and the PDF itself, read back with the poppler tools (text and a PNG of the
// first page under the build folder).

#include "cobalu_paths.h"
#include "test_support.h"

#include "data/services/stock_report_pdf_service.h"
#include "presentation/providers/catalogo/informe_stock_opciones.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The id repeats the name, which is enough to tell the products apart. By default the product is
// physical and has its stock controlled, the kind the report includes.
Producto producto(const QString& nombre, double stock, bool controla = true, const QString& tipo = u"fisico"_s) {
    Producto p;
    p.id = nombre;
    p.idNegocio = u"N"_s;
    p.nombre = nombre;
    p.enStock = stock;
    p.controlarStock = controla;
    p.tipoProducto = tipo;
    return p;
}

// Reduces the rows to their shown names, so that one comparison checks selection, order and
// variant labels together.
QStringList nombres(const QList<StockReportItem>& filas) {
    QStringList out;
    for (const StockReportItem& f : filas) out << f.displayName();
    return out;
}

// Runs pdftotext on a temporary copy and returns what it prints. Page 0 means the whole document;
// otherwise first and last page are set to the same number. If the tool cannot run, the text is
// empty and checks for expected words fail.
QString pdfText(const QByteArray& pdf, int page = 0) {
    QTemporaryDir dir;
    const QString in = dir.filePath(u"r.pdf"_s);
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the buffered bytes; the tool runs as another process and reads the file from
    // disk.
    f.close();
    QStringList args{u"-layout"_s};
    if (page > 0) args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    args << in << u"-"_s;
    QProcess p;
    p.start(u"pdftotext"_s, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo. Without such a line the result is -1, which no real document
// can match.
int pageCount(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile f(dir.filePath(u"r.pdf"_s));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(u"pdfinfo"_s, {f.fileName()});
    p.waitForFinished(20000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

class StockReport : public ::testing::Test {
protected:
    // The font folder is a static setting of the service, so it is set before each test and no
    // test relies on another having run.
    void SetUp() override { StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR)); }
    // A fixed moment makes the printed date and the file name predictable; the one-digit hour and
    // minute also show the zero padding.
    QDateTime ahora = QDateTime(QDate(2026, 12, 15), QTime(9, 5));
};

TEST_F(StockReport, RowsFollowTheOptions) {
    Producto refresco = producto(u"Refresco"_s, 12);
    // The variant stocks 0 + 3 + 9 add up to the product's own 12. Mediano is inactive and must
    // not get a row.
    for (const auto& [nombre, stock, activo] :
         {std::tuple{u"Chico"_s, 0, true}, std::tuple{u"Grande"_s, 3, true}, std::tuple{u"Mediano"_s, 9, false}}) {
        ProductoVariante v;
        v.idVariante = nombre;
        v.nombre = nombre;
        v.stock = stock;
        v.activo = activo;
        refresco.variantes << v;
    }
    const QList<Producto> productos{refresco, producto(u"Ávila"_s, 5), producto(u"zanahoria"_s, 5),
                                    producto(u"Queso"_s, 5.5), producto(u"Libre"_s, 1, false),
                                    producto(u"Corte"_s, 0, true, u"servicio"_s)};
    InformeStockOpciones o;
    // Lowest stock first: 0, 3, 5, 5, 5.5. Libre has no stock control and Corte is a service, so
    // both are left out. The tie at 5 puts "zanahoria" before "Ávila", as character codes do and
    // the Spanish alphabet does not.
    EXPECT_EQ(nombres(o.filtrarYOrdenar(productos, {})),
              (QStringList{u"Refresco (Chico)"_s, u"Refresco (Grande)"_s, u"zanahoria"_s, u"Ávila"_s, u"Queso"_s}));
    const QList<StockReportItem> filas = o.filtrarYOrdenar(productos, {});
    // Stock 0 counts as sold out, 3 as low, and 5.5 as neither.
    EXPECT_TRUE(filas.at(0).agotado);
    EXPECT_TRUE(filas.at(1).bajoStock);
    EXPECT_FALSE(filas.at(4).bajoStock || filas.at(4).agotado);

    // Without the breakdown Refresco counts as one product with 12 and is no longer low. Only the
    // two with 5 remain, since 5 still counts as low and 5.5 does not.
    o.desglosarVariantes = false;
    o.soloBajosOAgotados = true;
    EXPECT_EQ(nombres(o.filtrarYOrdenar(productos, {})), (QStringList{u"zanahoria"_s, u"Ávila"_s}));

    // The limit applies after sorting: from highest to lowest, 12 and 5.5 fill the two places, and
    // Libre with 1 falls outside although it is now admitted.
    o.soloControlStock = false;
    o.soloBajosOAgotados = false;
    o.criterio = CriterioOrdenStock::mayorAMenor;
    o.topN = 2;
    EXPECT_EQ(nombres(o.filtrarYOrdenar(productos, {})), (QStringList{u"Refresco"_s, u"Queso"_s}));
}

TEST_F(StockReport, PdfShowsTheCountsAndItsFirstPageRendersToPng) {
    QList<StockReportItem> filas;
    // The flags are given by hand and not worked out from the stock, so the expected counts follow
    // directly from the rows below.
    auto item = [](QString n, std::optional<QString> v, double s, bool agotado, bool bajo, std::optional<QString> sku) {
        StockReportItem i;
        i.nombre = n;
        i.variante = v;
        i.stock = s;
        i.unidad = u"pza"_s;
        i.agotado = agotado;
        i.bajoStock = bajo;
        i.sku = sku;
        return i;
    };
    // One sold-out row, two low ones and one normal give the counts 4, 1 and 2. The stocks also
    // test printing: -3 must appear as 0, and 2.7 is cut to 2, not rounded to 3.
    filas << item(u"Refresco"_s, u"Grande"_s, -3, true, false, u"7501055300"_s)
          << item(u"Tortillas"_s, std::nullopt, 5, false, true, std::nullopt)
          << item(u"Salsa verde"_s, std::nullopt, 2.7, false, true, u""_s)
          << item(u"Queso Oaxaca"_s, std::nullopt, 6, false, false, u"QX-1"_s);
    const QByteArray pdf = StockReportPdfService::generatePdfAt(etiqueta(CriterioOrdenStock::menorAMayor), filas,
                                                                u"Café Niño"_s, u"Lupita"_s, ahora);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString texto = pdfText(pdf);
    EXPECT_TRUE(texto.contains(u"INFORME DE RESURTIDO DE STOCK"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CAFÉ NIÑO"_s));
    EXPECT_TRUE(texto.contains(u"4 ítems"_s));
    EXPECT_TRUE(texto.contains(u"1 ítems"_s));
    EXPECT_TRUE(texto.contains(u"2 ítems"_s));
    EXPECT_TRUE(texto.contains(u"Presentación: Grande"_s));
    EXPECT_TRUE(texto.contains(u"0 pza"_s));
    EXPECT_TRUE(texto.contains(u"2 pza"_s));
    EXPECT_TRUE(texto.contains(u"General"_s));
    EXPECT_TRUE(texto.contains(u"—"_s));
    EXPECT_TRUE(texto.contains(u"Generado por: Lupita"_s));
    // (The text layer drops Inter's contextual colon between digits; the page shows 09:05.)
    EXPECT_TRUE(texto.contains(u"Fecha: 15/12/2026 09"_s));
    EXPECT_TRUE(texto.contains(u"Orden: Menor a mayor stock"_s));
    EXPECT_TRUE(texto.contains(u"Página 1 de 1"_s));

    const QString dir = QStringLiteral(COBALU_BUILD_DIR) + u"/screenshots"_s;
    QDir().mkpath(dir);
    const QString pdfPath = dir + u"/informe_resurtido.pdf"_s;
    QFile out(pdfPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QProcess ppm;
    // With -singlefile the tool writes exactly the given name plus ".png", without a page number;
    // the existence check below relies on that.
    ppm.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"110"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdfPath,
                              dir + u"/informe_resurtido_p1"_s});
    ASSERT_TRUE(ppm.waitForFinished(30000));
    EXPECT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir + u"/informe_resurtido_p1.png"_s));
}

TEST_F(StockReport, EmptyAndLongReports) {
    const QByteArray vacio = StockReportPdfService::generatePdfAt(u"Orden"_s, {}, u"Mi Negocio"_s, QString(), ahora);
    const QString texto = pdfText(vacio);
    EXPECT_EQ(pageCount(vacio), 1);
    EXPECT_TRUE(texto.contains(u"No hay productos que requieran resurtido con los filtros seleccionados."_s));
    // All three counters are printed even when they are zero. An empty user name drops the
    // "Generado por" line altogether.
    EXPECT_EQ(texto.count(u"0 ítems"_s), 3);
    EXPECT_FALSE(texto.contains(u"Generado por"_s));

    QList<StockReportItem> muchas;
    // Forty rows are enough to spill onto a second page.
    for (int i = 0; i < 40; ++i) {
        StockReportItem it;
        it.nombre = u"Producto "_s + QString::number(i);
        it.stock = i;
        it.unidad = u"kg"_s;
        muchas << it;
    }
    const QByteArray largo = StockReportPdfService::generatePdfAt(u"Orden"_s, muchas, u"Mi Negocio"_s, u"A"_s, ahora);
    EXPECT_EQ(pageCount(largo), 2);
    // Only page 2 is read, so finding the title and the count here proves that the heading is
    // repeated on it.
    const QString segunda = pdfText(largo, 2);
    EXPECT_TRUE(segunda.contains(u"Página 2 de 2"_s));
    EXPECT_TRUE(segunda.contains(u"INFORME DE RESURTIDO DE STOCK"_s));
    EXPECT_TRUE(segunda.contains(u"40 ítems"_s));
}

TEST_F(StockReport, FileNameReducesTheBusinessName) {
    // The name is put in lower case and each run of other characters becomes one underscore: "é"
    // and the space after it give a single "_", and "ñ" gives another.
    EXPECT_EQ(StockReportPdfService::fileName(u"Café Niño"_s, ahora), u"Informe_Stock_caf_ni_o_20261215_0905.pdf"_s);
    EXPECT_EQ(StockReportPdfService::formatFilename(u"  "_s), u""_s);
    // Redirects the app's folders before saving, so the file lands in a temporary place.
    testing_support::TempAppDirs dirs;
    const QString ruta = testing_support::await(StockReportPdfService::savePdfLocally("%PDF-1.4", u"Tacos"_s));
    EXPECT_TRUE(QFile::exists(ruta));
    // No moment is passed to savePdfLocally, so only the start of the name can be predicted.
    EXPECT_TRUE(QFileInfo(ruta).fileName().startsWith(u"Informe_Stock_tacos_"_s));
}

}  // namespace
