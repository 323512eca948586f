/*
 * Passes each courier call on to the remote data source and awaits it, moving the strings along
 * since each coroutine owns its by-value copies. Nothing is cached, checked or caught here, so
 * results and failures reach the caller as they come.
 */
#include "data/repositories/repartidores_locales_repository_impl.h"

#include "data/datasources/remote/repartidores_locales_remote_data_source.h"

QCoro::Task<QList<RepartidorLocal>> RepartidoresLocalesRepositoryImpl::getRepartidores(QString idNegocio) {
    co_return co_await remote_.getRepartidores(std::move(idNegocio));
}

QCoro::Task<RepartidorLocal> RepartidoresLocalesRepositoryImpl::crearRepartidor(QString idNegocio, QString nombre) {
    co_return co_await remote_.crearRepartidor(std::move(idNegocio), std::move(nombre));
}

QCoro::Task<> RepartidoresLocalesRepositoryImpl::actualizarRepartidor(QString idRepartidor, QString nombre) {
    co_await remote_.actualizarRepartidor(std::move(idRepartidor), std::move(nombre));
}

QCoro::Task<> RepartidoresLocalesRepositoryImpl::eliminarRepartidor(QString idRepartidor) {
    co_await remote_.eliminarRepartidor(std::move(idRepartidor));
}
