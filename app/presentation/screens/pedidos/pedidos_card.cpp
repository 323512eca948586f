/*
 * Computes the geometry of an order card, paints it and resolves taps on it. layout stacks the
 * header, the status row, the optional vehicle block and the quick actions from top to bottom and
 * derives the card's height from where they end. paint takes the rectangles of the badges, chips
 * and checkbox from that layout but works out the header again from the same constants and fonts.
 * The layout must therefore come from the same sale, context and font that paint receives. toqueEn
 * and tooltipEn test a point against the stored rectangles, in the coordinates of the area given
 * to layout.
 */
#include "presentation/screens/pedidos/pedidos_card.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <algorithm>

#include "core/theme/app_glyphs.h"
#include "core/theme/driver_color_palette.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/providers/pedidos/pedidos_tab.h"
#include "core/utils/formato.h"
#include "presentation/screens/caja/corte_caja_formato.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kMargen = 6;    // outside the card
constexpr double kPad = 14;      // inside the card
// layout and paint both start the status row at in.top() + kCabecera + 4, so a change there has to
// be made in both.
constexpr double kCabecera = 44;
constexpr double kFilaEstado = 26;
constexpr double kChipAlto = 28;

// Text is measured in one function and drawn in another; both must ask for the same pixel size and
// weight or the rectangles stop fitting their text.
QFont tam(const QFont& base, int px, bool bold = false) {
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Decides whether paint tints the card: delivery and pickup orders are tinted unless cancelled,
// the others stay white.
bool tenida(const Venta& v) {
    return v.estadoVenta != EstadoVenta::cancelada && (PedidosTabX::esEnvio(v) || PedidosCardReglas::esRecoger(v));
}

void pill(QPainter* p, const QRectF& r, const QString& texto, const QColor& tono, const QFont& f, bool punto) {
    QColor fondo = tono;
    fondo.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p->setFont(f);
    p->setPen(tono);
    // The text is inset 8 on each side and the dot moves it 10 further. A 40 wide text with a dot
    // thus needs 40 + 16 + 10 = 66, the extra that insigniasDe adds for the status pill.
    QRectF t = r.adjusted(8, 0, -8, 0);
    if (punto) {
        p->setBrush(tono);
        p->setPen(Qt::NoPen);
        p->drawEllipse(QPointF(t.left() + 3, r.center().y()), 3, 3);
        p->setPen(tono);
        t.adjust(10, 0, 0, 0);
    }
    p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, texto);
}

double anchoPill(const QString& texto, const QFont& f, bool punto) {
    return QFontMetricsF(f).horizontalAdvance(texto) + 16 + (punto ? 10 : 0);
}

constexpr double kDetalle = 76;  // "Detalle ›" at the right of the status row's first line
// Made of the 24 before the name (8 of padding, a 14 wide icon, a gap of 2) and 8 after it; paint
// uses the same offsets.
constexpr double kRepartidorExtra = 32;  // the courier pill's icon and padding

// Bold unless the payment has the muted tone. insigniasDe measures with this font and paint draws
// with it, so the width matches the text.
QFont fuentePago(const QFont& base, const PedidosCardReglas::Pill& pago) {
    return tam(base, 12, pago.tono != PedidosPalette::textoSuave());
}

