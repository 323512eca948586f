#pragma once
// Paints each order of the list as a PedidosCard.

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>

#include "presentation/screens/pedidos/pedidos_card.h"

class PedidosListModel;

class PedidosCardDelegate : public QStyledItemDelegate {
public:
    using ContextoDe = std::function<PedidosCard::Contexto(const Venta&)>;
    PedidosCardDelegate(const PedidosListModel& model, ContextoDe contexto, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The printed mark's tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The card's layout in `rect` (the row's visual rectangle).
    PedidosCard::Layout layoutDe(int row, const QRect& rect, const QFont& font) const;
    PedidosCard::Contexto contexto(int row) const;
    // The rows span this widget's width (the list's viewport).
    void setAnchoDe(const QWidget* viewport) { viewport_ = viewport; }
    // What a painted card shows of its order and context (beyond its size): cards with
    // the same signature paint the same.
    static quint64 firmaPintura(const Venta& v, const PedidosCard::Contexto& c);
    // What the heights take from the context: the role and the hidden actions, the
    // device's and so the same for every row. The list sets it whenever it renders, so
    // measuring an order already measured asks for no context.
    void setContextoAlturas(const PedidosCard::Contexto& c);
    // Whether an order carries the pending-authorisation badge, which may take the
    // status row onto a second line: asked for each row measured once the heights'
    // context is set, so it must be cheap.
    void setAutorizacionPendienteDe(std::function<bool(const Venta&)> f) { pendienteDe_ = std::move(f); }

private:
    const PedidosListModel& model_;
    ContextoDe contexto_;
    std::function<bool(const Venta&)> pendienteDe_;
    const QWidget* viewport_ = nullptr;
    quint64 firmaContexto_ = 0;
    // Heights by order: a new filter shows the same orders again without measuring them.
    struct Altura {
        int ancho = 0;
        quint64 firma = 0;
        int alto = 0;
    };
    mutable QHash<QString, Altura> alturas_;
    // Cards already painted, by order, with what they show: a row painted again (a new
    // filter, a scroll back) is copied instead of drawn. Bounded in kilobytes.
    struct Pintura {
        quint64 firma = 0;
        QPixmap pixmap;
    };
    mutable QCache<QString, Pintura> pinturas_{24 * 1024};
};
