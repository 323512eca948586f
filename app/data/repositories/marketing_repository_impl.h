/*
 * Binds the coupon interface to a remote data source that it refers to but does not own, so that
 * source must live longer than the repository.
 */
#pragma once
// Coupons straight from the back end: no cache, no handling of failures.

#include "domain/repositories/marketing_repository.h"

// Declared only, which keeps the data source's header out of the files that include this one.
class MarketingRemoteDataSource;

class MarketingRepositoryImpl : public MarketingRepository {
public:
    explicit MarketingRepositoryImpl(MarketingRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<Cupon>> getCupones(QString idNegocio) override;
    QCoro::Task<std::optional<Cupon>> getCuponPorCodigo(QString codigo, QString idNegocio) override;
    QCoro::Task<> crearCupon(Cupon cupon) override;
    QCoro::Task<> editarCupon(Cupon cupon) override;
    QCoro::Task<> eliminarCupon(QString idCupon) override;

private:
    MarketingRemoteDataSource& remote_;
};
