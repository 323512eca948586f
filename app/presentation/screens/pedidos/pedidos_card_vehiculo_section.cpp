/*
 * Works out the wash phase of an order, lays out its block and paints it. The layout step decides
 * all texts, chip positions and the height; painting and hit testing then read only that result,
 * so they agree with each other as long as they are given the same layout. Both steps repeat the
 * same row heights and padding, which must be changed together. The phase is derived from the
 * order's states and wash times each time and is not stored.
 */
#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"

#include <QtGui/QTextLayout>

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

// An order without a description still gets a usable name for the header and the messages.
QString descripcionDe(const Venta& v) { return v.vehiculoDescripcion().value_or(u"Vehículo"_s); }

constexpr double kPadVehiculo = 10;
constexpr double kChipAltoVehiculo = 26;

}  // namespace

// The tests run from the most final state to the least, and the first match wins.
PedidosCardVehiculoSection::Fase PedidosCardVehiculoSection::fase(const Venta& v) {
    if (v.estadoVenta == EstadoVenta::cancelada || v.estadoPedido == EstadoPedido::cancelado) return Fase::cancelado;
    // A delivery time settles it alone, even if no wash was recorded. Without one, the wash must
    // have both times and the order must be marked delivered.
    if (v.entregadoEn || (v.inicioLavadoEn && v.finLavadoEn && v.estadoPedido == EstadoPedido::entregado))
        return Fase::entregado;
    // The start is checked before the end, so an end time without a start still counts as not
    // begun.
    if (!v.inicioLavadoEn) return Fase::sinIniciar;
    if (!v.finLavadoEn) return Fase::lavando;
    return Fase::listo;
}

// Units are cut, not rounded: 119 seconds is "1 min", and 65 minutes is 1 hour with 5 left, "1 h 5
// min". Under a minute the seconds are shown; less than one second, or an end before the start,
// gives "< 1 min".
QString PedidosCardVehiculoSection::formatearDuracion(const QDateTime& desde, const QDateTime& hasta) {
    const qint64 us = desde.msecsTo(hasta) * 1000;
    const qint64 m = us / 60000000;
    if (m < 1) {
        const qint64 s = us / 1000000;
        return s <= 0 ? u"< 1 min"_s : QString::number(s) + u" seg"_s;
    }
    if (m < 60) return QString::number(m) + u" min"_s;
    const qint64 h = m / 60, r = m % 60;
    return r == 0 ? QString::number(h) + u" h"_s : QString::number(h) + u" h "_s + QString::number(r) + u" min"_s;
}

// The ready notice has no server phase and returns an empty string, as it does in the message
// below.
QString PedidosCardVehiculoSection::faseServidor(Accion a) {
    switch (a) {
    case Accion::iniciarLavado: return u"iniciar_lavado"_s;
    case Accion::terminarLavado: return u"terminar_lavado"_s;
    case Accion::entregarAuto: return u"entregar"_s;
    case Accion::autoListo: return {};
    }
    return {};
}

QString PedidosCardVehiculoSection::mensaje(Accion a, const Venta& v) {
    switch (a) {
    case Accion::iniciarLavado: return u"Lavado iniciado para "_s + descripcionDe(v);
    case Accion::terminarLavado: return u"Lavado completado para "_s + descripcionDe(v);
    case Accion::entregarAuto: return u"Vehículo entregado al cliente"_s;
    case Accion::autoListo: return {};
    }
    return {};
}

namespace {

// The text wrapped at word breaks into at most two lines; the second ends in an
// ellipsis when more follows.
QStringList dosLineas(const QString& texto, const QFont& font, double ancho) {
    QStringList out;
    // With no width to wrap in, the whole text is returned as a single line.
    if (ancho <= 0) return {texto};
    QTextLayout tl(texto, font);
    tl.beginLayout();
    for (int i = 0; i < 2; ++i) {
        QTextLine linea = tl.createLine();
        if (!linea.isValid()) break;
        // The width must be set before the line's start and length are read, since it decides
        // where the text breaks.
        linea.setLineWidth(ancho);
        out.append(texto.mid(linea.textStart(), linea.textLength()).trimmed());
        // The remainder from the second line's start is elided, not just that line's own words;
        // those already fit and would get no ellipsis.
        if (i == 1 && linea.textStart() + linea.textLength() < texto.size())
            out[1] = QFontMetricsF(font).elidedText(texto.mid(linea.textStart()), Qt::ElideRight, ancho);
    }
    tl.endLayout();
    return out;
}

}  // namespace

