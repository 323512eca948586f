/*
 * Turns a cash-shift report into a paged Letter PDF held in memory, and then prints it, saves it
 * or shares it. The body is built as a list of blocks that know their height and how to draw
 * themselves at a given y. One pass assigns blocks to pages and a second pass paints them, adding
 * header and footer to each page. The delivery methods take the finished bytes, so the PDF has to
 * be generated before any of them is called. The logo is the only content fetched over the
 * network, and a failed download does not stop the report.
 */
#include "data/services/corte_caja_pdf_service.h"
#include "core/utils/textos_de_error.h"
#include "data/services/report_fonts.h"

#include "core/platform/pdf_printing.h"
#include "core/platform/share_service.h"
#include "core/utils/money.h"
#include "data/services/stock_report_pdf_service.h"
#include "domain/usecases/cerrar_caja_use_case.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fonts ----------------------------------------------------------------------

enum class Peso { regular, semibold, bold };

QFont fuente(Peso peso, double puntos) {
    // Throughout the layout, text is drawn with the fonts obtained here, so generarPdf calls the
    // same getter first and any failure shows up before a page is started.
    const ReportFonts& f = ReportFonts::get();
    QFont font(peso == Peso::regular ? f.regular : peso == Peso::bold ? f.bold : f.semibold);
    font.setWeight(peso == Peso::regular ? QFont::Normal : peso == Peso::bold ? QFont::Bold : QFont::DemiBold);
    font.setPointSizeF(puntos);
    // No contextual alternates: punctuation keeps its own glyphs, so the text reads back.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Page -----------------------------------------------------------------------

const QColor kNegro(0x1F2937), kGris(0x6B7280), kGrisClaro(0xE5E7EB), kFondo(0xF3F4F6), kRojo(0xC62828),
    kAzul(0x1565C0), kVerde(0x2E7D32), kNaranja(0xFF6F00);

// Units are points with the origin at the top left of the page; they only hold because generarPdf
// sets the writer to 72 dpi with zero margins.
constexpr double kAncho = 612, kAlto = 792, kMargen = 32;
constexpr double kAltoEncabezado = 66, kAltoPie = 22;
// 32 + 66 + 12 = 110, which leaves 12 points between the header rule and the first block.
constexpr double kInicioCuerpo = kMargen + kAltoEncabezado + 12;
// 792 - 32 - 22 - 6 = 732, six points above the footer rule at 738. The body therefore has 622
// points per page.
constexpr double kFinCuerpo = kAlto - kMargen - kAltoPie - 6;
constexpr double kAnchoUtil = kAncho - 2 * kMargen;
constexpr double kPadCelda = 5;

// Leaves its font and pen set on the painter. Code that draws a line or a box after a call must
// set its own pen first, or it inherits the text colour.
void texto(QPainter& p, const QRectF& r, const QString& t, const QFont& f, const QColor& c, int flags) {
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, t);
}

QString fechaHora(const QDateTime& t) {
    const QDateTime l = t.toLocalTime();
    // Hour 0 and hour 12 both print as 12, and the suffix tells them apart: 00:05 gives "12:05
    // AM", 13:05 gives "01:05 PM".
    const int h = l.time().hour();
    return l.toString(u"dd/MM/yyyy "_s) +
           u"%1:%2 %3"_s.arg(h % 12 == 0 ? 12 : h % 12, 2, 10, QLatin1Char('0'))
               .arg(l.time().minute(), 2, 10, QLatin1Char('0'))
               .arg(h < 12 ? u"AM"_s : u"PM"_s);
}

QString monto(double v) { return Money::formatGrouped(v); }

// Absent, empty and blank-only strings all count as missing. The value itself is not trimmed, so
// callers that print it keep its outer spaces.
bool presente(const std::optional<QString>& s) { return s && !s->trimmed().isEmpty(); }

// A piece of the body: its height, whether the body may break before it, and how it draws at a y.
struct Bloque {
    // Includes the gap below the block, because pagination moves y by exactly this amount and adds
    // no spacing of its own.
    double alto = 0;
    // Receives the top y chosen by pagination; horizontal positions come from the page constants.
    // It runs after the function that built the block has returned, so it must not refer to that
    // function's locals.
    std::function<void(QPainter&, double)> dibujar;
    // A table row: after a page break the table's header row is drawn again first.
    std::function<void(QPainter&, double)> cabeceraTabla;
    // Used only when cabeceraTabla is set, and must equal the height that function really draws,
    // or the row would overlap its repeated header.
    double altoCabecera = 0;
    // Height that must fit together with this block (a title keeps its table's first row).
    double altoJunto = 0;
};

