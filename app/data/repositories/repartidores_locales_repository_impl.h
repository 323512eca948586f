/*
 * Puts the domain's courier interface in front of a remote data source, to which every method
 * hands its call. The source is held by reference and not owned, so it must outlive the repository
 * and its unfinished tasks.
 */
#pragma once
// The business's own couriers through the remote data source, unchanged.

#include "domain/repositories/repartidores_locales_repository.h"

class RepartidoresLocalesRemoteDataSource;

class RepartidoresLocalesRepositoryImpl : public RepartidoresLocalesRepository {
public:
    explicit RepartidoresLocalesRepositoryImpl(RepartidoresLocalesRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString idNegocio) override;
    QCoro::Task<RepartidorLocal> crearRepartidor(QString idNegocio, QString nombre) override;
    QCoro::Task<> actualizarRepartidor(QString idRepartidor, QString nombre) override;
    QCoro::Task<> eliminarRepartidor(QString idRepartidor) override;

private:
    RepartidoresLocalesRemoteDataSource& remote_;
};
