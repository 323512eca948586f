/*
 * Forwards the reading, saving, switching, deletion and registration of habitual payments to the
 * remote data source. No copy is kept and no exception is caught, so each call reports what the
 * source reports.
 */
#include "data/repositories/pagos_habituales_repository_impl.h"

#include "data/datasources/pagos_habituales_remote_data_source.h"

QCoro::Task<QList<PagoHabitual>> PagosHabitualesRepositoryImpl::getPagosHabituales(QString idNegocio) {
    co_return co_await remote_.getPagosHabituales(std::move(idNegocio));
}

// Returns the record that the source answers with, not the argument, which has been moved away.
QCoro::Task<PagoHabitual> PagosHabitualesRepositoryImpl::guardarPagoHabitual(PagoHabitual pago) {
    co_return co_await remote_.guardarPagoHabitual(std::move(pago));
}

QCoro::Task<> PagosHabitualesRepositoryImpl::cambiarEstadoActivo(QString idPagoHabitual, bool activo,
                                                                 QString idNegocio) {
    co_await remote_.cambiarEstadoActivo(std::move(idPagoHabitual), activo, std::move(idNegocio));
}

QCoro::Task<> PagosHabitualesRepositoryImpl::eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) {
    co_await remote_.eliminarPagoHabitual(std::move(idPagoHabitual), std::move(idNegocio));
}

// Gives no result: completing without an exception is the only sign of success.
QCoro::Task<> PagosHabitualesRepositoryImpl::registrarPagoRealizado(PagoRealizado pago) {
    co_await remote_.registrarPagoRealizado(std::move(pago));
}
