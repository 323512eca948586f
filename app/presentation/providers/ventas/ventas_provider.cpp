/*
 * Wraps the sale operations so that screens get a plain result and a published state instead of an
 * exception. Each state-changing operation follows one path: empezar marks it as running and
 * clears the old error, the use case or repository is awaited, and then terminar or fallar closes
 * it. These three helpers copy state_, change their fields and publish through setState, so the
 * last sale survives later steps until a new one or reset replaces it. getVentasPendientesDePago
 * is a plain query and stays outside that cycle.
 */
#include "presentation/providers/ventas/ventas_provider.h"

#include <QtCore/QDebug>

#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "domain/usecases/cobrar_pedido_use_case.h"
#include "domain/usecases/cobrar_seleccion_items_use_case.h"
#include "domain/usecases/crear_pedido_use_case.h"
#include "domain/usecases/editar_pedido_use_case.h"

using namespace Qt::StringLiterals;

// Stores references only, so the use cases and the repository must outlive this object and any
// operation still in flight.
VentasProvider::VentasProvider(CrearPedidoUseCase& crear, CobrarPedidoUseCase& cobrar, EditarPedidoUseCase& editar,
                               CobrarSeleccionItemsUseCase& cobrarSeleccion, VentasRepository& repository,
                               QObject* parent)
    : QObject(parent), crear_(crear), cobrar_(cobrar), editar_(editar), cobrarSeleccion_(cobrarSeleccion),
      repository_(repository) {}

// Clearing the error here means a retry does not show the message of the previous failure while it
// runs.
void VentasProvider::empezar(VentaFlowStatus status) {
    VentasState s = state_;
    s.status = status;
    s.error.reset();
    setState(std::move(s));
}

// Publishes status and sale in a single change, so a slot does not see ok paired with the sale of
// an earlier operation.
void VentasProvider::terminar(VentaFlowStatus status, std::optional<Venta> venta) {
    VentasState s = state_;
    s.status = status;
    // Called without a sale, as the charges do, it keeps the previous ultimaVenta rather than
    // emptying it.
    if (venta) s.ultimaVenta = std::move(venta);
    setState(std::move(s));
}

// Leaves ultimaVenta untouched: a failed charge does not lose the sale that was created before it.
void VentasProvider::fallar(const QString& texto) {
    VentasState s = state_;
    s.status = VentaFlowStatus::error;
    s.error = texto;
    setState(std::move(s));
}

