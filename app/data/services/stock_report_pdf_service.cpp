/*
 * Lays out a restocking list as a US Letter PDF and delivers it by saving, sharing or opening it
 * for printing. generatePdfAt counts the flagged items, assigns rows to pages, then draws each
 * page with the helpers above it, which share one set of page measures and row heights. The saving
 * and sharing methods take finished PDF bytes, while printReport builds its own. Failures to
 * write, share or open the file reach the caller as std::runtime_error. The font folder override
 * is process-wide state, read through fontsDir.
 */
#include "data/services/stock_report_pdf_service.h"
#include "core/utils/textos_de_error.h"
#include "data/services/report_fonts.h"

#include "data/services/corte_caja_pdf_service.h"

#include "core/platform/share_service.h"
#include "core/platform/url_launcher.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is built on first use, so setFontsDir can be called before other globals
// are ready. An empty string means no override is set.
QString& fontsDirRef() {
    static QString dir;
    return dir;
}

enum class Peso { regular, semibold, bold };

// Family and weight are both chosen from peso, so they must be changed together. A spacing of 0
// leaves the font's own letter spacing alone; other values are absolute, not a percentage.
QFont fuenteStock(Peso peso, double puntos, double espaciado = 0) {
    const ReportFonts& f = ReportFonts::get();
    QFont font(peso == Peso::regular ? f.regular : peso == Peso::bold ? f.bold : f.semibold);
    font.setWeight(peso == Peso::regular ? QFont::Normal : peso == Peso::bold ? QFont::Bold : QFont::DemiBold);
    font.setPointSizeF(puntos);
    if (espaciado != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return font;
}

QFont fuenteMono(double puntos) {
    QFont font(ReportFonts::get().mono);
    font.setPointSizeF(puntos);
    return font;
}

// QColor ignores the alpha bits of a plain RGB number, so these six-digit values come out fully
// opaque.
const QColor kAzul(0x1E3A8A), kNegro(0x0F172A), kGris(0x64748B), kFondo(0xF1F5F9), kBorde(0xE2E8F0),
    kTarjeta(0xF8FAFC), kRojo(0xDC2626), kAmbar(0xD97706), kCielo(0x0284C7), kCaja(0xCBD5E1), kTick(0x94A3B8);

// Page measures in points. They match the painter's units because generatePdfAt sets the writer to
// 72 dpi with no margins of its own, so kMargenHoja is the margin that is seen.
constexpr double kAnchoHoja = 612, kAltoHoja = 792, kMargenHoja = 28;
// Heights reserved for the header, the footer and the table's header row. The header draws down to
// 112 below the margin, so 128 leaves a gap of 16 before the table; a taller header must raise
// this value or it will run into the rows.
constexpr double kAltoEncabezadoHoja = 128, kAltoPieHoja = 26, kAltoCabeceraHoja = 20;

// Row height, 32 with a variant line and 22 without. Pagination and drawing both call this, and
// the test must stay the same as the one in dibujarFila, or rows would overlap or run into the
// footer.
double altoFila(const StockReportItem& item) { return item.variante && !item.variante->isEmpty() ? 32 : 22; }

struct Columna {
    QString titulo;
    double ancho;
    Qt::Alignment alineacion;
};

// The order here is a contract: dibujarFila picks the content of each cell by its index in this
// list, so a column moved or added needs its case moved or added too.
QList<Columna> columnas() {
    // The two fixed columns take 24 and 32, which leaves 612 - 56 - 56 = 500 to share by weight.
    // The weights add up to 11.2, so the product column gets 500 * 3.8 / 11.2, about 169.6, and
    // the seven columns together fill the 556 between the margins.
    const double libre = kAnchoHoja - 2 * kMargenHoja - 24 - 32;
    const double flex = 3.8 + 1.8 + 2.0 + 1.6 + 2.0;
    auto f = [&](double x) { return libre * x / flex; };
    return {{u"#"_s, 24, Qt::AlignCenter},
            {u"PRODUCTO / PRESENTACIÓN"_s, f(3.8), Qt::AlignLeft | Qt::AlignVCenter},
            {u"CATEGORÍA"_s, f(1.8), Qt::AlignLeft | Qt::AlignVCenter},
            {u"SKU / CÓDIGO"_s, f(2.0), Qt::AlignLeft | Qt::AlignVCenter},
            {u"STOCK ACT."_s, f(1.6), Qt::AlignCenter},
            {u"CANT. SURTIR"_s, f(2.0), Qt::AlignCenter},
            {u"LISTO"_s, 32, Qt::AlignCenter}};
}

// Leaves the painter with this font and pen, so callers set their own pen again before drawing
// lines. No word-wrap flag is passed, so a long name does not wrap onto a second line.
void textoStock(QPainter& p, const QRectF& r, const QString& t, const QFont& f, const QColor& c, Qt::Alignment a) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, int(a), t);
}

