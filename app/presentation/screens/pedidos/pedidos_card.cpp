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
constexpr double kCabecera = 44;
constexpr double kFilaEstado = 26;
constexpr double kChipAlto = 28;

QFont tam(const QFont& base, int px, bool bold = false) {
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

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

}  // namespace

QString PedidosCard::money(double amount) { return CorteCajaFormato::monto(amount); }

PedidosCard::Layout PedidosCard::layout(const Venta& v, const Contexto& ctx, const QRectF& area, const QFont& font) {
    Layout l;
    l.card = area.adjusted(kMargen, kMargen, -kMargen, -kMargen);
    const QRectF in = l.card.adjusted(kPad, kPad, -kPad, -kPad);
    if (ctx.modoSeleccion) l.checkbox = QRectF(in.left(), in.top() + 10, 20, 20);
    double y = in.top() + kCabecera + 4 + kFilaEstado;
    if (PedidosTabX::tieneVehiculo(v)) {
        y += 8;
        l.vehiculo = PedidosCardVehiculoSection::layout(v, QRectF(in.left(), y, in.width(), 0), font, ctx.ahora);
        y += l.vehiculo->altura;
    }
    QList<PedidosCardReglas::Chip> chips = PedidosCardReglas::acciones(v, ctx.rol);
    chips.removeIf([&](const PedidosCardReglas::Chip& c) { return ctx.ocultas.contains(c.accion); });
    if (!chips.isEmpty()) {
        y += 10;
        const QFont fc = tam(font, 12, true);
        const QFontMetricsF fm(fc);
        double x = in.left();
        for (const PedidosCardReglas::Chip& c : chips) {
            const double w = fm.horizontalAdvance(c.texto) + 24;
            if (x + w > in.right() && x > in.left()) {
                x = in.left();
                y += kChipAlto + 6;
            }
            l.chips.append({c, QRectF(x, y, w, kChipAlto)});
            x += w + 6;
        }
        y += kChipAlto;
    }
    l.card.setBottom(y + kPad);
    l.altura = l.card.bottom() + kMargen - area.top();
    return l;
}

void PedidosCard::paint(QPainter* p, const Layout& l, const Venta& v, const Contexto& ctx, const QFont& font) {
    using namespace PedidosPalette;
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
    const QString total = money(v.total - v.costoEnvio);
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
    p->drawText(QRectF(x + wFolio + wHora + 12, in.top(), 18, 22), Qt::AlignCenter, AppGlyphs::receipt());
    const QFont fSub = tam(font, 12);
    p->setFont(fSub);
    p->setPen(textoSuave());
    p->drawText(QRectF(x, in.top() + 22, anchoTitulo, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fSub).elidedText(PedidosCardReglas::subtitulo(v, ctx.responsable), Qt::ElideRight,
                                               anchoTitulo));

    // Status row.
    double sx = in.left();
    const double sy = in.top() + kCabecera + 4;
    const QFont fPill = tam(font, 11, true);
    const PedidosCardReglas::Pill est = PedidosCardReglas::estado(v);
    const double wEst = anchoPill(est.texto, fPill, true);
    pill(p, QRectF(sx, sy, wEst, 22), est.texto, est.tono, fPill, true);
    sx += wEst + 6;
    if (const std::optional<PedidosCardReglas::Pill> pago = PedidosCardReglas::pago(v)) {
        const QString t = u"· "_s + pago->texto;
        p->setFont(tam(font, 12, pago->tono != textoSuave()));
        p->setPen(pago->tono);
        const double w = QFontMetricsF(p->font()).horizontalAdvance(t) + 4;
        p->drawText(QRectF(sx, sy, w, 22), Qt::AlignLeft | Qt::AlignVCenter, t);
        sx += w + 6;
    }
    if (v.propina > 0) {
        const QString t = u"+"_s + money(v.propina);
        const double w = anchoPill(t, fPill, false);
        pill(p, QRectF(sx, sy, w, 22), t, tabActiva(), fPill, false);
        sx += w + 6;
    }
    // The badges stop short of "Detalle ›": one that does not fit is cut with an ellipsis.
    const double limite = in.right() - 70 - 6;
    const auto ajustar = [&](QString& t, double extra) {
        const double libre = limite - sx - extra;
        if (QFontMetricsF(fPill).horizontalAdvance(t) > libre)
            t = QFontMetricsF(fPill).elidedText(t, Qt::ElideRight, std::max(libre, 0.0));
        return !t.isEmpty() && libre > 12;
    };
    if (ctx.autorizacionPendiente) {
        QString t = u"Autorización Pendiente"_s;
        if (ajustar(t, 16)) {
            const double w = anchoPill(t, fPill, false);
            pill(p, QRectF(sx, sy, w, 22), t, ambar(), fPill, false);
            sx += w + 6;
        }
    }
    if (QString t = v.nombreRepartidor.value_or(QString()).trimmed();
        ctx.mostrarRepartidor && v.nombreRepartidor && !v.nombreRepartidor->trimmed().isEmpty() && ajustar(t, 16 + 16)) {
        const DriverColorPalette pal = DriverColorPalette::forName(v.nombreRepartidor);
        const double w = QFontMetricsF(fPill).horizontalAdvance(t) + 16 + 16;
        const QRectF r(sx, sy, w, 22);
        p->setPen(QPen(pal.border, 1));
        p->setBrush(pal.background);
        p->drawRoundedRect(r, 11, 11);
        p->setFont(AppGlyphs::font(12));
        p->setPen(pal.accent);
        p->drawText(QRectF(r.left() + 8, r.top(), 14, r.height()), Qt::AlignCenter, AppGlyphs::truck());
        p->setFont(fPill);
        p->setPen(pal.foreground);
        p->drawText(r.adjusted(24, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
    p->setFont(tam(font, 12, true));
    p->setPen(tabActiva());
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
        p->setPen(c.chip.tono.darker(115));
        p->drawText(c.rect, Qt::AlignCenter, c.chip.texto);
    }
    p->restore();
}

std::optional<PedidosCard::Toque> PedidosCard::toqueEn(const Layout& l, const Venta& v, const Contexto& ctx,
                                                       const QPointF& punto) {
    if (!l.card.contains(punto)) return std::nullopt;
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