PedidosCardVehiculoSection::Layout PedidosCardVehiculoSection::layout(const Venta& v, const QRectF& area,
                                                                      const QFont& font, const QDateTime& ahora) {
    using namespace PedidosPalette;
    Layout l;
    l.descripcion = descripcionDe(v);
    l.tapetes = Formato::conteo(v.numeroTapetes, u"tapete"_s);
    // Blank notes are dropped here and so take up no height.
    if (v.observacionesRecepcion && !v.observacionesRecepcion->trimmed().isEmpty())
        l.observaciones = u"Obs: "_s + *v.observacionesRecepcion;
    // The padding plus the 22-pixel header row with the vehicle and its mats.
    double y = area.top() + kPadVehiculo + 22;
    if (l.observaciones) {
        QFont fo = font;
        fo.setPixelSize(12);
        fo.setItalic(true);
        // Wrapped in the same 12-pixel italic font that painting uses; another font would break
        // the lines at the wrong places.
        l.observacionesLineas = dosLineas(*l.observaciones, fo, area.width() - 2 * kPadVehiculo);
        y += 18 * l.observacionesLineas.size();
    }
    // Runs up to the end of the wash, or up to now while it lasts. It is set whenever a start
    // exists, which the lavando and listo phases guarantee, so both may dereference it.
    const std::optional<QString> transcurrido =
        v.inicioLavadoEn ? std::optional<QString>(formatearDuracion(*v.inicioLavadoEn, v.finLavadoEn.value_or(ahora)))
                         : std::nullopt;
    QList<Chip> chips;
    l.fase = fase(v);
    switch (l.fase) {
    case Fase::cancelado: chips.append({std::nullopt, u"Servicio Cancelado"_s, rojo(), {}}); break;
    case Fase::sinIniciar:
        chips.append({Accion::iniciarLavado, u"Iniciar Lavado"_s, cielo(), {}});
        if (v.entregadoEn) l.badge = u"Vehículo entregado"_s;
        break;
    case Fase::lavando:
        chips.append({std::nullopt, *transcurrido, ambar(), {}});
        chips.append({Accion::terminarLavado, u"Terminar Lavado"_s, verde(), {}});
        break;
    case Fase::listo:
        chips.append({std::nullopt, u"Lavado: "_s + *transcurrido, verde(), {}});
        // The ready notice goes to the customer's phone, so without a number the chip is left out.
        if (v.telefonoCliente && !v.telefonoCliente->trimmed().isEmpty())
            chips.append({Accion::autoListo, u"Auto Listo WhatsApp"_s, verde(), {}});
        chips.append({Accion::entregarAuto, u"Entregar Auto"_s, cielo(), {}});
        break;
    case Fase::entregado:
        // Without a recorded start there is no duration to report, only the delivery.
        l.badge = transcurrido ? u"Lavado completado en "_s + *transcurrido : u"Vehículo entregado"_s;
        break;
    }
    QFont fc = font;
    fc.setPixelSize(12);
    fc.setBold(true);
    const QFontMetricsF fm(fc);
    double x = area.left() + kPadVehiculo;
    y += 6;
    for (Chip& c : chips) {
        const double w = fm.horizontalAdvance(c.texto) + 20;
        // A chip moves down unless it is first in its row, so one wider than the block stays put
        // instead of leaving an empty row. With 390 of width and chips of 150, the third would run
        // from 322 to 472, past 380, and starts a new row 32 pixels lower.
        if (x + w > area.right() - kPadVehiculo && x > area.left() + kPadVehiculo) {
            x = area.left() + kPadVehiculo;
            y += kChipAltoVehiculo + 6;
        }
        c.rect = QRectF(x, y, w, kChipAltoVehiculo);
        x += w + 6;
    }
    // Until here y is the top of the last row of chips.
    if (!chips.isEmpty()) y += kChipAltoVehiculo;
    if (l.badge) y += (chips.isEmpty() ? 0 : 6) + 20;
    l.chips = std::move(chips);
    // A block with one row of chips and neither notes nor badge comes to 10 + 22 + 6 + 26 + 10 =
    // 74.
    l.altura = y + kPadVehiculo - area.top();
    l.caja = QRectF(area.left(), area.top(), area.width(), l.altura);
    return l;
}