// Draws from the top margin down: titles at the left, the date box at the right, three cards and a
// closing rule. The counts describe the whole list, not the page, so the header is the same on
// every page.
void dibujarEncabezadoStock(QPainter& p, const QString& fecha, const QString& negocio, const QString& generadoPor,
                       const QString& orden, int total, int agotados, int bajos) {
    const double x = kMargenHoja, w = kAnchoHoja - 2 * kMargenHoja;
    double y = kMargenHoja;
    textoStock(p, QRectF(x, y, w * 0.6, 14), u"COBALU MERKANDO"_s, fuenteStock(Peso::bold, 10, 1.5), kAzul, Qt::AlignLeft);
    textoStock(p, QRectF(x, y + 14, w * 0.6, 22), u"INFORME DE RESURTIDO DE STOCK"_s, fuenteStock(Peso::bold, 16), kNegro,
          Qt::AlignLeft);
    textoStock(p, QRectF(x, y + 36, w * 0.6, 16), negocio.toUpper(), fuenteStock(Peso::semibold, 11), kGris, Qt::AlignLeft);

    // Date box at the right.
    // As wide as its longest line, within half the page.
    double bw = 190;
    // The fonts listed here must stay equal to those used to draw the three lines below, or the
    // box is sized for different text. The result stays between 190 and half the usable width,
    // 278.
    for (const auto& [t, f] : {std::pair{u"Fecha: "_s + fecha, fuenteStock(Peso::semibold, 9)},
                               std::pair{u"Generado por: "_s + generadoPor, fuenteStock(Peso::regular, 8.5)},
                               std::pair{u"Orden: "_s + orden, fuenteStock(Peso::regular, 8)}})
        bw = qMax(bw, QFontMetricsF(f).horizontalAdvance(t) + 24);
    bw = qMin(bw, w * 0.5);
    const double bx = x + w - bw;
    // Without an author the middle line is skipped and the order line moves up 13, so the box is
    // 12 shorter.
    const double bh = generadoPor.isEmpty() ? 40 : 52;
    p.setPen(QPen(kBorde, 0.8));
    p.setBrush(kFondo);
    p.drawRoundedRect(QRectF(bx, y, bw, bh), 4, 4);
    p.setBrush(Qt::NoBrush);
    double ly = y + 6;
    textoStock(p, QRectF(bx + 8, ly, bw - 16, 12), u"Fecha: "_s + fecha, fuenteStock(Peso::semibold, 9), kNegro, Qt::AlignRight);
    ly += 14;
    if (!generadoPor.isEmpty()) {
        textoStock(p, QRectF(bx + 8, ly, bw - 16, 12), u"Generado por: "_s + generadoPor, fuenteStock(Peso::regular, 8.5), kGris,
              Qt::AlignRight);
        ly += 13;
    }
    textoStock(p, QRectF(bx + 8, ly, bw - 16, 12), u"Orden: "_s + orden, fuenteStock(Peso::regular, 8), kGris, Qt::AlignRight);

    // KPI cards.
    y += 62;
    // Three cards and two gaps of 8 fill the width: (556 - 16) / 3 = 180 each.
    const double cw = (w - 16) / 3, ch = 40;
    const struct {
        QString caption;
        int valor;
        QColor color;
    } tarjetas[] = {{u"Total a Surtir"_s, total, kAzul}, {u"Sin Stock (Agotados)"_s, agotados, kRojo},
                    {u"Poco Stock"_s, bajos, kAmbar}};
    for (int i = 0; i < 3; ++i) {
        const QRectF r(x + i * (cw + 8), y, cw, ch);
        p.setPen(QPen(kBorde, 0.8));
        p.setBrush(kTarjeta);
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(Qt::NoBrush);
        textoStock(p, r.adjusted(10, 6, -10, -22), tarjetas[i].caption, fuenteStock(Peso::regular, 8), kGris,
              Qt::AlignLeft | Qt::AlignVCenter);
        textoStock(p, r.adjusted(10, 18, -10, -4), QString::number(tarjetas[i].valor) + u" ítems"_s, fuenteStock(Peso::bold, 12),
              tarjetas[i].color, Qt::AlignLeft | Qt::AlignVCenter);
    }
    y += ch + 10;
    p.setPen(QPen(kBorde, 1));
    p.drawLine(QPointF(x, y), QPointF(x + w, y));
}

