/*
 * Draws each order row of the list and reports its height, with two caches keyed by order id in
 * front of the costly card layout. Painting asks for the row's context, hashes what the card shows
 * into a signature and redraws only when that signature, the size or the pixel ratio differs from
 * the cached picture. Measuring uses a separate, narrower signature of what can change the height,
 * so a ticking clock does not cause a new measurement. The tooltip and hit-test paths use neither
 * cache and lay the card out afresh. Setting the heights' context first spares measuring a context
 * request for rows already known.
 */
#include "presentation/screens/pedidos/pedidos_card_delegate.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <cmath>
#include <optional>

#include "presentation/screens/pedidos/pedidos_list_model.h"

using namespace Qt::StringLiterals;

// The model is held by reference, so it must outlive the delegate.
PedidosCardDelegate::PedidosCardDelegate(const PedidosListModel& model, ContextoDe contexto, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), contexto_(std::move(contexto)) {}

PedidosCard::Contexto PedidosCardDelegate::contexto(int row) const { return contexto_(model_.ventaAt(row)); }

// Rectangles in the result are placed within rect, so a hit test matches the painted card only if
// it passes the same rectangle and font as painting did.
PedidosCard::Layout PedidosCardDelegate::layoutDe(int row, const QRect& rect, const QFont& font) const {
    return PedidosCard::layout(model_.ventaAt(row), contexto(row), QRectF(rect), font);
}

bool PedidosCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    // Other help events, an invalid index or a null view are declined before the row is read.
    if (event->type() != QEvent::ToolTip || !index.isValid() || !view) return false;
    const int row = index.row();
    const PedidosCard::Contexto ctx = contexto(row);
    const PedidosCard::Layout l = PedidosCard::layout(model_.ventaAt(row), ctx, QRectF(option.rect), option.font);
    if (const std::optional<QString> t = PedidosCard::tooltipEn(l, ctx, QPointF(event->pos()))) {
        // The tip is tied to the mark's rectangle in viewport coordinates, so Qt hides it once the
        // cursor leaves the mark.
        QToolTip::showText(event->globalPos(), *t, view->viewport(), l.marcaImpreso.toAlignedRect());
        return true;
    }
    // A point without a tip also closes the one left from a neighbouring row.
    QToolTip::hideText();
    event->ignore();
    return false;
}

void PedidosCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const PedidosCard::Contexto ctx = contexto(row);
    const Venta& v = model_.ventaAt(row);
    const QSize tam = option.rect.size();
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    if (tam.isEmpty()) return;
    // Multiplication binds tighter than the xor, so the font's hash is spread over 64 bits before
    // it joins the card's signature. A font change therefore repaints the card.
    const quint64 firma = firmaPintura(v, ctx) ^ qHash(option.font) * 0x9E3779B97F4A7C15ull;
    Pintura* hecha = pinturas_.object(v.idVenta);
    // The logical size and the pixel ratio are compared apart from the signature, so a resize or a
    // move to a screen with another scale draws a new picture instead of stretching the old one.
    if (!hecha || hecha->firma != firma || hecha->pixmap.deviceIndependentSize().toSize() != tam ||
        hecha->pixmap.devicePixelRatio() != dpr) {
        QPixmap pm(tam * dpr);
        pm.setDevicePixelRatio(dpr);
        // A new pixmap has undefined contents, and the card may not cover its corners.
        pm.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is shared or drawn. The card is
            // laid out at the origin, so the picture holds for whatever position the row scrolls
            // to.
            QPainter pp(&pm);
            const PedidosCard::Layout l = PedidosCard::layout(v, ctx, QRectF(QPointF(0, 0), QSizeF(tam)), option.font);
            PedidosCard::paint(&pp, l, v, ctx, option.font);
        }
        // Cost at four bytes a pixel, rounded up past zero: a 390 by 120 card at ratio 2 is 780 by
        // 240 pixels, 731 KB plus 1, so about 33 of them fit in the cache.
        const int kb = int(qint64(pm.width()) * pm.height() * 4 / 1024) + 1;
        hecha = new Pintura{firma, pm};
        // The cache takes ownership and deletes an entry it refuses, which leaves hecha dangling;
        // that is why the local pixmap is drawn in this branch.
        if (!pinturas_.insert(v.idVenta, hecha, kb)) {  // larger than the whole cache: painted directly
            p->drawPixmap(option.rect.topLeft(), pm);
            return;
        }
    }
    p->drawPixmap(option.rect.topLeft(), hecha->pixmap);
}