// The status pill, the payment text and the badges, left to right: the first line stops
// short of "Detalle ›", and a badge that does not fit goes on to the next line, which
// spans the card. Only a badge wider than a whole line is cut with an ellipsis.
QList<PedidosCard::Insignia> insigniasDe(const Venta& v, const PedidosCard::Contexto& ctx, const QRectF& in,
                                         double top, const QFont& font, int& lineas) {
    using T = PedidosCard::Insignia::Tipo;
    const QFont fPill = tam(font, 11, true);
    struct Item {
        T tipo;
        QString texto;
        QFont fuente;
        double extra;  // width beyond the text
    };
    QList<Item> items;
    const PedidosCardReglas::Pill est = PedidosCardReglas::estado(v);
    items.append({T::estado, est.texto, fPill, 16 + 10});
    if (const std::optional<PedidosCardReglas::Pill> pago = PedidosCardReglas::pago(v))
        items.append({T::pago, u"· "_s + pago->texto, fuentePago(font, *pago), 4});
    if (v.propina > 0) items.append({T::propina, u"+"_s + PedidosCard::money(v.propina), fPill, 16 + 16});
    if (ctx.autorizacionPendiente) items.append({T::autorizacion, u"Autorización Pendiente"_s, fPill, 16});
    const QString repartidor = v.nombreRepartidor.value_or(QString()).trimmed();
    if (ctx.mostrarRepartidor && !repartidor.isEmpty())
        items.append({T::repartidor, repartidor, fPill, kRepartidorExtra});

    QList<PedidosCard::Insignia> out;
    lineas = 1;
    double x = in.left(), y = top;
    // Limit of the first line only. With in running from 20 to 340 it is 340 - 76 - 6 = 258; the
    // following lines may reach 340.
    double derecha = in.right() - kDetalle - 6;
    for (const Item& it : items) {
        const QFontMetricsF fm(it.fuente);
        QString texto = it.texto;
        double w = fm.horizontalAdvance(texto) + it.extra;
        // With that limit, a badge 70 wide at x = 200 would end at 270, so it moves to x = 20 one
        // row down. The second condition keeps an item already at the left edge from wrapping
        // again and leaving an empty line.
        if (x + w > derecha && x > in.left()) {
            x = in.left();
            y += kFilaEstado;
            derecha = in.right();
            ++lineas;
        }
        if (x + w > derecha) {
            // The room left for text can be negative on a very narrow card, hence the floor of 0.
            // The width is then measured again so that the pill hugs the shortened text.
            texto = fm.elidedText(texto, Qt::ElideRight, std::max(derecha - x - it.extra, 0.0));
            w = fm.horizontalAdvance(texto) + it.extra;
        }
        // The badge is 22 high in a 26 high row, which leaves 4 between wrapped lines.
        out.append({it.tipo, texto, QRectF(x, y, w, 22)});
        x += w + 6;
    }
    return out;
}

}  // namespace

QString PedidosCard::money(double amount) { return CorteCajaFormato::monto(amount); }