// Sits under the limit for rows: the body ends at 792 - 28 - 26 = 738 and the rule is drawn 6
// lower, at 744. The page number is 1-based.
void dibujarPieStock(QPainter& p, int pagina, int paginas) {
    const double x = kMargenHoja, w = kAnchoHoja - 2 * kMargenHoja, y = kAltoHoja - kMargenHoja - kAltoPieHoja + 6;
    p.setPen(QPen(kBorde, 1));
    p.drawLine(QPointF(x, y), QPointF(x + w, y));
    textoStock(p, QRectF(x, y + 5, w * 0.7, 14), u"Documento de Resurtido e Inventario Físico · Cobalu POS"_s,
          fuenteStock(Peso::regular, 8), kGris, Qt::AlignLeft | Qt::AlignVCenter);
    textoStock(p, QRectF(x + w * 0.5, y + 5, w * 0.5, 14),
          u"Página "_s + QString::number(pagina) + u" de "_s + QString::number(paginas), fuenteStock(Peso::semibold, 8),
          kNegro, Qt::AlignRight | Qt::AlignVCenter);
}

void dibujarCabeceraStock(QPainter& p, double y) {
    double x = kMargenHoja;
    const QRectF fila(x, y, kAnchoHoja - 2 * kMargenHoja, kAltoCabeceraHoja);
    p.fillRect(fila, kAzul);
    for (const Columna& c : columnas()) {
        const QRectF celda(x, y, c.ancho, kAltoCabeceraHoja);
        textoStock(p, celda.adjusted(4, 0, -4, 0), c.titulo, fuenteStock(Peso::bold, 7.5, 0.5), Qt::white, c.alineacion);
        // The text call above left the pen white, so the border pen is set again for each cell.
        p.setPen(QPen(kBorde, 0.8));
        p.drawRect(celda);
        x += c.ancho;
    }
}