// Holds references, not copies: the report, the business and the logo must outlive every block
// that captured this context. generarPdf guarantees it by building, painting and dropping the
// blocks within one call.
struct Contexto {
    const ReporteCorteCaja& r;
    const std::optional<Negocio>& negocio;
    const QImage& logo;
    QString emision;
    QString turno;
};

void dibujarEncabezado(QPainter& p, const Contexto& c) {
    double x = kMargen;
    const double y = kMargen;
    if (!c.logo.isNull()) {
        const QRectF caja(x, y, 44, 44);
        QPainterPath redondeo;
        redondeo.addRoundedRect(caja, 8, 8);
        // The rounded clip must be undone by the restore below, otherwise all later drawing on the
        // page would be confined to the logo box.
        p.save();
        p.setClipPath(redondeo);
        // Scales until both sides cover 88 pixels, then crops the centre, so the logo fills the
        // square without distortion. A 200x100 image becomes 176x88 and is cropped from x = 44.
        // The 88 pixels land in 44 points, two per point.
        const QImage recortada = c.logo.scaled(88, 88, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect centro((recortada.width() - 88) / 2, (recortada.height() - 88) / 2, 88, 88);
        p.drawImage(caja, recortada, centro);
        p.restore();
        x += 54;
    }
    // The left text keeps to 60% of the width, less whatever the logo took: 328.8 points without a
    // logo, 274.8 with one.
    const double anchoIzq = kAnchoUtil * 0.6 - (x - kMargen);
    const QString nombre = c.negocio ? c.negocio->nombre : u"Cobalu POS"_s;
    texto(p, QRectF(x, y, anchoIzq, 22), nombre, fuente(Peso::bold, 16), kNegro, Qt::AlignLeft | Qt::AlignVCenter);
    double ly = y + 24;
    if (c.negocio && presente(c.negocio->direccion)) {
        texto(p, QRectF(x, ly, anchoIzq, 12), *c.negocio->direccion, fuente(Peso::regular, 8.5), kGris,
              Qt::AlignLeft | Qt::AlignVCenter);
        // Moves down only when an address was printed, so a phone number without an address takes
        // the address's place.
        ly += 13;
    }
    if (c.negocio && presente(c.negocio->telefono))
        texto(p, QRectF(x, ly, anchoIzq, 12), u"Tel: "_s + *c.negocio->telefono, fuente(Peso::regular, 8.5), kGris,
              Qt::AlignLeft | Qt::AlignVCenter);

    const QFont fb = fuente(Peso::bold, 9);
    const QString badge = u"CORTE DE CAJA OFICIAL"_s;
    const double bw = QFontMetricsF(fb).horizontalAdvance(badge) + 20;
    const QRectF rb(kAncho - kMargen - bw, y + 2, bw, 20);
    p.setPen(QPen(kNegro, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rb, 4, 4);
    texto(p, rb, badge, fb, kNegro, Qt::AlignCenter);
    texto(p, QRectF(kMargen + kAnchoUtil * 0.5, y + 28, kAnchoUtil * 0.5, 12), u"Emisión: "_s + c.emision,
          fuente(Peso::regular, 8.5), kGris, Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(QPen(kGrisClaro, 1));
    p.drawLine(QPointF(kMargen, kMargen + kAltoEncabezado), QPointF(kAncho - kMargen, kMargen + kAltoEncabezado));
}

void dibujarPie(QPainter& p, int pagina, int paginas) {
    const double y = kAlto - kMargen - kAltoPie;
    p.setPen(QPen(kGrisClaro, 0.8));
    p.drawLine(QPointF(kMargen, y), QPointF(kAncho - kMargen, y));
    texto(p, QRectF(kMargen, y + 5, kAnchoUtil * 0.7, 14), u"Ecosistema Cobalu · Registro de Auditoría Anti-Fraude"_s,
          fuente(Peso::regular, 8), kGris, Qt::AlignLeft | Qt::AlignVCenter);
    texto(p, QRectF(kMargen + kAnchoUtil * 0.5, y + 5, kAnchoUtil * 0.5, 14),
          u"Página "_s + QString::number(pagina) + u" de "_s + QString::number(paginas), fuente(Peso::semibold, 8),
          kNegro, Qt::AlignRight | Qt::AlignVCenter);
}

Bloque bloqueInfo(const Contexto& c) {
    Bloque b;
    // A 70 point box plus 8 points of space before the next block.
    b.alto = 78;
    // Captures the context by reference, which is valid only while generarPdf is still running.
    b.dibujar = [&c](QPainter& p, double y) {
        const QRectF caja(kMargen, y, kAnchoUtil, 70);
        p.setPen(QPen(kGrisClaro, 1));
        p.setBrush(kFondo);
        p.drawRoundedRect(caja, 6, 6);
        // The fill brush stays on the painter, so it is cleared here to keep later outlined shapes
        // from being filled.
        p.setBrush(Qt::NoBrush);
        const double w = kAnchoUtil / 2 - 20;
        const double xi = kMargen + 12, xd = kMargen + kAnchoUtil / 2 + 8;
        const QFont cap = fuente(Peso::bold, 7.5), linea = fuente(Peso::regular, 9);
        const int izq = Qt::AlignLeft | Qt::AlignVCenter;
        texto(p, QRectF(xi, y + 8, w, 12), u"IDENTIFICACIÓN MULTICAJA"_s, cap, kGris, izq);
        texto(p, QRectF(xi, y + 24, w, 13), u"Caja: "_s + c.r.estacion, linea, kNegro, izq);
        texto(p, QRectF(xi, y + 38, w, 13), u"Operador: "_s + c.r.nombreCajero, linea, kNegro, izq);
        texto(p, QRectF(xd, y + 8, w, 12), u"DETALLES DEL TURNO"_s, cap, kGris, izq);
        const bool cerrada = c.r.corte.estado == CorteCajaEstado::cerrada;
        texto(p, QRectF(xd, y + 24, w, 13), u"Turno: "_s + c.turno + u" ("_s + (cerrada ? u"CERRADA"_s : u"ABIERTA"_s) + u")"_s,
              linea, kNegro, izq);
        texto(p, QRectF(xd, y + 38, w, 13), u"Apertura: "_s + fechaHora(c.r.corte.fechaApertura), linea, kNegro, izq);
        // A shift without a closing time just leaves this last line blank; the box height does not
        // depend on it.
        if (c.r.corte.fechaCierre)
            texto(p, QRectF(xd, y + 52, w, 13), u"Cierre: "_s + fechaHora(*c.r.corte.fechaCierre), linea, kNegro, izq);
    };
    return b;
}

struct Metrica {
    QString etiqueta;
    QString valor;
    QColor color = kNegro;
    bool negrita = false;
    bool regla = false;  // a rule instead of a row
};

// Used both to size the summary box and to step from row to row, so measured and drawn heights
// cannot drift apart.
double altoMetrica(const Metrica& m) { return m.regla ? 8 : m.negrita ? 18 : 16; }

void dibujarMetricas(QPainter& p, const QList<Metrica>& filas, double x, double y, double w) {
    for (const Metrica& m : filas) {
        if (m.regla) {
            p.setPen(QPen(kGrisClaro, 0.8));
            p.drawLine(QPointF(x, y + 4), QPointF(x + w, y + 4));
        } else {
            const QFont f = m.negrita ? fuente(Peso::bold, 9.5) : fuente(Peso::regular, 8.5);
            const QRectF r(x, y, w, altoMetrica(m));
            texto(p, r, m.etiqueta, f, m.negrita ? kNegro : kGris, Qt::AlignLeft | Qt::AlignVCenter);
            texto(p, r, m.valor, f, m.color, Qt::AlignRight | Qt::AlignVCenter);
        }
        y += altoMetrica(m);
    }
}

Bloque bloqueResumen(const Contexto& c, const CerrarCajaUseCase::SumasMovimientos& s) {
    const TotalesVentasCorte& t = c.r.totales;
    // The digital amount is part of the total even when its own row is left out below for not
    // being positive.
    const double totalVentas = t.efectivo + t.tarjeta + t.transferencia + t.digital;
    QList<Metrica> izq{{u"Fondo Inicial (Apertura)"_s, monto(c.r.corte.fondoInicial)},
                       {u"Ventas Efectivo"_s, monto(t.efectivo)},
                       {u"Ventas Tarjeta"_s, monto(t.tarjeta)},
                       {u"Ventas Transferencia 1:1"_s, monto(t.transferencia)}};
    if (t.digital > 0) izq.append({u"Ventas Digitales / App"_s, monto(t.digital)});
    izq.append({{}, {}, kNegro, false, true});
    izq.append({u"Total Ventas ("_s + QString::number(t.count) + u" pedidos)"_s, monto(totalVentas), kNegro, true});

    QList<Metrica> der;
    // Cash entries, exits and refunds get a row only when positive, and the sign is written by
    // hand in front of the amount. The expected cash further down is taken from the report as it
    // stands, not computed from these rows.
    if (s.entradasEfectivo > 0) der.append({u"Entradas Adicionales"_s, u"+"_s + monto(s.entradasEfectivo), kVerde});
    if (s.salidasEfectivo > 0) der.append({u"Salidas / Gastos Auditados"_s, u"-"_s + monto(s.salidasEfectivo), kRojo});
    if (s.reembolsosEfectivo > 0)
        der.append({u"Reembolsos / Devoluciones"_s, u"-"_s + monto(s.reembolsosEfectivo), kRojo});
    der.append({{}, {}, kNegro, false, true});
    der.append({u"Esperado en Caja"_s, monto(c.r.efectivoEsperado), kNegro, true});
    der.append({u"Efectivo Real Contado"_s, monto(c.r.efectivoContado), kNegro, true});
    // The rounded value decides the branch and is also the one printed, so label, sign and amount
    // agree. For -25 the last branch prints the minus itself and formats +25, which avoids a
    // double sign.
    const double d = Money::roundCents(c.r.diferencia);
    if (d == 0) der.append({u"Diferencia de Arqueo"_s, monto(0) + u" (Exacto)"_s, kVerde, true});
    else if (d > 0) der.append({u"Diferencia de Arqueo"_s, u"+"_s + monto(d) + u" (Sobrante)"_s, kAzul, true});
    else der.append({u"Diferencia de Arqueo"_s, u"-"_s + monto(-d) + u" (Faltante)"_s, kRojo, true});

    double hi = 0, hd = 0;
    for (const Metrica& m : izq) hi += altoMetrica(m);
    for (const Metrica& m : der) hd += altoMetrica(m);
    Bloque b;
    // 34 points for the title, the taller column, then 10 points of padding. With no digital sales
    // the left column is 4 x 16 + 8 + 18 = 90; the right one with no optional rows is 8 + 3 x 18 =
    // 62. The box is then 134 high and the block 146.
    const double caja = 34 + std::max(hi, hd) + 10;
    b.alto = caja + 12;
    // The rows are captured by value because both lists are locals that are gone by the time the
    // block is painted.
    b.dibujar = [izq, der, caja](QPainter& p, double y) {
        const QRectF r(kMargen, y, kAnchoUtil, caja);
        p.setPen(QPen(kNegro, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
        texto(p, QRectF(kMargen + 12, y + 8, kAnchoUtil - 24, 16), u"BALANCE FINANCIERO Y AUDITORÍA DE CAJA"_s,
              fuente(Peso::bold, 10.5), kNegro, Qt::AlignLeft | Qt::AlignVCenter);
        // (548 - 48) / 2 = 250 per column: the left one spans 44 to 294, the right one starts at
        // 318, and the divider at 306 sits in the middle of the gap.
        const double w = (kAnchoUtil - 24 - 24) / 2;
        dibujarMetricas(p, izq, kMargen + 12, y + 32, w);
        p.setPen(QPen(kGrisClaro, 0.8));
        p.drawLine(QPointF(kMargen + kAnchoUtil / 2, y + 34), QPointF(kMargen + kAnchoUtil / 2, y + caja - 10));
        dibujarMetricas(p, der, kMargen + 12 + w + 24, y + 32, w);
    };
    return b;
}

// Movement tables: columns 2.5 : 5.5 : 2.0.
double anchoColumna(int i) {
    static const double r[] = {2.5, 5.5, 2.0};
    // Splits 548 points into 137, 301.4 and 109.6. The shares must add up to 10 for the table to
    // fill the width exactly.
    return kAnchoUtil * r[i] / 10.0;
}

constexpr double kAltoCabeceraTabla = 18;

// Has the same signature as the drawing callbacks, so it serves both as the table's own header
// block and as the header repeated after a page break.
void dibujarCabeceraTabla(QPainter& p, double y) {
    const QFont f = fuente(Peso::bold, 8);
    const QString titulos[] = {u"Fecha y Hora (12h)"_s, u"Concepto / Autorización Admin"_s, u"Monto"_s};
    double x = kMargen;
    for (int i = 0; i < 3; ++i) {
        const QRectF celda(x, y, anchoColumna(i), kAltoCabeceraTabla);
        p.fillRect(celda, kFondo);
        p.setPen(QPen(kGrisClaro, 0.6));
        p.drawRect(celda);
        texto(p, celda.adjusted(kPadCelda, 0, -kPadCelda, 0), titulos[i], f, kNegro,
              (i == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        x += anchoColumna(i);
    }
}

// What a movement is for the drawer, when it is not plain cash.
QString notaMetodo(const MovimientoCaja& m) {
    // Tested before the payment method, so a sale adjustment gets this note whatever method it
    // carries.
    if (m.tipo == TipoMovimientoCaja::reembolso && m.subtipoSalida == u"ajuste_venta"_s)
        return u" · ajuste de venta (no sale de caja)"_s;
    // The comparison is exact and case-sensitive: any text other than "efectivo" gets the note, as
    // in " · TARJETA (no afecta efectivo)".
    if (m.metodoPago != u"efectivo"_s) return u" · "_s + m.metodoPago.toUpper() + u" (no afecta efectivo)"_s;
    return {};
}

QList<Bloque> bloquesTabla(const QString& titulo, const QColor& color, const QString& signo,
                           const QList<MovimientoCaja>& movs) {
    QList<Bloque> out;
    const QFont fc = fuente(Peso::regular, 8.5);
    // Measured at the document's 72 dpi, not the screen's.
    QImage medida(1, 1, QImage::Format_ARGB32);
    // 2835 dots per metre x 0.0254 is about 72 dpi, the resolution set on the PDF writer. A
    // different value here would wrap the text at other places than the painted page does.
    medida.setDotsPerMeterX(2835);
    medida.setDotsPerMeterY(2835);
    const QFontMetricsF fm(fc, &medida);
    QList<double> altos;
    for (const MovimientoCaja& m : movs) {
        // Must measure the same text, font and width that the row drawing uses further down, note
        // included; otherwise a wrapped concept would not fit its cell. The width is 301.4 - 10 =
        // 291.4 points.
        const QRectF r = fm.boundingRect(QRectF(0, 0, anchoColumna(1) - 2 * kPadCelda, 1000),
                                         Qt::TextWordWrap | Qt::AlignLeft, m.concepto + notaMetodo(m));
        // The extra 8 points are the 4 point insets above and below the text. A text 21.3 points
        // high gives 22 + 8 = 30, while a single short line stays at the minimum of 18.
        altos.append(std::max(18.0, std::ceil(r.height()) + 8));
    }
    Bloque t;
    t.alto = 24;
    // Reserves title, column header and first row together. With a first row of 18 that is 24 + 18
    // + 18 = 60, so a title that would start at y = 680 moves to the next page, since 740 exceeds
    // 732.
    t.altoJunto = t.alto + kAltoCabeceraTabla + (altos.isEmpty() ? 0 : altos.first());
    t.dibujar = [titulo, color](QPainter& p, double y) {
        texto(p, QRectF(kMargen, y + 6, kAnchoUtil, 16), titulo, fuente(Peso::bold, 9.5), color,
              Qt::AlignLeft | Qt::AlignVCenter);
    };
    out.append(t);
    Bloque h;
    h.alto = kAltoCabeceraTabla;
    h.dibujar = dibujarCabeceraTabla;
    out.append(h);
    for (int i = 0; i < movs.size(); ++i) {
        Bloque f;
        f.alto = altos.at(i);
        // Only rows carry a repeatable header. The title and header blocks leave it empty, so a
        // break before them does not draw the header twice.
        f.cabeceraTabla = dibujarCabeceraTabla;
        f.altoCabecera = kAltoCabeceraTabla;
        // Each row owns copies of its movement, height and styling, since the list passed in and
        // the loop variables do not last until painting.
        f.dibujar = [m = movs.at(i), alto = altos.at(i), color, signo, fc](QPainter& p, double y) {
            double x = kMargen;
            const QString celdas[] = {fechaHora(m.creadoEn), m.concepto, signo + monto(m.monto)};
            for (int c = 0; c < 3; ++c) {
                const QRectF celda(x, y, anchoColumna(c), alto);
                p.setPen(QPen(kGrisClaro, 0.6));
                p.drawRect(celda);
                const QRectF dentro = celda.adjusted(kPadCelda, 4, -kPadCelda, -4);
                if (c == 1) {
                    p.setFont(fc);
                    p.setPen(kNegro);
                    const QString nota = notaMetodo(m);
                    p.drawText(dentro, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, celdas[1] + nota);
                } else if (c == 2) {
                    texto(p, dentro, celdas[2], fuente(Peso::bold, 8.5), color, Qt::AlignRight | Qt::AlignVCenter);
                } else {
                    texto(p, dentro, celdas[0], fuente(Peso::regular, 8), kGris, Qt::AlignLeft | Qt::AlignVCenter);
                }
                x += anchoColumna(c);
            }
        };
        out.append(f);
    }
    return out;
}

Bloque bloqueFirmas(const Contexto& c) {
    Bloque b;
    // 36 points of space to sign in, then 56 for the line and the two captions. Being a single
    // block, the signature area is never split between pages.
    b.alto = 36 + 56;
    b.altoJunto = b.alto;
    b.dibujar = [&c](QPainter& p, double y) {
        y += 36;
        const double ancho = 170;
        // Three equal gaps of (548 - 340) / 3, about 69.3 points, put one space before, one
        // between and one after the two signature lines.
        const double hueco = (kAnchoUtil - 2 * ancho) / 3;
        const QString captions[] = {u"Entregado por (Operador)"_s, u"Recibido y Auditado por"_s};
        const QString nombres[] = {c.r.nombreCajero, u"Administrador / Auditor"_s};
        for (int i = 0; i < 2; ++i) {
            const double x = kMargen + hueco + i * (ancho + hueco);
            p.setPen(QPen(kGris, 1));
            p.drawLine(QPointF(x, y + 20), QPointF(x + ancho, y + 20));
            texto(p, QRectF(x, y + 24, ancho, 12), captions[i], fuente(Peso::regular, 8), kGris, Qt::AlignCenter);
            texto(p, QRectF(x, y + 38, ancho, 14), nombres[i], fuente(Peso::bold, 9), kNegro, Qt::AlignCenter);
        }
    };
    return b;
}

}  // namespace

// An id shorter than five characters is used whole. "a1b2c3d4" gives "T-A1B2C".
QString CorteCajaPdfService::shiftCode(const QString& idCorte) { return u"T-"_s + idCorte.left(5).toUpper(); }

QString CorteCajaPdfService::formatFilename(const QString& texto) {
    QString s = texto.trimmed().toLower();
    static const QRegularExpression otros(u"[^a-z0-9]+"_s), guiones(u"_+"_s);
    // Each run of other characters becomes one underscore, accented letters included, since only
    // plain a-z and digits are kept. "Mi Tienda" gives "mi_tienda", and "Café 2" gives "caf_2".
    s.replace(otros, u"_"_s);
    s.replace(guiones, u"_"_s);
    return s;
}

QString CorteCajaPdfService::nombreArchivoGuardado(const std::optional<QString>& nombreNegocio,
                                                   const QString& shiftCode, const QDateTime& ahora) {
    QString nombre = shiftCode;
    // A missing or blank business name drops its part together with the separator. With "Mi
    // Tienda" the name reads T-A1B2C_mi_tienda_ followed by the time stamp. The stamp stops at
    // minutes, so two saves of one shift within the same minute share a name.
    if (presente(nombreNegocio)) nombre += u'_' + formatFilename(*nombreNegocio);
    return nombre + u'_' + ahora.toString(u"yyyyMMdd_HHmm"_s) + u".pdf"_s;
}

QString CorteCajaPdfService::nombreArchivoCompartido(const QString& shiftCode, const QDateTime& ahora) {
    return shiftCode + u'_' + ahora.toString(u"yyyyMMdd_HHmm"_s) + u".pdf"_s;
}

QByteArray CorteCajaPdfService::generarPdf(const ReporteCorteCaja& reporte, const std::optional<Negocio>& negocio,
                                           const QImage& logo, const QDateTime& emision) {
    ReportFonts::get();  // fails before anything is written
    // Must stay alive until the last page is painted, because the info and signature blocks hold
    // references to it.
    const Contexto c{reporte, negocio, logo, fechaHora(emision), shiftCode(reporte.corte.idCorte)};
    const CerrarCajaUseCase::SumasMovimientos sumas = CerrarCajaUseCase::sumarMovimientos(reporte.movimientos);
    QList<MovimientoCaja> salidas, reembolsos, entradas;
    for (const MovimientoCaja& m : reporte.movimientos) {
        if (m.tipo == TipoMovimientoCaja::salida) salidas.append(m);
        else if (m.tipo == TipoMovimientoCaja::reembolso) reembolsos.append(m);
        else entradas.append(m);
    }

    QList<Bloque> cuerpo{bloqueInfo(c), bloqueResumen(c, sumas)};
    if (!salidas.isEmpty())
        cuerpo += bloquesTabla(u"SALIDAS Y GASTOS DE EFECTIVO ("_s + QString::number(salidas.size()) + u")"_s, kRojo,
                               u"-"_s, salidas);
    if (!reembolsos.isEmpty())
        cuerpo += bloquesTabla(u"CANCELACIONES Y REEMBOLSOS AUDITADOS ("_s + QString::number(reembolsos.size()) + u")"_s,
                               kNaranja, u"-"_s, reembolsos);
    if (!entradas.isEmpty())
        cuerpo += bloquesTabla(u"ENTRADAS ADICIONALES DE CAJA ("_s + QString::number(entradas.size()) + u")"_s, kVerde,
                               u"+"_s, entradas);
    cuerpo.append(bloqueFirmas(c));

    // Page breaks first, so every footer knows the page count.
    struct Colocado {
        int bloque;
        // Top of the repeated header when conCabecera is true, otherwise top of the block itself.
        double y;
        bool conCabecera;
    };
    // Starts with one empty page, so that last() is valid from the first block on.
    QList<QList<Colocado>> paginas{{}};
    double y = kInicioCuerpo;
    for (int i = 0; i < cuerpo.size(); ++i) {
        const Bloque& b = cuerpo.at(i);
        const double necesita = std::max(b.alto, b.altoJunto);
        bool cabecera = false;
        // The emptiness test keeps a block that exceeds a whole page from leaving a blank page
        // behind: it is placed on the fresh page regardless.
        if (y + necesita > kFinCuerpo && !paginas.last().isEmpty()) {
            paginas.append(QList<Colocado>());
            y = kInicioCuerpo;
            cabecera = bool(b.cabeceraTabla);
            // Here y moves to the row's own top while the stored position goes back to the
            // header's top. After a break the header is painted at 110 and the row at 128, and an
            // 18 point row leaves y at 146 for the next block.
            if (cabecera) y += b.altoCabecera;
        }
        paginas.last().append(Colocado{i, cabecera ? y - b.altoCabecera : y, cabecera});
        y += b.alto;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: painter and writer are destroyed at its end, painter first,
        // which completes the PDF in the buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one painter unit is one point, which makes the 612 x 792 layout constants
        // match a Letter page.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Portrait);
        // Without page margins the painter's origin is the paper corner, so kMargen is the only
        // margin applied.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(u"Corte de Caja "_s + c.turno);
        writer.setCreator(u"Cobalu merkando"_s);
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        for (int n = 0; n < paginas.size(); ++n) {
            // The writer already starts on its first page; calling newPage there as well would put
            // a blank sheet in front.
            if (n > 0) writer.newPage();
            dibujarEncabezado(p, c);
            for (const Colocado& k : paginas.at(n)) {
                const Bloque& b = cuerpo.at(k.bloque);
                double by = k.y;
                if (k.conCabecera) {
                    b.cabeceraTabla(p, by);
                    by += b.altoCabecera;
                }
                b.dibujar(p, by);
            }
            dibujarPie(p, n + 1, int(paginas.size()));
        }
    }
    return bytes;
}

QCoro::Task<QImage> CorteCajaPdfService::descargarLogo(QString url, int timeoutMs) {
    // Gives a null image for any unusable address, failed or late reply, status other than 200,
    // empty body or undecodable data. The header tests for a null image and draws without a logo.
    const QUrl direccion(url.trimmed(), QUrl::StrictMode);
    if (!direccion.isValid() || (direccion.scheme() != u"http"_s && direccion.scheme() != u"https"_s) ||
        direccion.host().isEmpty())
        co_return QImage();
    // Created on first use and then kept for the life of the process, so that later downloads
    // share it.
    static QNetworkAccessManager* red = new QNetworkAccessManager();
    QNetworkRequest pedido(direccion);
    pedido.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> respuesta(red->get(pedido));
    // The transfer timeout only fires when no data arrives for that long, so a slow but steady
    // reply could pass it. This wait bounds the whole download.
    const bool terminado = co_await qCoro(respuesta.get()).waitForFinished(std::chrono::milliseconds(timeoutMs));
    if (!terminado || !respuesta->isFinished()) {
        respuesta->abort();
        co_return QImage();
    }
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta->error() != QNetworkReply::NoError || estado != 200) co_return QImage();
    const QByteArray cuerpo = respuesta->readAll();
    if (cuerpo.isEmpty()) co_return QImage();
    co_return QImage::fromData(cuerpo);
}

QCoro::Task<QByteArray> CorteCajaPdfService::generateCortePdfBytes(ReporteCorteCaja reporte,
                                                                   std::optional<Negocio> negocio) {
    QImage logo;
    if (negocio && presente(negocio->urlLogo)) {
        // Covers the download only; an exception from generating the PDF below still reaches the
        // caller.
        try {
            logo = co_await descargarLogo(*negocio->urlLogo);
        } catch (const std::exception&) {
            logo = QImage();  // the report goes without it
        }
    }
    co_return generarPdf(reporte, negocio, logo, QDateTime::currentDateTime());
}

QCoro::Task<> CorteCajaPdfService::printReport(QByteArray bytes, QString jobName) {
    const QList<PdfPrinting::Printer> impresoras = co_await PdfPrinting::listPrinters();
    // Points into the printer list, which lives in the coroutine until printing has finished.
    const PdfPrinting::Printer* elegida = nullptr;
    for (const PdfPrinting::Printer& i : impresoras)
        if (i.isDefault && i.isAvailable) elegida = &i;
    // Runs as a fallback: the first available printer wins, and a default printer already chosen
    // above is kept.
    for (const PdfPrinting::Printer& i : impresoras)
        if (!elegida && i.isAvailable) elegida = &i;
    if (!elegida) throw std::runtime_error("No hay una impresora disponible en este equipo.");
    co_await PdfPrinting::printPdf(elegida->name, bytes, jobName);
}

namespace {

QString escribir(const QString& carpeta, const QString& nombre, const QByteArray& bytes) {
    QDir().mkpath(carpeta);
    const QString ruta = carpeta + u'/' + nombre;
    // Data goes to a temporary file that replaces the target only on commit, so a failed write
    // leaves an earlier file of that name as it was. The result of mkpath is not checked; if the
    // folder could not be made, open fails and the exception is thrown.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
        throw std::runtime_error(("No se pudo guardar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
    return ruta;
}

}  // namespace

QCoro::Task<QString> CorteCajaPdfService::savePdfLocally(QByteArray bytes, std::optional<QString> nombreNegocio,
                                                        QString shiftCode) {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Falls back to the documents folder on systems that report no download location.
    if (carpeta.isEmpty()) carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    co_return escribir(carpeta, nombreArchivoGuardado(nombreNegocio, shiftCode, QDateTime::currentDateTime()), bytes);
}

QString CorteCajaPdfService::asuntoCompartido(const QString& shiftCode, const std::optional<QString>& nombreNegocio) {
    QString asunto = u"Reporte de Corte de Turno "_s + shiftCode;
    // This is text for people to read, so the name goes in as typed, not through formatFilename.
    if (nombreNegocio && !nombreNegocio->trimmed().isEmpty()) asunto += u" - "_s + *nombreNegocio;
    return asunto;
}

QCoro::Task<> CorteCajaPdfService::sharePdf(QByteArray bytes, std::optional<QString> nombreNegocio, QString shiftCode) {
    // Sharing works on a file path, so the bytes are first written to the temporary folder. The
    // file is not removed here, whether sharing succeeds or not.
    const QString ruta = escribir(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                  nombreArchivoCompartido(shiftCode, QDateTime::currentDateTime()), bytes);
    const QStringList rutas{ruta};
    const QString asunto = asuntoCompartido(shiftCode, nombreNegocio);
    const QString r = co_await ShareService::shareFiles(rutas, asunto);
    // Any result other than exactly "success" ends in an exception, so a normal return means the
    // share service reported success.
    if (r != u"success"_s) throw std::runtime_error("Compartir no está disponible en este equipo.");
}
