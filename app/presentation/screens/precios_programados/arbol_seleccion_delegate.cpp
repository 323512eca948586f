/*
 * Paints the category and product rows of a tree so that consecutive rows look like one rounded
 * card. Each row learns its place in the card from the kPosicion role and draws just its share of
 * the background and outline. sizeHint and paint must agree on kSeparacion: one adds the gap under
 * a card, the other leaves it unpainted.
 */
#include "presentation/screens/precios_programados/arbol_seleccion_delegate.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"
#include "presentation/screens/precios_programados/arbol_seleccion_productos.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

using namespace Qt::StringLiterals;
using Arbol = ArbolSeleccionProductos;

namespace {

// The row's share of its card: rounded at the card's top and bottom only.
QPainterPath forma(const QRectF& r, int posicion, double radio) {
    QPainterPath path;
    QRectF caja = r;
    // The box is stretched past the row on the sides where the card continues, and the clip then
    // cuts off the unwanted corners. For a first row from 0 to 60 with radius 12, the box reaches
    // 72, so its lower curves fall outside the row. A kSola row is not stretched and keeps four
    // round corners.
    if (posicion == Arbol::kPrimera) caja.setBottom(r.bottom() + radio);
    else if (posicion == Arbol::kUltima) caja.setTop(r.top() - radio);
    else if (posicion == Arbol::kMedio) caja.adjust(0, -radio, 0, radio);
    path.addRoundedRect(caja, radio, radio);
    QPainterPath clip;
    clip.addRect(r);
    return path.intersected(clip);
}

}  // namespace

QSize ArbolSeleccionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int tipo = index.data(Arbol::kTipo).toInt();
    const int pos = index.data(Arbol::kPosicion).toInt();
    int alto = tipo == Arbol::kCategoria ? Arbol::kAltoCategoria : Arbol::kAltoProducto;
    // The last row of a card carries the gap to the next one.
    if (pos == Arbol::kSola || pos == Arbol::kUltima) alto += Arbol::kSeparacion;
    return {option.rect.width(), alto};
}

void ArbolSeleccionDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const AppTheme& t = AppTheme::current();
    const int tipo = index.data(Arbol::kTipo).toInt();
    const int pos = index.data(Arbol::kPosicion).toInt();
    const QColor acento = t.primary;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the one-unit outline inside the row's sides.
    QRectF r = QRectF(option.rect).adjusted(0.5, 0, -0.5, 0);
    if (pos == Arbol::kSola || pos == Arbol::kUltima) r.setBottom(r.bottom() - Arbol::kSeparacion);
    const int marca = index.data(Arbol::kMarca).toInt();
    // Only categories take the accent; product rows keep the neutral fill and border.
    const bool marcada = tipo == Arbol::kCategoria && marca != Arbol::kDesmarcada;

    const QPainterPath fondo = forma(r, pos, 12);
    p->fillPath(fondo, tipo == Arbol::kCategoria && marcada ? AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.05) : t.surface);
    // Borders: the card outline, drawn per row.
    p->setPen(QPen(marcada ? AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.45) : t.border, 1));
    {
        // Stroking the clipped shape from forma would draw a line at every joint between rows. The
        // stretched box is stroked under a clip instead, so its joining edges fall outside and
        // vanish. The inner save and restore confine that clip to the outline.
        QPainterPath contorno;
        QRectF caja = r;
        if (pos == Arbol::kPrimera) caja.setBottom(r.bottom() + 12);
        else if (pos == Arbol::kUltima) caja.setTop(r.top() - 12);
        else if (pos == Arbol::kMedio) caja.adjust(0, -12, 0, 12);
        contorno.addRoundedRect(caja, 12, 12);
        p->save();
        p->setClipRect(r);
        p->drawPath(contorno);
        p->restore();
    }

    if (tipo == Arbol::kCategoria) {
        const QRect caja = Arbol::rectCaja(option.rect);
        p->setPen(marcada ? Qt::NoPen : QPen(t.hintText, 1.5));
        p->setBrush(marcada ? acento : Qt::transparent);
        p->drawRoundedRect(QRectF(caja).adjusted(1, 1, -1, -1), 6, 6);
        if (marcada) {
            const QRect glifo(caja.center().x() - 8, caja.center().y() - 8, 16, 16);
            // Any marked state other than kCompleta shows a minus, for a partly chosen category.
            p->drawPixmap(glifo, AppIcons::pixmap(marca == Arbol::kCompleta ? AppGlyphs::check() : AppGlyphs::minus(), Qt::white, 16,
                                                  p->device()->devicePixelRatioF()));
        }
        const int x = caja.right() + 14;
        // The 40 units kept free at the right hold the arrow, which starts 34 from the edge. The
        // name takes the upper half and the detail line the lower.
        const QRectF textos(x, r.top() + 10, r.right() - x - 40, r.height() - 20);
        p->setPen(t.text);
        p->setFont(t.font(15, QFont::Bold));
        // fontMetrics reflects the painter's current font, so setFont has to come before the text
        // is shortened.
        p->drawText(textos.adjusted(0, 0, 0, -textos.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(Arbol::kNombre).toString(), Qt::ElideRight, int(textos.width())));
        p->setPen(marcada ? acento : t.mutedText);
        p->setFont(t.font(12));
        p->drawText(textos.adjusted(0, textos.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Arbol::kLinea).toString());
        const QRect flecha(r.right() - 34, r.center().y() - 9, 18, 18);
        p->drawPixmap(flecha, AppIcons::pixmap(index.data(Arbol::kExpandida).toBool() ? AppGlyphs::chevronUp() : AppGlyphs::chevronDown(),
                                               t.mutedText, 18, p->device()->devicePixelRatioF()));
        // A line separates the header from its products; a category that stands alone has none
        // below it.
        if (index.data(Arbol::kExpandida).toBool() && pos == Arbol::kPrimera) {
            p->setPen(QPen(t.border, 1));
            p->drawLine(QPointF(r.left() + 12, r.bottom() - 0.5), QPointF(r.right() - 12, r.bottom() - 0.5));
        }
    } else {
        const bool sel = index.data(Arbol::kSeleccionado).toBool();
        const QRectF caja(r.left() + 50, r.center().y() - 8, 16, 16);
        p->setPen(sel ? Qt::NoPen : QPen(t.hintText, 1.2));
        p->setBrush(sel ? acento : Qt::transparent);
        p->drawRoundedRect(caja, 4, 4);
        if (sel) {
            p->drawPixmap(caja.adjusted(2, 2, -2, -2).toRect(),
                          AppIcons::pixmap(AppGlyphs::check(), Qt::white, 12, p->device()->devicePixelRatioF()));
        }
        const QString precio = index.data(Arbol::kPrecio).toString();
        p->setFont(t.font(13));
        // The price is measured first and drawn whole; the name gets what is left and is
        // shortened.
        const int anchoPrecio = p->fontMetrics().horizontalAdvance(precio) + 4;
        p->setPen(t.mutedText);
        p->drawText(QRectF(r.right() - 16 - anchoPrecio, r.top(), anchoPrecio, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    precio);
        // The name starts 10 after the box and ends 8 before the price. With edges at 0 and 300
        // and a price width of 50, it runs from 76 to 226 and the price starts at 234.
        const QRectF nombre(caja.right() + 10, r.top(), r.right() - 16 - anchoPrecio - caja.right() - 18, r.height());
        p->setPen(t.text);
        p->setFont(t.font(13, sel ? QFont::Bold : QFont::Normal));
        p->drawText(nombre, Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(index.data(Arbol::kNombre).toString(), Qt::ElideRight, int(nombre.width())));
    }
    // The view shares one painter among rows, so its state must be handed back as it came.
    p->restore();
}