// posicion is the 1-based place in the whole list, so numbering and striping carry on across pages
// instead of restarting. Each cell draws its content first and its border last.
void dibujarFila(QPainter& p, double y, int posicion, const StockReportItem& item) {
    const double alto = altoFila(item);
    const QList<Columna> cols = columnas();
    const QRectF fila(kMargenHoja, y, kAnchoHoja - 2 * kMargenHoja, alto);
    // Even positions are tinted and odd ones are white. The fill comes first because it would
    // cover anything already drawn in the row.
    p.fillRect(fila, posicion % 2 == 0 ? kTarjeta : QColor(Qt::white));
    double x = kMargenHoja;
    for (int i = 0; i < cols.size(); ++i) {
        const QRectF celda(x, y, cols[i].ancho, alto);
        const QRectF dentro = celda.adjusted(5, 0, -5, 0);
        switch (i) {
        case 0:
            textoStock(p, dentro, QString::number(posicion), fuenteStock(Peso::semibold, 8.5), kGris, Qt::AlignCenter);
            break;
        case 1:
            // The two lines end 28 below the top of the row, which needs the 32-point height
            // altoFila gives under this same condition.
            if (item.variante && !item.variante->isEmpty()) {
                textoStock(p, QRectF(dentro.x(), y + 4, dentro.width(), 13), item.nombre, fuenteStock(Peso::semibold, 9), kNegro,
                      Qt::AlignLeft | Qt::AlignVCenter);
                textoStock(p, QRectF(dentro.x(), y + 17, dentro.width(), 11), u"Presentación: "_s + *item.variante,
                      fuenteStock(Peso::regular, 8), kCielo, Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                textoStock(p, dentro, item.nombre, fuenteStock(Peso::semibold, 9), kNegro, Qt::AlignLeft | Qt::AlignVCenter);
            }
            break;
        case 2:
            // Only a missing category becomes "General"; one that is present but empty prints
            // blank. The SKU below differs: missing and empty both print a dash.
            textoStock(p, dentro, item.categoria.value_or(u"General"_s), fuenteStock(Peso::regular, 8.5), kGris,
                  Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case 3:
            textoStock(p, dentro, item.sku && !item.sku->isEmpty() ? *item.sku : u"—"_s, fuenteMono(8), kNegro,
                  Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case 4: {
            // An item marked as sold out prints 0 whatever its stock value says. Otherwise the
            // fraction is cut off, not rounded, so 2.75 shows as 2.
            const QString valor = item.agotado ? u"0 "_s + item.unidad
                                               : QString::number(qint64(std::trunc(item.stock))) + u' ' + item.unidad;
            // Sold out is tested before low stock, so an item with both flags is red. The two
            // lines must test in the same order to keep background and ink matched.
            const QColor fondo = item.agotado ? QColor(0xFEE2E2) : item.bajoStock ? QColor(0xFEF3C7) : QColor(0xDCFCE7);
            const QColor tinta = item.agotado ? kRojo : item.bajoStock ? kAmbar : QColor(0x16A34A);
            const QFont f = fuenteStock(Peso::bold, 8);
            const double ancho = QFontMetricsF(f).horizontalAdvance(valor) + 12;
            const QRectF badge(celda.center().x() - ancho / 2, celda.center().y() - 7, ancho, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(fondo);
            p.drawRoundedRect(badge, 4, 4);
            // The brush must be cleared here: the cell border below is a drawRect, which would
            // otherwise fill the cell and hide the badge.
            p.setBrush(Qt::NoBrush);
            textoStock(p, badge, valor, f, tinta, Qt::AlignCenter);
            break;
        }
        case 5:
            // Columns 5 and 6 print empty boxes with no data from the item, to be filled in on
            // paper.
            p.setPen(QPen(kCaja, 0.8));
            p.drawRect(QRectF(celda.x() + 8, celda.center().y() - 7, celda.width() - 16, 14));
            break;
        case 6:
            p.setPen(QPen(kTick, 1));
            p.drawRect(QRectF(celda.center().x() - 6, celda.center().y() - 6, 12, 12));
            break;
        }
        p.setPen(QPen(kBorde, 0.8));
        p.drawRect(celda);
        x += cols[i].ancho;
    }
}

}  // namespace

// Affects later calls to fontsDir for the whole process. Passing an empty string brings the folder
// search back.
void StockReportPdfService::setFontsDir(const QString& dir) { fontsDirRef() = dir; }

// An override is returned without checking that it exists. Otherwise the first candidate holding
// Inter-Regular.otf wins, with folders beside the program tried before the working directory. If
// none has it, the first candidate is returned anyway, so the result is never empty.
QString StockReportPdfService::fontsDir() {
    if (!fontsDirRef().isEmpty()) return fontsDirRef();
    const QString app = QCoreApplication::applicationDirPath();
    for (const QString& candidato : {app + u"/data/app_assets/fonts"_s, app + u"/app_assets/fonts"_s,
                                     QDir::currentPath() + u"/assets/fonts"_s}) {
        if (QFile::exists(candidato + u"/Inter-Regular.otf"_s)) return candidato;
    }
    return app + u"/data/app_assets/fonts"_s;
}

// One slug rule for every report's file names.
QString StockReportPdfService::formatFilename(const QString& texto) { return CorteCajaPdfService::formatFilename(texto); }

// Only the business name goes through the slug rule. The time stops at minutes, so 5 March 2025 at
// 18:40 gives 20250305_1840, and two calls for the same business within one minute give the same
// name.
QString StockReportPdfService::fileName(const QString& nombreNegocio, const QDateTime& ahora) {
    return u"Informe_Stock_"_s + formatFilename(nombreNegocio) + u'_' + ahora.toString(u"yyyyMMdd_HHmm"_s) + u".pdf"_s;
}

// Takes the moment as a parameter, so the printed date depends on the caller and not on the clock.
// Works in two passes over the items: one to assign them to pages, one to draw.
QByteArray StockReportPdfService::generatePdfAt(const QString& ordenLabel, const QList<StockReportItem>& items,
                                                const QString& nombreNegocio, const QString& generadoPor,
                                                const QDateTime& ahora) {
    const QString fecha = ahora.toString(u"dd/MM/yyyy HH:mm"_s);
    int agotados = 0, bajos = 0;
    for (const StockReportItem& i : items) {
        // The flags are counted independently, so an item with both adds to both cards.
        if (i.agotado) ++agotados;
        if (i.bajoStock) ++bajos;
    }
    ReportFonts::get();  // fails before anything is written

    // Page breaks first, so every footer knows the page count.
    const double inicioCuerpo = kMargenHoja + kAltoEncabezadoHoja;
    const double finCuerpo = kAltoHoja - kMargenHoja - kAltoPieHoja;
    // Starts with one empty page, so last() is always valid and an empty list still yields a page
    // with header, message and footer.
    QList<QList<int>> paginas{{}};
    double y = inicioCuerpo + kAltoCabeceraHoja;
    for (int i = 0; i < items.size(); ++i) {
        const double alto = altoFila(items.at(i));
        // Rows start at 176 and must end by 738. Twenty-five rows of 22 reach 726; a 26th would
        // end at 748, so it opens a new page. The isEmpty test keeps a row taller than the page
        // from leaving a blank page before it.
        if (y + alto > finCuerpo && !paginas.last().isEmpty()) {
            paginas.append(QList<int>());
            y = inicioCuerpo + kAltoCabeceraHoja;
        }
        paginas.last().append(i);
        y += alto;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first, then the writer, and that
        // finishes the PDF. Returning bytes before then would give an incomplete document.
        QPdfWriter writer(&buffer);
        // At 72 dpi one painter unit is one point, which the layout constants rely on. Resolution,
        // size and margins are set before the painter starts, since it takes its coordinates from
        // them.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(u"Informe de Resurtido de Stock - "_s + nombreNegocio);
        writer.setCreator(u"Cobalu merkando"_s);
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        for (int n = 0; n < paginas.size(); ++n) {
            // The painter opens the first page by itself, so a new one is asked for only from the
            // second on.
            if (n > 0) writer.newPage();
            dibujarEncabezadoStock(p, fecha, nombreNegocio, generadoPor, ordenLabel, int(items.size()), agotados, bajos);
            if (items.isEmpty()) {
                textoStock(p, QRectF(kMargenHoja, inicioCuerpo + 20, kAnchoHoja - 2 * kMargenHoja, 24),
                      u"No hay productos que requieran resurtido con los filtros seleccionados."_s,
                      fuenteStock(Peso::regular, 12), kGris, Qt::AlignCenter);
            } else {
                dibujarCabeceraStock(p, inicioCuerpo);
                // Must start at the same height as the pagination pass and advance by the same
                // altoFila, so rows land where the page breaks assumed.
                double fy = inicioCuerpo + kAltoCabeceraHoja;
                for (int i : paginas.at(n)) {
                    dibujarFila(p, fy, i + 1, items.at(i));
                    fy += altoFila(items.at(i));
                }
            }
            dibujarPieStock(p, n + 1, int(paginas.size()));
        }
    }
    return bytes;
}

// Wraps generatePdfAt with the current time. It awaits nothing, so the whole document is built in
// one go on the calling thread.
QCoro::Task<QByteArray> StockReportPdfService::generatePdf(QString ordenLabel, QList<StockReportItem> items,
                                                           QString nombreNegocio, QString generadoPor) {
    co_return generatePdfAt(ordenLabel, items, nombreNegocio, generadoPor, QDateTime::currentDateTime());
}

// Uses the downloads folder, or the documents folder if the system names none, and returns the
// path written. A file of the same name is replaced.
QCoro::Task<QString> StockReportPdfService::savePdfLocally(QByteArray pdf, QString nombreNegocio) {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (carpeta.isEmpty()) carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(carpeta);
    const QString ruta = carpeta + u'/' + fileName(nombreNegocio, QDateTime::currentDateTime());
    QSaveFile archivo(ruta);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves an existing file untouched. The tests run in order, and the first failure skips
    // the rest.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pdf) != pdf.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo guardar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    co_return ruta;
}

// The file is committed before it is handed over, so the receiver sees it complete. It is left in
// the temporary folder afterwards.
QCoro::Task<> StockReportPdfService::sharePdf(QByteArray pdf, QString nombreNegocio) {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString ruta = carpeta + u'/' + fileName(nombreNegocio, QDateTime::currentDateTime());
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pdf) != pdf.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo preparar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    // A named local lives in the coroutine frame, so the list stays valid while the share is
    // awaited.
    const QStringList rutas{ruta};
    const QString r = co_await ShareService::shareFiles(rutas);
    // Every result other than "success" is raised as this one error, whatever its cause.
    if (r != u"success") throw std::runtime_error("Compartir no está disponible en este equipo.");
}

// Sends nothing to a printer itself: it writes the PDF to the temporary folder and opens it in the
// system's viewer, where the user prints. Normal completion therefore means the launch was
// accepted, not that paper came out.
QCoro::Task<> StockReportPdfService::printReport(QString ordenLabel, QList<StockReportItem> items,
                                                 QString nombreNegocio, QString generadoPor) {
    const QByteArray pdf = co_await generatePdf(ordenLabel, items, nombreNegocio, generadoPor);
    const QString ruta = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u'/' +
                         fileName(nombreNegocio, QDateTime::currentDateTime());
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pdf) != pdf.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo preparar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    if (!co_await UrlLauncher::launch(QUrl::fromLocalFile(ruta)))
        throw std::runtime_error("No hay un visor de PDF para abrir el informe.");
}
