#pragma once
// Scheduled price rules of a business. A rule and its targets are saved by one
// back-end function, so a failure never leaves a rule half saved.

#include "domain/repositories/precios_programados_repository.h"

namespace backendkit {
class BackendClient;
}

class PreciosProgramadosRepositoryImpl : public PreciosProgramadosRepository {
public:
    explicit PreciosProgramadosRepositoryImpl(backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<QList<ReglaPrecioProgramado>> getReglas(QString idNegocio) override;
    QCoro::Task<ReglaPrecioProgramado> crearRegla(NuevaRegla regla, QString idNegocio) override;
    QCoro::Task<ReglaPrecioProgramado> actualizarRegla(ReglaPrecioProgramado regla) override;
    QCoro::Task<> toggleActivo(QString idRegla, bool activo) override;
    QCoro::Task<> eliminarRegla(QString idRegla) override;

private:
    backendkit::BackendClient& client_;
};
