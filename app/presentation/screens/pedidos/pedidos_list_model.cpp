/*
 * Keeps a list of orders and the positions in it that form the rows, and reports a change to the
 * view as narrowly as it can. setVentas first looks for identical data, then for the same ids in
 * the same order, and resets only when the ids or their number differ.
 */
#include "presentation/screens/pedidos/pedidos_list_model.h"

#include <numeric>

namespace {

// What a card paints of an order.
bool igual(const Venta& a, const Venta& b) {
    // A field that a card starts to paint must be added here, or a change in it alone emits no
    // dataChanged.
    return a.idVenta == b.idVenta && a.estadoVenta == b.estadoVenta && a.estadoPedido == b.estadoPedido &&
           a.montoPagado == b.montoPagado && a.metodoPago == b.metodoPago && a.total == b.total &&
           a.costoEnvio == b.costoEnvio && a.propina == b.propina && a.nombreRepartidor == b.nombreRepartidor &&
           a.nombreClienteMostrador == b.nombreClienteMostrador && a.nombreMesa == b.nombreMesa &&
           a.idMesa == b.idMesa && a.inicioLavadoEn == b.inicioLavadoEn && a.finLavadoEn == b.finLavadoEn &&
           a.entregadoEn == b.entregadoEn && a.vehiculoSnapshot == b.vehiculoSnapshot &&
           a.detalles.size() == b.detalles.size() && a.telefonoCliente == b.telefonoCliente;
}

}  // namespace

QVariant PedidosListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= filas_.size()) return {};
    const Venta& v = ventaAt(index.row());
    if (role == Qt::DisplayRole) return v.folio;
    if (role == Qt::UserRole) return v.idVenta;
    return {};
}

void PedidosListModel::setVentas(QList<Venta> ventas) {
    QList<qsizetype> filas(ventas.size());
    std::iota(filas.begin(), filas.end(), qsizetype(0));
    setVentas(std::move(ventas), std::move(filas));
}

void PedidosListModel::setVentas(QList<Venta> ventas, QList<qsizetype> filas) {
    // QList shares its buffer between copies, so equal pointers and sizes prove equal content
    // without reading an order. Equal lists in separate buffers go on to the comparison below.
    auto mismo = [](const auto& a, const auto& b) { return a.constData() == b.constData() && a.size() == b.size(); };
    if (mismo(ventas, ventas_) && mismo(filas, filas_)) return;  // the same rows of the same orders
    // Read through const references: a write access would detach the held lists.
    const QList<Venta>& nuevas = ventas;
    const QList<Venta>& antes = ventas_;
    bool mismasFilas = filas.size() == filas_.size();
    for (qsizetype i = 0; mismasFilas && i < filas.size(); ++i)
        mismasFilas = nuevas[filas[i]].idVenta == antes[filas_[i]].idVenta;
    if (!mismasFilas) {
        beginResetModel();
        ventas_ = std::move(ventas);
        filas_ = std::move(filas);
        endResetModel();
        return;
    }
    // One signal covers the whole span: changes in rows 3 and 7 report 3 to 7.
    int primera = -1, ultima = -1;
    for (qsizetype i = 0; i < filas.size(); ++i)
        if (!igual(nuevas[filas[i]], antes[filas_[i]])) {
            if (primera < 0) primera = int(i);
            ultima = int(i);
        }
    // Stored even when no painted field differs, so ventaAt gives the latest orders, and before
    // the signal, so the view reads the new ones.
    ventas_ = std::move(ventas);
    filas_ = std::move(filas);
    if (primera >= 0) emit dataChanged(index(primera), index(ultima));
}
