/*
 * Hands each credit operation to the remote data source and returns its result, with no checks,
 * caching or error handling in between, so an exception raised there reaches whoever awaits the
 * task. Arguments arrive by value because a coroutine keeps its parameters in its own frame;
 * references to a caller's temporaries could dangle after a suspension. Each one is then moved on,
 * since it is not used again.
 */
#include "data/repositories/creditos_repository_impl.h"

#include "data/datasources/creditos_remote_data_source.h"

QCoro::Task<QList<CreditoCliente>> CreditosRepositoryImpl::getCarteraClientes(QString idNegocio) {
    co_return co_await remote_.getCarteraClientes(std::move(idNegocio));
}

QCoro::Task<std::optional<CreditoCliente>> CreditosRepositoryImpl::getClienteCreditoPorTelefono(QString idNegocio,
                                                                                                QString telefono) {
    // An empty optional from the remote source is passed on as it is, not turned into an error.
    co_return co_await remote_.getClienteCreditoPorTelefono(std::move(idNegocio), std::move(telefono));
}

QCoro::Task<QList<EmpleadoCartera>> CreditosRepositoryImpl::getCarteraEmpleados(QString idNegocio) {
    co_return co_await remote_.getCarteraEmpleados(std::move(idNegocio));
}

QCoro::Task<ResultadoAbonoCredito> CreditosRepositoryImpl::registrarAbonoGeneralCliente(CreditoCliente cuenta,
                                                                                        Abono abono) {
    co_return co_await remote_.registrarAbonoGeneralCliente(std::move(cuenta), std::move(abono));
}

QCoro::Task<ResultadoAbonoCredito> CreditosRepositoryImpl::registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                                     Abono abono) {
    // concepto and idVale are both QString, so swapping them would still compile; keep the order
    // the remote call declares.
    co_return co_await remote_.registrarAbonoValeCliente(std::move(concepto), std::move(idVale), std::move(abono));
}

QCoro::Task<ResultadoAbonoCredito> CreditosRepositoryImpl::registrarAbonoCliente(QString idVenta, Abono abono) {
    co_return co_await remote_.registrarAbonoCliente(std::move(idVenta), std::move(abono));
}

QCoro::Task<ValeCliente> CreditosRepositoryImpl::crearValeCliente(NuevoVale vale) {
    co_return co_await remote_.crearValeCliente(std::move(vale));
}

QCoro::Task<> CreditosRepositoryImpl::actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio,
                                                                     double limite) {
    // No range check happens here: a zero or negative limite goes on unchanged. Awaiting the call,
    // though it returns nothing, lets its failure surface in this task.
    co_await remote_.actualizarLimiteCreditoCliente(std::move(idCliente), std::move(idNegocio), limite);
}

QCoro::Task<CreditoEmpleado> CreditosRepositoryImpl::registrarMovimientoEmpleado(MovimientoEmpleado movimiento) {
    co_return co_await remote_.registrarMovimientoEmpleado(std::move(movimiento));
}

QCoro::Task<> CreditosRepositoryImpl::eliminarMovimientoEmpleado(QString idCredito, QString idNegocio) {
    co_await remote_.eliminarMovimientoEmpleado(std::move(idCredito), std::move(idNegocio));
}