void PedidosCardVehiculoSection::paint(QPainter* p, const Layout& l, const QFont& font, bool avanzando, int giro) {
    using namespace PedidosPalette;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(bordeCielo(), 1));
    p->setBrush(fondoCielo());
    p->drawRoundedRect(l.caja, 10, 10);
    QFont f = font;
    f.setPixelSize(13);
    f.setBold(true);
    p->setFont(f);
    const QFontMetricsF fm(f);
    QFont fp = font;
    fp.setPixelSize(11);
    const double tapW = QFontMetricsF(fp).horizontalAdvance(l.tapetes) + 16;
    const QRectF fila(l.caja.left() + kPadVehiculo, l.caja.top() + kPadVehiculo, l.caja.width() - 2 * kPadVehiculo, 22);
    p->setPen(texto());
    // The mats pill keeps its full width and the description gives way, elided 8 pixels before it.
    p->drawText(fila.adjusted(0, 0, -tapW - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(l.descripcion, Qt::ElideRight, fila.width() - tapW - 8));
    const QRectF tap(fila.right() - tapW, fila.top() + 2, tapW, 18);
    p->setPen(QPen(bordeCielo(), 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(tap, 9, 9);
    p->setFont(fp);
    p->setPen(textoSuave());
    p->drawText(tap, Qt::AlignCenter, l.tapetes);
    double y = fila.bottom();
    if (l.observaciones) {
        QFont fo = font;
        fo.setPixelSize(12);
        fo.setItalic(true);
        p->setFont(fo);
        for (const QString& linea : l.observacionesLineas) {
            p->drawText(QRectF(fila.left(), y, fila.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, linea);
            y += 18;
        }
    }
    QFont fc = font;
    fc.setPixelSize(12);
    fc.setBold(true);
    p->setFont(fc);
    // A cancelled block keeps its chip, as no phase can be advancing there.
    if (avanzando && l.fase != Fase::cancelado) {
        // A small spinner centred where the chips stand.
        if (!l.chips.isEmpty()) {
            // Chips may fill several rows, so the wheel is centred between the top of the first
            // and the bottom of the last.
            const double arriba = l.chips.first().rect.top(), abajo = l.chips.last().rect.bottom();
            const double lado = 18;
            const QRectF rueda(l.caja.center().x() - lado / 2, (arriba + abajo - lado) / 2, lado, lado);
            QColor tenue = cielo();
            tenue.setAlphaF(0.25);
            QPen pen(tenue, 2.5);
            p->setBrush(Qt::NoBrush);
            p->setPen(pen);
            p->drawEllipse(rueda);
            pen.setColor(cielo());
            pen.setCapStyle(Qt::RoundCap);
            p->setPen(pen);
            // Qt counts in sixteenths of a degree, anticlockwise from three o'clock, so the minus
            // sign makes the wheel turn clockwise. With giro at 90 the 100-degree arc starts at
            // six o'clock.
            p->drawArc(rueda, -giro * 16, 100 * 16);
        }
    } else {
        for (const Chip& c : l.chips) {
            QColor fondo = c.tono;
            // Chips that act are solid with white text; informative ones are a pale tint with an
            // outline in their own tone.
            fondo.setAlphaF(c.accion ? 1.0 : 0.14);
            p->setPen(c.accion ? Qt::NoPen : QPen(c.tono, 1));
            p->setBrush(fondo);
            p->drawRoundedRect(c.rect, 8, 8);
            p->setPen(c.accion ? QColor(Qt::white) : c.tono);
            p->drawText(c.rect, Qt::AlignCenter, c.texto);
        }
    }
    if (l.badge) {
        // Measured up from the bottom, which lands on the 20 pixels the layout reserved, with or
        // without chips above.
        const double by = l.caja.bottom() - kPadVehiculo - 20;
        p->setPen(verde());
        // The check mark needs the icon font, so the bold text font is kept and put back for the
        // words.
        const QFont texto = p->font();
        p->setFont(AppGlyphs::font(14));
        p->drawText(QRectF(fila.left(), by, 16, 20), Qt::AlignCenter, AppGlyphs::check());
        p->setFont(texto);
        p->drawText(QRectF(fila.left() + 20, by, fila.width() - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, *l.badge);
    }
    p->restore();
}

// The point must be in the coordinates of the area given to the layout. Informative chips never
// match.
std::optional<PedidosCardVehiculoSection::Accion> PedidosCardVehiculoSection::accionEn(const Layout& l,
                                                                                     const QPointF& punto) {
    for (const Chip& c : l.chips)
        if (c.accion && c.rect.contains(punto)) return c.accion;
    return std::nullopt;
}
