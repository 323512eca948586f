#include "presentation/screens/pedidos/pedidos_card_delegate.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cmath>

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

// What the height of a card depends on besides the width.
quint64 firma(const Venta& v, const PedidosCard::Contexto& c) {
    quint64 f = quint64(v.estadoVenta) | quint64(v.estadoPedido) << 4 | quint64(v.tipoEntrega) << 8;
    f |= quint64(v.vehiculoSnapshot.has_value() || v.idVehiculoCliente.has_value()) << 12;
    f |= quint64(v.telefonoCliente && !v.telefonoCliente->trimmed().isEmpty()) << 13;
    f |= quint64(v.inicioLavadoEn.has_value()) << 14 | quint64(v.finLavadoEn.has_value()) << 15;
    f |= quint64(v.entregadoEn.has_value()) << 16 | quint64(v.costoEnvio > 0) << 17;
    f |= quint64(v.observacionesRecepcion.has_value()) << 18 | quint64(c.modoSeleccion) << 19;
    f |= quint64(c.rol ? int(*c.rol) + 1 : 0) << 20 | quint64(c.ocultas.size()) << 28;
    f ^= qHash(v.subTipoEntrega.value_or(QString())) << 32;
    f ^= qHash(v.observacionesRecepcion.value_or(QString()));  // one or two lines of notes
    return f;
}

}  // namespace

QSize PedidosCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The rows span the list's width; the height follows from it.
    const int row = index.row();
    const int ancho = viewport_ && viewport_->width() > 0 ? viewport_->width() : 390;
    const Venta& v = model_.ventaAt(row);
    const PedidosCard::Contexto ctx = contexto(row);
    const quint64 f = firma(v, ctx);
    const auto it = alturas_.constFind(v.idVenta);
    if (it != alturas_.cend() && it->ancho == ancho && it->firma == f) return QSize(ancho, it->alto);
    const PedidosCard::Layout l = PedidosCard::layout(v, ctx, QRectF(0, 0, ancho, 0), option.font);
    const int alto = int(std::ceil(l.altura));
    alturas_.insert(v.idVenta, {ancho, f, alto});
    return QSize(ancho, alto);
}
