/*
 * Relays coupon reads and changes to the remote source. A lookup by code keeps its optional
 * result, so callers must handle an empty one. Creating and editing are separate calls, and the
 * caller decides which applies.
 */
#include "data/repositories/marketing_repository_impl.h"

#include "data/datasources/marketing_remote_data_source.h"

QCoro::Task<QList<Cupon>> MarketingRepositoryImpl::getCupones(QString idNegocio) {
    co_return co_await remote_.getCupones(std::move(idNegocio));
}

QCoro::Task<std::optional<Cupon>> MarketingRepositoryImpl::getCuponPorCodigo(QString codigo, QString idNegocio) {
    co_return co_await remote_.getCuponPorCodigo(std::move(codigo), std::move(idNegocio));
}

QCoro::Task<> MarketingRepositoryImpl::crearCupon(Cupon cupon) { co_await remote_.crearCupon(std::move(cupon)); }

QCoro::Task<> MarketingRepositoryImpl::editarCupon(Cupon cupon) { co_await remote_.editarCupon(std::move(cupon)); }

QCoro::Task<> MarketingRepositoryImpl::eliminarCupon(QString idCupon) {
    co_await remote_.eliminarCupon(std::move(idCupon));
}
