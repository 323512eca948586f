#pragma once
// The orders the list shows, as an item model: a list of thousands of orders is
// one view painted by a delegate, never one widget per order.

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>

#include "domain/entities/venta.h"

class PedidosListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(filas_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces the rows with the orders at `filas` in `ventas` (held, not copied):
    // nothing when nothing shown changed, changed rows only when the same orders
    // stay in the same order, a reset otherwise.
    void setVentas(QList<Venta> ventas, QList<qsizetype> filas);
    // Every order of the list, in its order.
    void setVentas(QList<Venta> ventas);
    const Venta& ventaAt(int row) const { return ventas_.at(filas_.at(row)); }

private:
    QList<Venta> ventas_;
    QList<qsizetype> filas_;  // positions in ventas_
};
