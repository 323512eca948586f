/*
 * Lays out and draws the sales report or partner settlement as a Letter PDF, then prints, saves or
 * shares the bytes. generarPdf computes the totals in a Doc and turns the content into a list of
 * blocks, each with a height and a drawing function. A first pass assigns the blocks to pages, and
 * a second draws each page with its header, blocks and footer. Heights are fixed before anything
 * is drawn, so a block's declared height has to match what its function paints. All measures are
 * in points from the top left corner.
 */
#include "data/services/reporte_pdf_service.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/platform/share_service.h"
#include "core/utils/money.h"
#include "core/utils/textos_de_error.h"
#include "data/services/corte_caja_pdf_service.h"
#include "data/services/report_fonts.h"

using namespace Qt::StringLiterals;

namespace {

// Report font at a given point size. The weight is set as well as the family, so that Qt matches
// the bundled face.
QFont fuente(bool negrita, double puntos) {
    const ReportFonts& f = ReportFonts::get();
    QFont font(negrita ? f.bold : f.regular);
    font.setWeight(negrita ? QFont::Bold : QFont::Normal);
    font.setPointSizeF(puntos);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Measured at the document's 72 dpi.
const QFontMetricsF& medidas(const QFont& f) {
    // A one-pixel image that only lends its resolution to the metrics: 2835 dots per metre *
    // 0.0254 is about 72 dpi, so one measured unit equals one point on the page.
    static QImage lienzo = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    static thread_local std::optional<QFontMetricsF> m;
    // The single slot per thread is replaced on each call, so the returned reference describes the
    // font of the latest call; use it at once and don't hold it across another call.
    m.emplace(f, &lienzo);
    return *m;
}

const QColor c263238(0x263238), c37474F(0x37474F), c455A64(0x455A64), c616161(0x616161), c757575(0x757575),
    c9E9E9E(0x9E9E9E), cBDBDBD(0xBDBDBD), cCFD8DC(0xCFD8DC), cE0E0E0(0xE0E0E0), cEEEEEE(0xEEEEEE),
    cF5F5F5(0xF5F5F5), cFAFAFA(0xFAFAFA), c424242(0x424242), c0D47A1(0x0D47A1), cE3F2FD(0xE3F2FD),
    c64B5F6(0x64B5F6), c90CAF9(0x90CAF9), c1B5E20(0x1B5E20), c2E7D32(0x2E7D32);

// Letter size in points. The usable width is 612 - 2 * 32 = 548.
constexpr double kAncho = 612, kAlto = 792, kMargen = 32, kUtil = kAncho - 2 * kMargen;
constexpr double kAltoFilaEncabezado = 54;
// The header rule falls at 32 + 54 + 8 = 94, so the body starts at 95.
constexpr double kReglaEncabezado = kMargen + kAltoFilaEncabezado + 8;
constexpr double kInicioCuerpo = kReglaEncabezado + 1;
constexpr double kAltoPie = 20;
// The body ends at 792 - 32 - 20 = 740, which keeps the footer strip free.
constexpr double kFinCuerpo = kAlto - kMargen - kAltoPie;
constexpr double kPad = 5;
// Product table columns, in shares of the width.
constexpr double kColumnas[] = {0.34, 0.22, 0.16, 0.12, 0.16};

void texto(QPainter& p, const QRectF& r, const QString& t, const QFont& f, const QColor& c, int flags) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, t);
}

