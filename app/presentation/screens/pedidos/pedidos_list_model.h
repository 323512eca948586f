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

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(ventas_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

    // Replaces the rows: nothing when nothing shown changed, changed rows only
    // when the same orders stay in the same order, a reset otherwise.
    void setVentas(QList<Venta> ventas);
    const Venta& ventaAt(int row) const { return ventas_.at(row); }
    const QList<Venta>& ventas() const { return ventas_; }

private:
    QList<Venta> ventas_;
};
