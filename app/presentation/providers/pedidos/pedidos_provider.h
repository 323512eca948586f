#pragma once
// The day's orders of the active business (with their lines), as the order
// screens and the kiosk read them. It reloads after an order is created or
// saved on this device; the order centre's live updates come on top of it.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"

class VentasProvider;
class VentasRepository;

enum class PedidosStatus { initial, loading, loaded, error };

struct PedidosState {
    PedidosStatus status = PedidosStatus::initial;
    std::optional<QString> idNegocio;
    QList<Venta> pedidos;  // newest first
    std::optional<QString> error;
};

class PedidosProvider : public QObject {
    Q_OBJECT
public:
    PedidosProvider(VentasRepository& repository, VentasProvider& ventas, QObject* parent = nullptr);

    const PedidosState& state() const { return state_; }
    PedidosStatus status() const { return state_.status; }
    const QList<Venta>& pedidos() const { return state_.pedidos; }

    // Never fails: a failure keeps the former list and sets the error.
    QCoro::Task<> cargarPedidos(QString idNegocio);
    QCoro::Task<> refrescar();
    void clear();

signals:
    void changed();

private:
    void setState(PedidosState s);
    void onVentasChanged();

    VentasRepository& repository_;
    VentasProvider& ventas_;
    PedidosState state_;
    quint64 generation_ = 0;
    bool ventaLista_ = false;
};
