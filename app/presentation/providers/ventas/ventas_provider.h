/*
 * Declares the state and the operations behind the sale screens. A screen calls an operation,
 * awaits its result and follows progress through changed and state(), where one VentasState is
 * shared by all operations. The private helpers are the steps by which an operation opens,
 * succeeds or fails, and each goes through setState.
 */
#pragma once
// The sale flow the screens run: create, edit, charge, split, payments on
// account and credit. Never raises: a failure becomes the error state and a
// null, false or empty result.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/cobro_pedido_extra.h"
#include "domain/entities/editar_pedido_resultado.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "domain/enums/metodo_pago.h"

// Forward declarations are enough because the class holds only references to these types.
class CobrarPedidoUseCase;
class CobrarSeleccionItemsUseCase;
class CrearPedidoUseCase;
class EditarPedidoUseCase;
class VentasRepository;

// cobrando covers more than charges: payments on account and moves to credit use it too.
enum class VentaFlowStatus { idle, creando, cobrando, editando, ok, error };

// error has a value only while status is error, since each new operation clears it first.
struct VentasState {
    VentaFlowStatus status = VentaFlowStatus::idle;
    // Outlives the operation that set it; only a newer sale or reset replaces it.
    std::optional<Venta> ultimaVenta{};
    std::optional<QString> error{};
};

class VentasProvider : public QObject {
    Q_OBJECT
public:
    VentasProvider(CrearPedidoUseCase& crear, CobrarPedidoUseCase& cobrar, EditarPedidoUseCase& editar,
                   CobrarSeleccionItemsUseCase& cobrarSeleccion, VentasRepository& repository,
                   QObject* parent = nullptr);

    const VentasState& state() const { return state_; }

    // On success the returned sale is also the one in ultimaVenta.
    QCoro::Task<std::optional<Venta>> crearPedido(VentaDraft draft);
    QCoro::Task<std::optional<EditarPedidoResultado>> editarPedido(VentaDraft draft, QString idNegocio,
                                                                   QString idVenta);
    // The change computed by the charge.
    QCoro::Task<std::optional<double>> cobrar(std::optional<QString> idCorte, QString idVenta, MetodoPago metodoPago,
                                              double descuento, double montoPagadoPrevio, double montoRecibido,
                                              double total, std::optional<double> costoEnvioEfectivo = std::nullopt,
                                              std::optional<QString> idCupon = std::nullopt,
                                              std::optional<CobroPedidoExtra> extra = std::nullopt);
    // cambio is an input that comes back unchanged when the charge succeeds.
    QCoro::Task<std::optional<double>> cobrarSeleccion(std::optional<QString> idCorte, QString idVenta,
                                                       QStringList idsDetalle, MetodoPago metodoPago, double cambio,
                                                       double montoRecibido, double total,
                                                       std::optional<CobroPedidoExtra> extra = std::nullopt);
    // False means the failure text is in state().error.
    QCoro::Task<bool> registrarAbono(QString estadoVenta, QString idCorte, QString idVenta, QString metodoPago,
                                     double monto, std::optional<CobroPedidoExtra> extra = std::nullopt);
    QCoro::Task<std::optional<Venta>> mandarVentaACredito(std::optional<QString> idCliente, QString idCorte,
                                                          QString idVenta, std::optional<QString> nombre,
                                                          std::optional<QString> telefono, std::optional<CobroPedidoExtra> extra = std::nullopt);
    // Leaves status at idle on success, where the other operations leave ok.
    QCoro::Task<bool> mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta);
    // An empty list can also mean that the query failed; state() does not tell.
    QCoro::Task<QList<Venta>> getVentasPendientesDePago(QString idNegocio);
    void reset();

signals:
    // Carries no data; slots read state(). It is emitted on every publication, even when nothing
    // differs.
    void changed();

private:
    void empezar(VentaFlowStatus status);
    void terminar(VentaFlowStatus status, std::optional<Venta> venta = std::nullopt);
    void fallar(const QString& texto);
    // The one place that writes state_, storing first and then notifying. Changing state_
    // elsewhere would leave the screens stale.
    void setState(VentasState s) {
        state_ = std::move(s);
        emit changed();
    }

    CrearPedidoUseCase& crear_;
    CobrarPedidoUseCase& cobrar_;
    EditarPedidoUseCase& editar_;
    CobrarSeleccionItemsUseCase& cobrarSeleccion_;
    VentasRepository& repository_;
    VentasState state_;
};
