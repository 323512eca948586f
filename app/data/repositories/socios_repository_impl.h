#pragma once
// The business's commission partners in `socios_negocio`; failures pass through.

#include "domain/repositories/socios_repository.h"

namespace backendkit {
class BackendClient;
}

class SociosRepositoryImpl : public SociosRepository {
public:
    explicit SociosRepositoryImpl(const backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<QList<SocioNegocio>> getSocios(QString idNegocio) override;
    QCoro::Task<SocioNegocio> crearSocio(SocioNegocio socio) override;
    // Exactly one row must match: a partner deleted meanwhile throws.
    QCoro::Task<SocioNegocio> actualizarSocio(SocioNegocio socio) override;
    QCoro::Task<> eliminarSocio(QString idSocio) override;

private:
    const backendkit::BackendClient& client_;
};
