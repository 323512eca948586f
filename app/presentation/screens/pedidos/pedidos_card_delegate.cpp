#include "presentation/screens/pedidos/pedidos_card_delegate.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cmath>
#include <optional>

#include "presentation/screens/pedidos/pedidos_list_model.h"

PedidosCardDelegate::PedidosCardDelegate(const PedidosListModel& model, ContextoDe contexto, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), contexto_(std::move(contexto)) {}

PedidosCard::Contexto PedidosCardDelegate::contexto(int row) const { return contexto_(model_.ventaAt(row)); }

PedidosCard::Layout PedidosCardDelegate::layoutDe(int row, const QRect& rect, const QFont& font) const {
    return PedidosCard::layout(model_.ventaAt(row), contexto(row), QRectF(rect), font);
}

void PedidosCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const PedidosCard::Contexto ctx = contexto(row);
    const Venta& v = model_.ventaAt(row);
    const PedidosCard::Layout l = PedidosCard::layout(v, ctx, QRectF(option.rect), option.font);
    PedidosCard::paint(p, l, v, ctx, option.font);
}

namespace {

// What the height of a card depends on in its order besides the width.
quint64 firmaVenta(const Venta& v) {
    quint64 f = quint64(v.estadoVenta) | quint64(v.estadoPedido) << 4 | quint64(v.tipoEntrega) << 8;
    f |= quint64(v.vehiculoSnapshot.has_value() || v.idVehiculoCliente.has_value()) << 12;
    f |= quint64(v.telefonoCliente && !v.telefonoCliente->trimmed().isEmpty()) << 13;
    f |= quint64(v.inicioLavadoEn.has_value()) << 14 | quint64(v.finLavadoEn.has_value()) << 15;
    f |= quint64(v.entregadoEn.has_value()) << 16 | quint64(v.costoEnvio > 0) << 17;
    f |= quint64(v.observacionesRecepcion.has_value()) << 18;
    f ^= qHash(v.subTipoEntrega.value_or(QString())) << 32;
    f ^= qHash(v.observacionesRecepcion.value_or(QString()));  // one or two lines of notes
    return f;
}

// ... and in its context.
quint64 firmaContexto(const PedidosCard::Contexto& c) {
    quint64 f = quint64(c.modoSeleccion) << 19 | quint64(c.rol ? int(*c.rol) + 1 : 0) << 20;
    for (const PedidosCardReglas::Accion a : c.ocultas) f = f * 31 + quint64(a) + 1;
    return f << 1 | 1;  // never 0, the value before the list first renders
}

}  // namespace

void PedidosCardDelegate::setContextoAlturas(const PedidosCard::Contexto& c) { firmaContexto_ = firmaContexto(c); }

QSize PedidosCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The rows span the list's width; the height follows from it.
    const int row = index.row();
    const int ancho = viewport_ && viewport_->width() > 0 ? viewport_->width() : 390;
    const Venta& v = model_.ventaAt(row);
    // Before the list has set the context of the heights, each row's own is asked for.
    std::optional<PedidosCard::Contexto> ctx;
    if (firmaContexto_ == 0) ctx = contexto(row);
    const quint64 f = firmaVenta(v) ^ (ctx ? firmaContexto(*ctx) : firmaContexto_);
    const auto it = alturas_.constFind(v.idVenta);
    if (it != alturas_.cend() && it->ancho == ancho && it->firma == f) return QSize(ancho, it->alto);
    if (!ctx) ctx = contexto(row);
    const PedidosCard::Layout l = PedidosCard::layout(v, *ctx, QRectF(0, 0, ancho, 0), option.font);
    const int alto = int(std::ceil(l.altura));
    alturas_.insert(v.idVenta, {ancho, f, alto});
    return QSize(ancho, alto);
}