PedidosCard::Layout PedidosCard::layout(const Venta& v, const Contexto& ctx, const QRectF& area, const QFont& font) {
    Layout l;
    // The area's height has no effect on the result: the content is placed from the top and the
    // card's bottom is set at the end.
    l.card = area.adjusted(kMargen, kMargen, -kMargen, -kMargen);
    const QRectF in = l.card.adjusted(kPad, kPad, -kPad, -kPad);
    if (ctx.modoSeleccion) l.checkbox = QRectF(in.left(), in.top() + 10, 20, 20);
    {
        // After the checkbox, the modality square, the folio and the time.
        const double x = (ctx.modoSeleccion ? l.checkbox.right() + 10 : in.left()) + 36 + 10;
        // These fonts and strings repeat those of paint, which draws the folio and the time
        // without rectangles in the layout.
        const double wFolio = QFontMetricsF(tam(font, 15, true)).horizontalAdvance(u"#"_s + v.folio);
        const double wHora =
            QFontMetricsF(tam(font, 12)).horizontalAdvance(u"· "_s + PedidosCardReglas::hora(v.creadoEn));
        // The 12 is the gap of 6 that paint leaves between folio and time plus 6 before the mark.
        // With x = 66, a folio of 40 and a time of 60, the time spans 112 to 172 and the mark
        // starts at 178.
        l.marcaImpreso = QRectF(x + wFolio + wHora + 12, in.top(), 18, 22);
    }
    // Also sets lineasEstado, so it has to run before y is computed from it. Two lines push what
    // follows down by 52 instead of 26.
    l.insignias = insigniasDe(v, ctx, in, in.top() + kCabecera + 4, font, l.lineasEstado);
    double y = in.top() + kCabecera + 4 + kFilaEstado * l.lineasEstado;
    if (PedidosTabX::tieneVehiculo(v)) {
        y += 8;
        // The rectangle gives position and width; the section reports the height it needs in
        // altura.
        l.vehiculo = PedidosCardVehiculoSection::layout(v, QRectF(in.left(), y, in.width(), 0), font, ctx.ahora);
        y += l.vehiculo->altura;
    }
    QList<PedidosCardReglas::Chip> chips = PedidosCardReglas::acciones(v, ctx.rol);
    // Dropped before measuring, so hidden actions leave no gap, and with none left the row and its
    // spacing disappear.
    chips.removeIf([&](const PedidosCardReglas::Chip& c) { return ctx.ocultas.contains(c.accion); });
    if (!chips.isEmpty()) {
        y += 10;
        const QFont fc = tam(font, 12, true);
        const QFontMetricsF fm(fc);
        double x = in.left();
        for (const PedidosCardReglas::Chip& c : chips) {
            const double w = fm.horizontalAdvance(c.texto) + 24;
            // Wraps like the badges, but a chip is never shortened: one wider than the card sits
            // alone on its row and overflows.
            if (x + w > in.right() && x > in.left()) {
                x = in.left();
                y += kChipAlto + 6;
            }
            l.chips.append({c, QRectF(x, y, w, kChipAlto)});
            x += w + 6;
        }
        // Wrapping added the earlier rows; this adds the height of the last one.
        y += kChipAlto;
    }
    // With area.top() at 0 and y ending at 150, the card closes at 164 and altura is 170, outer
    // margin included.
    l.card.setBottom(y + kPad);
    l.altura = l.card.bottom() + kMargen - area.top();
    return l;
}

