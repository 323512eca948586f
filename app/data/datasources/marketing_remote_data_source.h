#pragma once
// The business's coupons in `cupones`. One request per operation; failures
// pass through unchanged.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/cupon.h"

namespace backendkit {
class BackendClient;
}

class MarketingRemoteDataSource {
public:
    explicit MarketingRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Newest first.
    QCoro::Task<QList<Cupon>> getCupones(QString idNegocio);
    // Exact code, case included.
    QCoro::Task<std::optional<Cupon>> getCuponPorCodigo(QString codigo, QString idNegocio);
    QCoro::Task<> crearCupon(Cupon cupon);
    // Leaves the use count alone: the charge keeps it.
    QCoro::Task<> editarCupon(Cupon cupon);
    QCoro::Task<> eliminarCupon(QString idCupon);

private:
    backendkit::BackendClient& client_;
};
