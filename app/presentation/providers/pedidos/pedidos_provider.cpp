#include "presentation/providers/pedidos/pedidos_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>

#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/ventas/ventas_provider.h"

namespace {
constexpr int kPagina = 200;

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

PedidosProvider::PedidosProvider(VentasRepository& repository, VentasProvider& ventas, QObject* parent)
    : QObject(parent), repository_(repository), ventas_(ventas) {
    connect(&ventas_, &VentasProvider::changed, this, &PedidosProvider::onVentasChanged);
}

void PedidosProvider::setState(PedidosState s) {
    state_ = std::move(s);
    emit changed();
}

void PedidosProvider::onVentasChanged() {
    // Once per created or saved order: the flow ends in "ok" with the sale.
    const bool lista = ventas_.state().status == VentaFlowStatus::ok;
    const bool nueva = lista && !ventaLista_;
    ventaLista_ = lista;
    if (nueva && state_.idNegocio) refrescar();
}

QCoro::Task<> PedidosProvider::cargarPedidos(QString idNegocio) {
    const quint64 gen = ++generation_;
    QPointer<PedidosProvider> self(this);
    PedidosState s = state_;
    if (s.idNegocio != idNegocio) s.pedidos.clear();
    s.idNegocio = idNegocio;
    s.status = PedidosStatus::loading;
    s.error.reset();
    setState(std::move(s));
    std::optional<QList<Venta>> pedidos;
    QString fallo;
    try {
        pedidos = co_await repository_.getHistorialPaginado(idNegocio, Clock::now().date(), kPagina, 0);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self || gen != generation_) co_return;
    PedidosState t = state_;
    if (pedidos) {
        t.pedidos = std::move(*pedidos);
        t.status = PedidosStatus::loaded;
    } else {
        qWarning().noquote() << QStringLiteral("[PedidosProvider] Error al cargar pedidos: ") + fallo;
        t.status = PedidosStatus::error;
        t.error = fallo;
    }
    setState(std::move(t));
}

QCoro::Task<> PedidosProvider::refrescar() {
    if (!state_.idNegocio) co_return;
    const QString id = *state_.idNegocio;
    co_await cargarPedidos(id);
}

void PedidosProvider::clear() {
    ++generation_;
    if (state_.status == PedidosStatus::initial && !state_.idNegocio && state_.pedidos.isEmpty()) return;
    setState(PedidosState{});
}