// A value of blanks counts as missing, so no empty line or bare "Tel:" label is printed.
bool presente(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

// One unit of the body that is never split across pages. dibujar receives the top position chosen
// during pagination and must stay within alto.
struct Bloque {
    double alto = 0;
    std::function<void(QPainter&, double)> dibujar;
    bool filaTabla = false;  // after a page break the table's header row comes first
    double altoJunto = 0;    // what must fit on the same page with it
};

// Data shared by the drawing functions during one generarPdf call. filas, negocio and socio are
// references to the caller's objects, and several blocks capture the Doc itself by reference, so
// both must outlive the drawing.
struct Doc {
    QDateTime fin, inicio;
    const QList<ReporteProductoItem>& filas;
    const std::optional<Negocio>& negocio;
    const std::optional<SocioNegocio>& socio;
    double porcentaje;
    QImage logo;
    QString generado;
    double total = 0, piezas = 0, pago = 0, margen = 0;
    bool liquidacion = false;
};

// Draws the same header on each page: logo or initial at the left, title badge and date at the
// right, business details between them, all centred on y = 59.
void dibujarEncabezado(QPainter& p, const Doc& d) {
    const double y = kMargen, centro = y + kAltoFilaEncabezado / 2;
    double x = kMargen;
    if (!d.logo.isNull()) {
        const QRectF caja(x, centro - 27, 54, 54);
        // Fits the logo into the 54-point box without distortion: a 200 x 100 image becomes 54 x
        // 27, centred in the box.
        const QSizeF escala = QSizeF(d.logo.size()).scaled(caja.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(caja.center().x() - escala.width() / 2, caja.center().y() - escala.height() / 2,
                           escala.width(), escala.height()),
                    d.logo);
        x += 54 + 12;
    } else {
        // Without a logo, a tile shows the first letter of the business name, or C when there is
        // no business or its name is blank.
        const QRectF caja(x, centro - 24, 48, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(cCFD8DC);
        p.drawRoundedRect(caja, 8, 8);
        p.setBrush(Qt::NoBrush);
        const QString nombre = d.negocio ? d.negocio->nombre.trimmed() : QString();
        texto(p, caja, nombre.isEmpty() ? u"C"_s : nombre.left(1).toUpper(), fuente(true, 22), c37474F, Qt::AlignCenter);
        x += 48 + 12;
    }
    // Title badge first: the business block takes what is left.
    const QString titulo = d.liquidacion ? u"LIQUIDACIÓN DE SOCIO"_s : u"REPORTE DE VENTAS"_s;
    const QFont fb = fuente(true, 10);
    const double anchoBadge = medidas(fb).horizontalAdvance(titulo) + 16;
    const QString fecha = u"Fecha: "_s + d.generado;
    const QFont ff = fuente(false, 8);
    // The wider of badge and date decides how much room the right side takes.
    const double anchoTitulo = std::max(anchoBadge, medidas(ff).horizontalAdvance(fecha));
    const double altoBadge = medidas(fb).height() + 8;
    // Badge, a gap of 4 and the date line of 12 are centred as one group.
    const double arriba = centro - (altoBadge + 4 + 12) / 2;
    const QRectF badge(kAncho - kMargen - anchoBadge, arriba, anchoBadge, altoBadge);
    p.setPen(QPen(d.liquidacion ? c64B5F6 : cE0E0E0, 1));
    p.setBrush(d.liquidacion ? cE3F2FD : cF5F5F5);
    p.drawRoundedRect(badge, 4, 4);
    p.setBrush(Qt::NoBrush);
    texto(p, badge, titulo, fb, d.liquidacion ? c0D47A1 : c424242, Qt::AlignCenter);
    texto(p, QRectF(kAncho - kMargen - anchoTitulo, badge.bottom() + 4, anchoTitulo, 12), fecha, ff, c757575,
          Qt::AlignRight | Qt::AlignVCenter);

    // Width left between the logo and the title with a gap of 12. For x = 92 and a title 150 wide
    // it is 612 - 32 - 150 - 12 - 92 = 326.
    const double anchoNegocio = kAncho - kMargen - anchoTitulo - 12 - x;
    QList<std::pair<QString, QFont>> lineas;
    lineas.append({d.negocio ? d.negocio->nombre.toUpper() : u"MI NEGOCIO"_s, fuente(true, 16)});
    if (d.negocio && presente(d.negocio->direccion)) lineas.append({*d.negocio->direccion, fuente(false, 9)});
    if (d.negocio && presente(d.negocio->telefono)) lineas.append({u"Tel: "_s + *d.negocio->telefono, fuente(false, 9)});
    double alto = 0;
    // Adds the same height plus one that the drawing loop advances by; the two have to agree for
    // the group to stay centred.
    for (const auto& [t, f] : lineas) alto += medidas(f).height() + 1;
    double ly = centro - alto / 2;
    bool primera = true;
    for (const auto& [t, f] : lineas) {
        const double h = medidas(f).height() + 1;
        // Each line is cut with an ellipsis rather than wrapped, so a long name can't run into the
        // title or change the height.
        texto(p, QRectF(x, ly, anchoNegocio, h), medidas(f).elidedText(t, Qt::ElideRight, anchoNegocio), f,
              primera ? c263238 : c616161, Qt::AlignLeft | Qt::AlignVCenter);
        primera = false;
        ly += h;
    }
    p.setPen(QPen(cE0E0E0, 1));
    p.drawLine(QPointF(kMargen, kReglaEncabezado), QPointF(kAncho - kMargen, kReglaEncabezado));
}

void dibujarPie(QPainter& p, int pagina, int paginas) {
    texto(p, QRectF(kMargen, kAlto - kMargen - 12, kUtil, 12),
          u"Página "_s + QString::number(pagina) + u" de "_s + QString::number(paginas) +
              u"  •  Generado con Cobalu Merkando POS"_s,
          fuente(false, 7.5), c9E9E9E, Qt::AlignRight | Qt::AlignVCenter);
}

// Card with the analysed period at the left and the recipient at the right. It is 59 high, plus 12
// of space above.
Bloque bloqueInfo(const Doc& d) {
    Bloque b;
    const bool tel = d.socio && presente(d.socio->telefono);
    const double alto = 10 + 11 + 2 + 13 + 13 + 10;
    b.alto = 12 + alto;
    b.dibujar = [&d, alto, tel](QPainter& p, double y) {
        y += 12;
        p.setPen(QPen(cEEEEEE, 1));
        p.setBrush(cFAFAFA);
        p.drawRoundedRect(QRectF(kMargen, y, kUtil, alto), 6, 6);
        p.setBrush(Qt::NoBrush);
        const double w = kUtil / 2 - 10;
        const double xi = kMargen + 10, xd = kMargen + kUtil / 2;
        const int izq = Qt::AlignLeft | Qt::AlignVCenter, der = Qt::AlignRight | Qt::AlignVCenter;
        // Both blocks centred on the card.
        texto(p, QRectF(xi, y + 10, w, 11), u"PERÍODO ANALIZADO:"_s, fuente(true, 8), c616161, izq);
        texto(p, QRectF(xi, y + 23, w, 13), u"Desde: "_s + ReportePdfService::fechaHora(d.inicio), fuente(false, 9),
              c263238, izq);
        texto(p, QRectF(xi, y + 36, w, 13), u"Hasta:  "_s + ReportePdfService::fechaHora(d.fin), fuente(false, 9),
              c263238, izq);
        // Without a telephone the two right-hand lines take 11 + 2 + 14 = 27, so they start (59 -
        // 27) / 2 = 16 down; the third line moves the start up to 10.
        const double top = tel ? y + 10 : y + 16;
        texto(p, QRectF(xd, top, w, 11), u"BENEFICIARIO / DESTINATARIO:"_s, fuente(true, 8), c616161, der);
        texto(p, QRectF(xd, top + 13, w, 14), d.socio ? d.socio->nombre.toUpper() : u"General (Reporte Libre)"_s,
              fuente(true, 10), c263238, der);
        if (tel)
            texto(p, QRectF(xd, top + 28, w, 12), u"Tel: "_s + *d.socio->telefono, fuente(false, 9), c616161, der);
    };
    return b;
}

// Settlement card, 54 high plus 12 of space above, with four equal columns of 137. It reads the
// totals when drawn, so they have to be set in the Doc by then.
Bloque bloqueLiquidacion(const Doc& d) {
    Bloque b;
    const double alto = 12 + 10 + 2 + 18 + 12;
    b.alto = 12 + alto;
    b.dibujar = [&d, alto](QPainter& p, double y) {
        y += 12;
        p.setPen(QPen(c90CAF9, 1));
        p.setBrush(cE3F2FD);
        p.drawRoundedRect(QRectF(kMargen, y, kUtil, alto), 6, 6);
        p.setBrush(Qt::NoBrush);
        struct Col {
            QString etiqueta;
            QColor colorEtiqueta;
            QString valor;
            double puntos;
            QColor colorValor;
        };
        const Col cols[] = {
            {u"VENTA TOTAL"_s, c455A64, ReportePdfService::dinero(d.total), 13, c263238},
            {u"% COMISIÓN"_s, c455A64, QString::number(d.porcentaje, 'f', 1) + u"%"_s, 13, c0D47A1},
            {u"PAGO A SOCIO"_s, c1B5E20, ReportePdfService::dinero(d.pago), 14, c2E7D32},
            {u"MARGEN NEGOCIO"_s, c455A64, ReportePdfService::dinero(d.margen), 13, c37474F},
        };
        const double w = kUtil / 4;
        for (int i = 0; i < 4; ++i) {
            const double x = kMargen + i * w;
            texto(p, QRectF(x, y + 12, w, 10), cols[i].etiqueta, fuente(false, 8), cols[i].colorEtiqueta, Qt::AlignCenter);
            texto(p, QRectF(x, y + 24, w, 18), cols[i].valor, fuente(true, cols[i].puntos), cols[i].colorValor,
                  Qt::AlignCenter);
            // Dividers stand at the left edge of a column, so the first column gets none.
            if (i > 0) {
                p.setPen(QPen(c90CAF9, 1));
                p.drawLine(QPointF(x, y + alto / 2 - 14), QPointF(x, y + alto / 2 + 14));
            }
        }
    };
    return b;
}

constexpr double kAltoCabecera = 24;

// Also used for the header repeated on later pages, so it takes just the painter and the position.
void dibujarCabeceraTabla(QPainter& p, double y) {
    static const QString titulos[] = {u"PRODUCTO"_s, u"CATEGORÍA"_s, u"P. UNIT. PROM."_s, u"CANTIDAD"_s, u"TOTAL"_s};
    p.fillRect(QRectF(kMargen, y, kUtil, kAltoCabecera), cEEEEEE);
    double x = kMargen;
    for (int i = 0; i < 5; ++i) {
        const double w = kUtil * kColumnas[i];
        texto(p, QRectF(x + kPad, y, w - 2 * kPad, kAltoCabecera), titulos[i], fuente(true, 8.5), c263238,
              (i < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        x += w;
    }
}

// Builds one table row from exactly five cells in column order. The text is measured here, because
// pagination needs the height before any painting.
Bloque filaTabla(const QStringList& celdas, bool negrita, bool ultima) {
    const QFont f = fuente(negrita, 8.5);
    double alto = 20;
    for (int i = 0; i < 2; ++i) {
        const double w = kUtil * kColumnas[i] - 2 * kPad;
        // Only the product and category cells wrap, so only they can make the row taller than 20.
        // The width is the one used for drawing: 548 * 0.34 - 10 = 176.32 for the product. A text
        // 24.2 high gives 25 + 10 = 35.
        const QRectF r = medidas(f).boundingRect(QRectF(0, 0, w, 1000), Qt::TextWordWrap | Qt::AlignLeft, celdas.at(i));
        alto = std::max(alto, std::ceil(r.height()) + 2 * kPad);
    }
    Bloque b;
    b.alto = alto;
    b.filaTabla = true;
    // Cells and font are captured by copy, since the row is drawn long after this function has
    // returned.
    b.dibujar = [celdas, f, alto, ultima](QPainter& p, double y) {
        double x = kMargen;
        for (int i = 0; i < 5; ++i) {
            const double w = kUtil * kColumnas[i];
            texto(p, QRectF(x + kPad, y + kPad, w - 2 * kPad, alto - 2 * kPad), celdas.at(i), f, c263238,
                  (i < 2 ? Qt::AlignLeft | Qt::TextWordWrap : Qt::AlignRight) | Qt::AlignVCenter);
            x += w;
        }
        p.setPen(QPen(ultima ? cBDBDBD : cEEEEEE, ultima ? 1 : 0.5));
        p.drawLine(QPointF(kMargen, y + alto), QPointF(kAncho - kMargen, y + alto));
    };
    return b;
}

// Two signature lines with their captions, 65 high with 36 of blank space above for signing.
Bloque bloqueFirmas(const Doc& d) {
    Bloque b;
    b.alto = 36 + 1 + 4 + 12 + 12;
    b.altoJunto = b.alto;
    b.dibujar = [&d](QPainter& p, double y) {
        y += 36;
        // The space left over is split into three equal gaps: (548 - 340) / 3 is about 69.3
        // before, between and after the lines.
        const double ancho = 170, hueco = (kUtil - 2 * ancho) / 3;
        const QString etiquetas[] = {u"ENTREGA CONFORME"_s, u"RECIBE CONFORME"_s};
        const QString nombres[] = {d.negocio ? d.negocio->nombre.toUpper() : u"ADMINISTRACIÓN"_s,
                                   d.socio ? d.socio->nombre.toUpper() : u"SOCIO / CONCESIONARIO"_s};
        for (int i = 0; i < 2; ++i) {
            const double x = kMargen + hueco + i * (ancho + hueco);
            p.fillRect(QRectF(x, y, ancho, 1), c616161);
            texto(p, QRectF(x - 20, y + 5, ancho + 40, 12), etiquetas[i], fuente(true, 8), c263238, Qt::AlignCenter);
            texto(p, QRectF(x - 20, y + 17, ancho + 40, 12), nombres[i], fuente(false, 7.5), c616161, Qt::AlignCenter);
        }
    };
    return b;
}

}  // namespace

QString ReportePdfService::dinero(double monto) { return Money::formatGrouped(monto); }

QString ReportePdfService::cantidad(double valor) {
    // Tolerates the rounding noise of summed doubles: 3.0000000001 prints as 3, while 2.5 prints
    // as 2.50.
    if (std::abs(valor - std::round(valor)) < 1e-9) return QString::number(qint64(std::llround(valor)));
    return QString::number(valor, 'f', 2);
}

// Converts to local time first, so a moment held in UTC prints with the clock of this machine.
QString ReportePdfService::fechaHora(const QDateTime& momento) {
    return momento.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

// Replaces the characters Windows forbids in file names, and control characters, by underscores:
// "Ventas 01/02" becomes "Ventas 01_02". A blank result becomes "Reporte", so a name is always
// left for the extension.
QString ReportePdfService::nombreArchivo(const QString& base) {
    static const QString prohibidos = u"\\/:*?\"<>|"_s;
    QString out;
    for (const QChar c : base) out += (prohibidos.contains(c) || c.unicode() < 32) ? u'_' : c;
    return out.trimmed().isEmpty() ? u"Reporte"_s : out;
}

QByteArray ReportePdfService::generarPdf(const QDateTime& fin, const QDateTime& inicio,
                                         const QList<ReporteProductoItem>& filas, const std::optional<Negocio>& negocio,
                                         const std::optional<SocioNegocio>& socio, double porcentaje,
                                         const QImage& logo, const QDateTime& generado) {
    ReportFonts::get();  // fails before anything is written
    Doc d{fin, inicio, filas, negocio, socio, porcentaje, logo, fechaHora(generado)};
    for (const ReporteProductoItem& r : filas) {
        d.total += r.totalGenerado;
        d.piezas += r.cantidadTotal;
    }
    // With sales of 1000 and 30 percent, the partner gets 300 and the business keeps 700. A
    // percentage of zero or less pays nothing.
    d.pago = porcentaje > 0 ? d.total * porcentaje / 100.0 : 0;
    d.margen = d.total - d.pago;
    // A partner is enough to make it a settlement, even at zero percent; so is a percentage
    // without a partner. This one flag selects the title, the settlement card and the signatures.
    d.liquidacion = socio.has_value() || porcentaje > 0;

    QList<Bloque> cuerpo{bloqueInfo(d)};
    if (d.liquidacion) cuerpo.append(bloqueLiquidacion(d));
    Bloque titulo;
    titulo.alto = 16 + 14 + 6;
    titulo.dibujar = [n = filas.size()](QPainter& p, double y) {
        texto(p, QRectF(kMargen, y + 16, kUtil, 14), u"DETALLE DE PRODUCTOS VENDIDOS ("_s + QString::number(n) + u")"_s,
              fuente(true, 11), c37474F, Qt::AlignLeft | Qt::AlignVCenter);
    };
    Bloque cabecera;
    cabecera.alto = kAltoCabecera;
    cabecera.dibujar = dibujarCabeceraTabla;
    QList<Bloque> tabla;
    for (const ReporteProductoItem& r : filas)
        tabla.append(filaTabla({r.nombreProducto, r.nombreCategoria, dinero(r.precioPromedio), cantidad(r.cantidadTotal),
                                dinero(r.totalGenerado)},
                               false, false));
    // The total row is appended even when there are no products, so tabla is never empty and
    // first() below is valid.
    tabla.append(filaTabla({u"TOTAL ACUMULADO"_s, QString(), QString(), cantidad(d.piezas), dinero(d.total)}, false, true));
    // Keeps the title from being stranded at the foot of a page: it needs room for itself, the
    // header and the first row, at least 36 + 24 + 20 = 80. At y = 670 that reaches 750, past 740,
    // so the title moves to the next page.
    titulo.altoJunto = titulo.alto + cabecera.alto + tabla.first().alto;
    cuerpo.append(titulo);
    cuerpo.append(cabecera);
    cuerpo += tabla;
    if (d.liquidacion) cuerpo.append(bloqueFirmas(d));

    // Page breaks first, so every footer knows the page count.
    struct Colocado {
        int bloque;
        double y;
    };
    struct Pagina {
        QList<Colocado> bloques;
        std::optional<double> cabeceraEn;  // the repeated table header
    };
    // Starts with one empty page, so last() is valid from the first block on.
    QList<Pagina> paginas{{}};
    double y = kInicioCuerpo;
    for (int i = 0; i < cuerpo.size(); ++i) {
        const Bloque& b = cuerpo.at(i);
        // A block that doesn't fit opens a new page unless the current one is still empty; without
        // that condition a block taller than a page would leave a blank page before it.
        if (y + std::max(b.alto, b.altoJunto) > kFinCuerpo && !paginas.last().bloques.isEmpty()) {
            paginas.append(Pagina{});
            // Later pages start the body at 103, leaving 8 below the rule. A table row there is
            // preceded by the repeated header and lands at 127.
            y = kInicioCuerpo + 8;
            if (b.filaTabla) {
                paginas.last().cabeceraEn = y;
                y += kAltoCabecera;
            }
        }
        paginas.last().bloques.append(Colocado{i, y});
        // Advances by the block's own height; altoJunto only takes part in the decision to break.
        y += b.alto;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer, which completes the PDF in the
        // buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one painter unit is one point, so the layout constants apply directly. Page
        // size and margins are set before the painter starts, because they have to hold for the
        // first page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Portrait);
        // Zero margins, since the drawing code already adds kMargen to its positions.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(d.liquidacion ? u"Liquidación de socio"_s : u"Reporte de ventas"_s);
        writer.setCreator(u"Cobalu merkando"_s);
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        for (int n = 0; n < paginas.size(); ++n) {
            // The painter begins on the first page, so a new one is requested only from the second
            // on.
            if (n > 0) writer.newPage();
            dibujarEncabezado(p, d);
            if (paginas.at(n).cabeceraEn) dibujarCabeceraTabla(p, *paginas.at(n).cabeceraEn);
            for (const Colocado& k : paginas.at(n).bloques) cuerpo.at(k.bloque).dibujar(p, k.y);
            dibujarPie(p, n + 1, int(paginas.size()));
        }
    }
    return bytes;
}

// Fetches the logo and then builds the document with the current time as its date. The arguments
// are taken by value because they are needed again after the download has suspended the coroutine.
QCoro::Task<QByteArray> ReportePdfService::generateReportePdfBytes(QDateTime fin, QDateTime inicio,
                                                                   QList<ReporteProductoItem> filas,
                                                                   std::optional<Negocio> negocio,
                                                                   std::optional<SocioNegocio> socio, double porcentaje) {
    QImage logo;
    if (negocio && presente(negocio->urlLogo)) {
        try {
            logo = co_await CorteCajaPdfService::descargarLogo(*negocio->urlLogo, kLogoTimeoutMs);
        } catch (const std::exception&) {
            // An empty image makes the header draw the initial instead.
            logo = QImage();  // the document goes without it
        }
    }
    co_return generarPdf(fin, inicio, filas, negocio, socio, porcentaje, logo, QDateTime::currentDateTime());
}

QCoro::Task<> ReportePdfService::imprimirReportePdf(QString nombre, QByteArray bytes) {
    const QString trabajo = nombreArchivo(nombre) + u".pdf"_s;
    co_await CorteCajaPdfService::printReport(std::move(bytes), trabajo);
}

// Saves to Downloads, or to Documents when the system gives no such folder, and returns the full
// path. A file of the same name is replaced.
QString ReportePdfService::guardarReportePdf(const QString& nombre, const QByteArray& bytes) {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (carpeta.isEmpty()) carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(carpeta);
    const QString ruta = carpeta + u'/' + nombreArchivo(nombre) + u".pdf"_s;
    QSaveFile archivo(ruta);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an earlier report untouched.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo guardar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    return ruta;
}

// Sharing works on files, so the bytes are first written to the temporary folder; the file is left
// there afterwards.
QCoro::Task<> ReportePdfService::compartirReportePdf(QString nombre, QByteArray bytes) {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QDir().mkpath(carpeta);
    const QString ruta = carpeta + u'/' + nombreArchivo(nombre) + u".pdf"_s;
    QSaveFile archivo(ruta);
    // The commit has to come before sharing, since the file doesn't exist under its final name
    // until then.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo guardar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    const QStringList rutas{ruta};
    const QString r = co_await ShareService::shareFiles(rutas);
    // Any result other than "success" is reported to the caller as an error.
    if (r != u"success"_s) throw std::runtime_error("Compartir no está disponible en este equipo.");
}
