/*
 * Forwards settings reads and saves to the remote source; an empty read yields defaults built for
 * that business, returned but not stored here.
 */
#include "data/repositories/erp_configuracion_repository_impl.h"

QCoro::Task<ErpConfiguracion> ErpConfiguracionRepositoryImpl::getConfiguracion(QString idNegocio) {
    std::optional<ErpConfiguracion> c = co_await remoto_.getConfiguracion(idNegocio);
    co_return c ? *c : ErpConfiguracion::porDefecto(idNegocio);
}

QCoro::Task<ErpConfiguracion> ErpConfiguracionRepositoryImpl::guardarConfiguracion(ErpConfiguracion configuracion) {
    co_return co_await remoto_.guardarConfiguracion(configuracion);
}
