/*
 * Puts the habitual payments interface in front of a remote data source and holds nothing else, so
 * two instances over one source behave alike.
 */
#pragma once
// Passes every call to the remote data source.

#include "domain/repositories/pagos_habituales_repository.h"

class PagosHabitualesRemoteDataSource;

class PagosHabitualesRepositoryImpl : public PagosHabitualesRepository {
public:
    // The source is kept by reference and not owned; it must live longer than the repository.
    explicit PagosHabitualesRepositoryImpl(PagosHabitualesRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<PagoHabitual>> getPagosHabituales(QString idNegocio) override;
    QCoro::Task<PagoHabitual> guardarPagoHabitual(PagoHabitual pago) override;
    QCoro::Task<> cambiarEstadoActivo(QString idPagoHabitual, bool activo, QString idNegocio) override;
    QCoro::Task<> eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) override;
    QCoro::Task<> registrarPagoRealizado(PagoRealizado pago) override;

private:
    PagosHabitualesRemoteDataSource& remote_;
};