void PedidosCard::paint(QPainter* p, const Layout& l, const Venta& v, const Contexto& ctx, const QFont& font) {
    using namespace PedidosPalette;
    // Paired with the restore at the end, so pens, fonts and the antialiasing hint do not leak
    // into what the caller paints next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool porCobrar = v.estadoVenta == EstadoVenta::pendientePago;
    if (tenida(v)) {
        p->setPen(QPen(porCobrar ? bordePorCobrar() : bordePagado(), 1.5));
        p->setBrush(porCobrar ? fondoPorCobrar() : fondoPagado());
    } else {
        p->setPen(QPen(borde(), 1));
        p->setBrush(Qt::white);
    }
    p->drawRoundedRect(l.card, 16, 16);
    const QRectF in = l.card.adjusted(kPad, kPad, -kPad, -kPad);
    double x = in.left();

    // Selection checkbox: enabled only for an unpaid order.
    if (ctx.modoSeleccion) {
        p->setPen(QPen(porCobrar ? tabActiva() : borde(), 1.5));
        p->setBrush(ctx.seleccionado ? tabActiva() : QColor(Qt::white));
        p->drawRoundedRect(l.checkbox, 4, 4);
        if (ctx.seleccionado) {
            p->setPen(Qt::white);
            p->setFont(AppGlyphs::font(14));
            p->drawText(l.checkbox, Qt::AlignCenter, AppGlyphs::check());
        }
        // Shifts the header right by the checkbox and a gap of 10, as layout did when it placed
        // the printed mark.
        x = l.checkbox.right() + 10;
    }

    // Modality square.
    const QColor mod = PedidosCardReglas::colorModalidad(v);
    QColor modFondo = mod;
    modFondo.setAlphaF(0.10);
    const QRectF icono(x, in.top() + 2, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(modFondo);
    p->drawRoundedRect(icono, 10, 10);
    p->setPen(mod);
    p->setFont(AppGlyphs::font(18));
    p->drawText(icono, Qt::AlignCenter, PedidosCardReglas::iconoModalidad(v));
    x = icono.right() + 10;

    // Amount and lines at the right.
    const QFont fTotal = tam(font, 16, true);
    const QFont fMini = tam(font, 11);
    // The delivery cost is left out of the amount on the card: a total of 250 with 40 of delivery
    // shows 210.
    const QString total = money(v.total - v.costoEnvio);
    // At least 50 wide, so a short amount still leaves room for the article count below; that text
    // also gets 20 more to the left.
    const double anchoTotal = std::max(QFontMetricsF(fTotal).horizontalAdvance(total), 50.0) + 4;
    const QRectF derecha(in.right() - anchoTotal, in.top(), anchoTotal, kCabecera);
    p->setFont(fTotal);
    p->setPen(texto());
    p->drawText(QRectF(derecha.left(), derecha.top(), derecha.width(), 22), Qt::AlignRight | Qt::AlignVCenter, total);
    p->setFont(fMini);
    p->setPen(textoSuave());
    p->drawText(QRectF(derecha.left() - 20, derecha.top() + 22, derecha.width() + 20, 18),
                Qt::AlignRight | Qt::AlignVCenter, PedidosCardReglas::articulos(v));

    // Folio, time, printed mark; subtitle.
    const double anchoTitulo = derecha.left() - 8 - x;
    const QFont fFolio = tam(font, 15, true);
    const QString folio = u"#"_s + v.folio;
    p->setFont(fFolio);
    p->setPen(texto());
    const double wFolio = QFontMetricsF(fFolio).horizontalAdvance(folio);
    p->drawText(QRectF(x, in.top(), anchoTitulo, 22), Qt::AlignLeft | Qt::AlignVCenter, folio);
    const QFont fHora = tam(font, 12);
    const QString hora = u"· "_s + PedidosCardReglas::hora(v.creadoEn);
    p->setFont(fHora);
    p->setPen(textoSuave());
    const double wHora = QFontMetricsF(fHora).horizontalAdvance(hora);
    p->drawText(QRectF(x + wFolio + 6, in.top(), wHora + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, hora);
    p->setPen(ctx.impreso ? verde() : borde());
    p->setFont(AppGlyphs::font(14));
    p->drawText(l.marcaImpreso, Qt::AlignCenter, AppGlyphs::receipt());
    const QFont fSub = tam(font, 12);
    p->setFont(fSub);
    p->setPen(textoSuave());
    p->drawText(QRectF(x, in.top() + 22, anchoTitulo, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fSub).elidedText(PedidosCardReglas::subtitulo(v, ctx.responsable), Qt::ElideRight,
                                               anchoTitulo));

    // Status row.
    const double sy = in.top() + kCabecera + 4;
    const QFont fPill = tam(font, 11, true);
    using T = Insignia::Tipo;
    for (const Insignia& i : l.insignias) {
        switch (i.tipo) {
        case T::estado: pill(p, i.rect, i.texto, PedidosCardReglas::estado(v).tono, fPill, true); break;
        case T::pago: {
            // Dereferenced without a check: this badge exists only if pago(v) had a value when the
            // layout was built, so v must be that same sale.
            const PedidosCardReglas::Pill pago = *PedidosCardReglas::pago(v);
            p->setFont(fuentePago(font, pago));
            p->setPen(pago.tono);
            p->drawText(i.rect, Qt::AlignLeft | Qt::AlignVCenter, i.texto);
            break;
        }
        case T::propina: {
            // The pill with the tip's glyph before the amount.
            pill(p, i.rect, QString(), tabActiva(), fPill, false);
            p->setFont(AppGlyphs::font(12));
            p->setPen(tabActiva());
            p->drawText(QRectF(i.rect.left() + 8, i.rect.top(), 14, i.rect.height()), Qt::AlignCenter,
                        AppGlyphs::handCoins());
            p->setFont(fPill);
            // Starts 24 in, past the glyph, and stops 8 before the edge; the 32 matches the extra
            // width reserved for the tip.
            p->drawText(i.rect.adjusted(24, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, i.texto);
            break;
        }
        case T::autorizacion: pill(p, i.rect, i.texto, ambar(), fPill, false); break;
        case T::repartidor: {
            const DriverColorPalette pal = DriverColorPalette::forName(v.nombreRepartidor);
            p->setPen(QPen(pal.border, 1));
            p->setBrush(pal.background);
            p->drawRoundedRect(i.rect, 11, 11);
            p->setFont(AppGlyphs::font(12));
            p->setPen(pal.accent);
            p->drawText(QRectF(i.rect.left() + 8, i.rect.top(), 14, i.rect.height()), Qt::AlignCenter, AppGlyphs::truck());
            p->setFont(fPill);
            p->setPen(pal.foreground);
            // The text comes from the layout and not from v, since it may have been shortened
            // there.
            p->drawText(i.rect.adjusted(24, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, i.texto);
            break;
        }
        }
    }
    p->setFont(tam(font, 12, true));
    p->setPen(tabActiva());
    // Stays on the first status line however many there are. Text and chevron take the last 70
    // pixels, within the 76 that insigniasDe keeps free.
    p->drawText(QRectF(in.right() - 70, sy, 56, 22), Qt::AlignRight | Qt::AlignVCenter, u"Detalle"_s);
    p->setFont(AppGlyphs::font(14));
    p->drawText(QRectF(in.right() - 14, sy, 14, 22), Qt::AlignCenter, AppGlyphs::chevronRight());

    if (l.vehiculo) PedidosCardVehiculoSection::paint(p, *l.vehiculo, font, ctx.avanzando, ctx.giro);

    const QFont fChip = tam(font, 12, true);
    p->setFont(fChip);
    for (const ChipRect& c : l.chips) {
        QColor fondo = c.chip.tono;
        fondo.setAlphaF(0.10);
        QColor bordeChip = c.chip.tono;
        bordeChip.setAlphaF(0.45);
        p->setPen(QPen(bordeChip, 1));
        p->setBrush(fondo);
        p->drawRoundedRect(c.rect, 9, 9);
        // A slightly darker shade of the chip's tone, so the label stands out from its own 10%
        // tint.
        p->setPen(c.chip.tono.darker(115));
        p->drawText(c.rect, Qt::AlignCenter, c.chip.texto);
    }
    p->restore();
}

std::optional<QString> PedidosCard::tooltipEn(const Layout& l, const Contexto& ctx, const QPointF& punto) {
    if (!l.marcaImpreso.contains(punto)) return std::nullopt;
    return ctx.impreso ? u"Ticket de venta impreso"_s : u"Ticket de venta no impreso"_s;
}

std::optional<PedidosCard::Toque> PedidosCard::toqueEn(const Layout& l, const Venta& v, const Contexto& ctx,
                                                       const QPointF& punto) {
    // The margin around the card belongs to the area but not to the card, so a tap there hits
    // nothing.
    if (!l.card.contains(punto)) return std::nullopt;
    // Chips and phases lie inside the card, so they are tested before the card as a whole. This
    // holds in selection mode too: a tap on a chip runs its action and does not toggle the order.
    for (const ChipRect& c : l.chips)
        if (c.rect.contains(punto)) return Toque(c.chip.accion);
    if (l.vehiculo)
        if (const auto a = PedidosCardVehiculoSection::accionEn(*l.vehiculo, punto)) {
            // The phase chips give way to the spinner while a change runs: a tap there does nothing.
            if (ctx.avanzando) return std::nullopt;
            return Toque(*a);
        }
    // In selection mode an unpaid order toggles; a paid one opens its detail.
    if (ctx.modoSeleccion && v.estadoVenta == EstadoVenta::pendientePago) return Toque(Checkbox{});
    return Toque(Tarjeta{});
}
