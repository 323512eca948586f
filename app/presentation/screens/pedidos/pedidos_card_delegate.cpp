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

QSize PedidosCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The rows span the list's width; the height follows from it.
    const int row = index.row();
    const int ancho = viewport_ && viewport_->width() > 0 ? viewport_->width() : 390;
    const PedidosCard::Layout l =
        PedidosCard::layout(model_.ventaAt(row), contexto(row), QRectF(0, 0, ancho, 0), option.font);
    return QSize(ancho, int(std::ceil(l.altura)));
}