// The draft is taken by value and lives in the coroutine frame, so the caller's own object may go
// away while the call is pending.
QCoro::Task<std::optional<Venta>> VentasProvider::crearPedido(VentaDraft draft) {
    empezar(VentaFlowStatus::creando);
    std::exception_ptr fallo;
    try {
        const Venta v = co_await crear_.call(std::move(draft));
        terminar(VentaFlowStatus::ok, v);
        co_return v;
    } catch (...) {
        // The exception is kept and dealt with after the handler has ended, so changed is emitted
        // outside the catch block. The other operations do the same.
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return std::nullopt;
}

// Returns the complete edit result, while only its sale goes into the state.
QCoro::Task<std::optional<EditarPedidoResultado>> VentasProvider::editarPedido(VentaDraft draft, QString idNegocio,
                                                                               QString idVenta) {
    empezar(VentaFlowStatus::editando);
    std::exception_ptr fallo;
    try {
        EditarPedidoUseCase::Params params{.draft = std::move(draft), .idNegocio = idNegocio, .idVenta = idVenta};
        const EditarPedidoResultado r = co_await editar_.call(std::move(params));
        terminar(VentaFlowStatus::ok, r.venta);
        co_return r;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return std::nullopt;
}

// Returns the change worked out by the use case. A result of 0 is a successful exact payment and
// only an empty optional means failure, so callers must test for presence and not for a non-zero
// value.
QCoro::Task<std::optional<double>> VentasProvider::cobrar(std::optional<QString> idCorte, QString idVenta,
                                                          MetodoPago metodoPago, double descuento,
                                                          double montoPagadoPrevio, double montoRecibido, double total,
                                                          std::optional<double> costoEnvioEfectivo,
                                                          std::optional<QString> idCupon,
                                                          std::optional<CobroPedidoExtra> extra) {
    empezar(VentaFlowStatus::cobrando);
    std::exception_ptr fallo;
    try {
        // Fields are set by name because their order differs from this method's parameters, where
        // five doubles and optional doubles could easily be swapped. redondeo is fixed at 0, so no
        // rounding is passed on.
        CobrarPedidoUseCase::Params params{.idVenta = idVenta,
                                           .metodoPago = metodoPago,
                                           .montoRecibido = montoRecibido,
                                           .redondeo = 0,
                                           .total = total,
                                           .idCorte = idCorte,
                                           .idCupon = idCupon,
                                           .costoEnvioEfectivo = costoEnvioEfectivo,
                                           .descuento = descuento,
                                           .montoPagadoPrevio = montoPagadoPrevio,
                                           .extra = extra};
        const double cambio = co_await cobrar_.call(std::move(params));
        // Passes no sale, so ultimaVenta still holds what it held before the charge.
        terminar(VentaFlowStatus::ok);
        co_return cambio;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return std::nullopt;
}

// Charges only the lines listed in idsDetalle. Unlike cobrar, the change is worked out by the
// caller and sent along with the payment.
QCoro::Task<std::optional<double>> VentasProvider::cobrarSeleccion(std::optional<QString> idCorte, QString idVenta,
                                                                   QStringList idsDetalle, MetodoPago metodoPago,
                                                                   double cambio, double montoRecibido,
                                                                   double total,
                                                                   std::optional<CobroPedidoExtra> extra) {
    empezar(VentaFlowStatus::cobrando);
    std::exception_ptr fallo;
    try {
        CobrarSeleccionItemsUseCase::Params params{.cambio = cambio,
                                                   .idVenta = idVenta,
                                                   .idsDetalle = idsDetalle,
                                                   .metodoPago = metodoPago,
                                                   .montoRecibido = montoRecibido,
                                                   .redondeo = 0,
                                                   .idCorte = idCorte,
                                                   .total = total,
                                                   .extra = extra};
        co_await cobrarSeleccion_.call(std::move(params));
        terminar(VentaFlowStatus::ok);
        // Hands back the caller's own cambio: passing 15.5 returns 15.5 on success and an empty
        // optional on failure.
        co_return cambio;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return std::nullopt;
}

// Records a partial payment directly through the repository. Four of the arguments are strings in
// a row, so a swapped pair would still compile; check the order at each call.
QCoro::Task<bool> VentasProvider::registrarAbono(QString estadoVenta, QString idCorte, QString idVenta,
                                                 QString metodoPago, double monto,
                                                 std::optional<CobroPedidoExtra> extra) {
    empezar(VentaFlowStatus::cobrando);
    std::exception_ptr fallo;
    try {
        // The method of payment travels as text here, not as the MetodoPago enum that the two
        // charges use.
        co_await repository_.registrarAbonoVenta(estadoVenta, idCorte, idVenta, metodoPago, monto, extra);
        terminar(VentaFlowStatus::ok);
        co_return true;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return false;
}

// Client id, name and phone are optional and are forwarded as given; no check is made here that at
// least one is present.
QCoro::Task<std::optional<Venta>> VentasProvider::mandarVentaACredito(std::optional<QString> idCliente,
                                                                      QString idCorte, QString idVenta,
                                                                      std::optional<QString> nombre,
                                                                      std::optional<QString> telefono,
                                                                      std::optional<CobroPedidoExtra> extra) {
    empezar(VentaFlowStatus::cobrando);
    std::exception_ptr fallo;
    try {
        const Venta v =
            co_await repository_.mandarVentaACredito(idCliente, idCorte, idVenta, nombre, telefono, extra);
        // The sale returned by the repository replaces ultimaVenta, so the screens see it as it
        // stands after the move to credit.
        terminar(VentaFlowStatus::ok, v);
        co_return v;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return std::nullopt;
}

// Moves the listed sales in a single repository call, so the result is one yes or no for the whole
// list and does not tell which sale failed.
QCoro::Task<bool> VentasProvider::mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta) {
    empezar(VentaFlowStatus::cobrando);
    std::exception_ptr fallo;
    try {
        co_await repository_.mandarVentasPendientesACredito(idCorte, idsVenta);
        // Ends in idle and not ok, so a screen that reacts to ok does not take this batch for a
        // finished single sale.
        terminar(VentaFlowStatus::idle);
        co_return true;
    } catch (...) {
        fallo = std::current_exception();
    }
    fallar(errorText(fallo));
    co_return false;
}

// Does not touch state_ or emit changed, so refreshing the list cannot disturb the status of a
// charge in progress.
QCoro::Task<QList<Venta>> VentasProvider::getVentasPendientesDePago(QString idNegocio) {
    try {
        // Awaited inside the try, so that a failure raised while the query is pending reaches the
        // handler below.
        co_return co_await repository_.getVentasPendientesDePago(idNegocio);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[VentasProvider] Error al obtener ventas pendientes de pago: "_s + errorText(e);
    }
    // After a failure the caller gets the same empty list as when nothing is pending; the
    // difference shows only in the log.
    co_return QList<Venta>();
}

// Drops the last sale and the error and returns to idle. changed is emitted even if the state was
// already the initial one.
void VentasProvider::reset() {
    setState(VentasState{});
}
