#include "presentation/screens/pedidos/pedidos_list_model.h"

namespace {

// What a card paints of an order.
bool igual(const Venta& a, const Venta& b) {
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
    if (!index.isValid() || index.row() >= ventas_.size()) return {};
    const Venta& v = ventas_.at(index.row());
    if (role == Qt::DisplayRole) return v.folio;
    if (role == Qt::UserRole) return v.idVenta;
    return {};
}

void PedidosListModel::setVentas(QList<Venta> ventas) {
    bool mismasFilas = ventas.size() == ventas_.size();
    for (qsizetype i = 0; mismasFilas && i < ventas.size(); ++i)
        mismasFilas = ventas[i].idVenta == ventas_[i].idVenta;
    if (!mismasFilas) {
        beginResetModel();
        ventas_ = std::move(ventas);
        endResetModel();
        return;
    }
    int primera = -1, ultima = -1;
    for (qsizetype i = 0; i < ventas.size(); ++i)
        if (!igual(ventas[i], ventas_[i])) {
            if (primera < 0) primera = int(i);
            ultima = int(i);
        }
    ventas_ = std::move(ventas);
    if (primera >= 0) emit dataChanged(index(primera), index(ultima));
}