namespace {

// Each step multiplies what came before, so the result depends on the order of the values as well
// as on the values.
void mezclar(quint64& f, quint64 v) { f = (f ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }
void mezclar(quint64& f, const QString& s) { mezclar(f, quint64(qHash(s)) ^ quint64(s.size()) << 48); }
// An absent text mixes a marker of its own and so differs from an empty one.
void mezclar(quint64& f, const std::optional<QString>& s) { s ? mezclar(f, *s) : mezclar(f, quint64(0x5A5A)); }
void mezclar(quint64& f, double d) { mezclar(f, quint64(qHash(d))); }
void mezclar(quint64& f, const std::optional<QDateTime>& t) { mezclar(f, quint64(t ? t->toMSecsSinceEpoch() : -1)); }

}  // namespace

quint64 PedidosCardDelegate::firmaPintura(const Venta& v, const PedidosCard::Contexto& c) {
    quint64 f = 0xCBF29CE484222325ull;
    mezclar(f, v.idVenta);
    mezclar(f, v.folio);
    // Packed side by side: delivery type from bit 0, sale state from bit 8, order state from bit
    // 16 and the mats from bit 32.
    mezclar(f, quint64(v.tipoEntrega) | quint64(v.estadoVenta) << 8 | quint64(v.estadoPedido) << 16 |
                   quint64(v.numeroTapetes) << 32);
    mezclar(f, v.metodoPago ? std::optional<QString>(v.metodoPago->toDb()) : std::nullopt);
    mezclar(f, v.subTipoEntrega);
    mezclar(f, v.total);
    mezclar(f, v.costoEnvio);
    mezclar(f, v.montoPagado);
    mezclar(f, v.propina);
    mezclar(f, quint64(v.detalles.size()));
    mezclar(f, quint64(v.creadoEn.toMSecsSinceEpoch()));
    mezclar(f, v.idMesa);
    mezclar(f, v.nombreMesa);
    mezclar(f, v.nombreClienteMostrador);
    mezclar(f, v.telefonoCliente);
    mezclar(f, v.idDireccion);
    mezclar(f, v.nombreRepartidor);
    mezclar(f, v.idVehiculoCliente);
    // A snapshot without a description mixes a dash, which keeps it apart from an order with no
    // snapshot.
    mezclar(f, v.vehiculoSnapshot ? std::optional<QString>(v.vehiculoDescripcion().value_or(u"-"_s)) : std::nullopt);
    mezclar(f, v.observacionesRecepcion);
    mezclar(f, v.inicioLavadoEn);
    mezclar(f, v.finLavadoEn);
    mezclar(f, v.entregadoEn);
    // A wash under way shows its running time.
    if (v.inicioLavadoEn && !v.finLavadoEn) mezclar(f, quint64(c.ahora.toSecsSinceEpoch()));
    // A phase change under way turns its spinner.
    if (c.avanzando) mezclar(f, quint64(c.giro) + 0x10000);
    // The role is shifted up by one so that 0 stands for no role; the flags start at bit 8, above
    // it.
    mezclar(f, quint64(c.rol ? int(*c.rol) + 1 : 0) | quint64(c.mostrarRepartidor) << 8 | quint64(c.modoSeleccion) << 9 |
                   quint64(c.seleccionado) << 10 | quint64(c.impreso) << 11 | quint64(c.autorizacionPendiente) << 12);
    mezclar(f, c.responsable);
    for (const PedidosCardReglas::Accion a : c.ocultas) mezclar(f, quint64(a) + 1);
    return f;
}

namespace {

// What the height of a card depends on in its order besides the width.
quint64 firmaVenta(const Venta& v) {
    quint64 f = quint64(v.estadoVenta) | quint64(v.estadoPedido) << 4 | quint64(v.tipoEntrega) << 8;
    f |= quint64(v.vehiculoSnapshot.has_value() || v.idVehiculoCliente.has_value()) << 12;
    f |= quint64(v.telefonoCliente && !v.telefonoCliente->trimmed().isEmpty()) << 13;
    f |= quint64(v.inicioLavadoEn.has_value()) << 14 | quint64(v.finLavadoEn.has_value()) << 15;
    f |= quint64(v.entregadoEn.has_value()) << 16 | quint64(v.costoEnvio > 0) << 17;
    // Presence has its own bit because a missing note and an empty one hash alike below.
    f |= quint64(v.observacionesRecepcion.has_value()) << 18;
    f ^= qHash(v.subTipoEntrega.value_or(QString())) << 32;
    f ^= qHash(v.observacionesRecepcion.value_or(QString()));  // one or two lines of notes
    // The status row's texts, which may wrap onto a second line.
    if (v.metodoPago) f ^= (quint64(MetodoPago::Value(*v.metodoPago)) + 1) << 20;
    f ^= qHash(v.total) * 0x9E3779B97F4A7C15ull ^ qHash(v.montoPagado) << 7 ^ qHash(v.propina) << 13;
    f ^= qHash(v.nombreRepartidor.value_or(QString())) << 24;
    return f;
}

// ... and in its context.
quint64 firmaContexto(const PedidosCard::Contexto& c) {
    quint64 f = quint64(c.mostrarRepartidor) << 18 | quint64(c.modoSeleccion) << 19 |
                quint64(c.rol ? int(*c.rol) + 1 : 0) << 20;
    for (const PedidosCardReglas::Accion a : c.ocultas) f = f * 31 + quint64(a) + 1;
    return f << 1 | 1;  // never 0, the value before the list first renders
}

}  // namespace

// The context's signature is part of every stored height's signature, so a new role or set of
// hidden actions outdates old heights without clearing the table.
void PedidosCardDelegate::setContextoAlturas(const PedidosCard::Contexto& c) { firmaContexto_ = firmaContexto(c); }

QSize PedidosCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The rows span the list's width; the height follows from it.
    const int row = index.row();
    // Until the viewport has a width, 390 is assumed; the width is stored with the height, so the
    // real one triggers a new measurement.
    const int ancho = viewport_ && viewport_->width() > 0 ? viewport_->width() : 390;
    const Venta& v = model_.ventaAt(row);
    // Before the list has set the context of the heights, each row's own is asked for.
    std::optional<PedidosCard::Contexto> ctx;
    if (firmaContexto_ == 0) ctx = contexto(row);
    // With the shared context set, the badge comes from the callback, and a missing callback
    // counts as no badge.
    const bool pendiente = ctx ? ctx->autorizacionPendiente : pendienteDe_ && pendienteDe_(v);
    const quint64 f = firmaVenta(v) ^ (ctx ? firmaContexto(*ctx) : firmaContexto_) ^ (pendiente ? 0xA5A5ull << 40 : 0);
    const auto it = alturas_.constFind(v.idVenta);
    if (it != alturas_.cend() && it->ancho == ancho && it->firma == f) return QSize(ancho, it->alto);
    // Only a miss needs the full context once the shared one is set.
    if (!ctx) ctx = contexto(row);
    const PedidosCard::Layout l = PedidosCard::layout(v, *ctx, QRectF(0, 0, ancho, 0), option.font);
    // Rounded up so that a fractional height is not cut: 120.2 gives 121.
    const int alto = int(std::ceil(l.altura));
    alturas_.insert(v.idVenta, {ancho, f, alto});
    return QSize(ancho, alto);
}
