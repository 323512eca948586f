#pragma once
// erp_nominas and empleados_salarios on the back end; a settlement is one call of
// fn_erp_liquidar_nomina (expense, balance, loan deduction and payroll together).

#include "domain/repositories/nominas_repository.h"

namespace backendkit {
class BackendClient;
}

class NominasRemoteDataSource {
public:
    explicit NominasRemoteDataSource(backendkit::BackendClient& client);

    QCoro::Task<QList<Nomina>> getNominas(QString idNegocio);
    QCoro::Task<QHash<QString, NominasRepository::Salario>> getSalarios(QString idNegocio);
    QCoro::Task<> actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo, QString idNegocio,
                                                  QString periodoPago, double sueldoBase, double topeRetencion);
    QCoro::Task<NominasRepository::Liquidacion> liquidarNomina(QString idNegocio, Nomina nomina,
                                                               double descuentoPrestamo, QString idOperacion);

private:
    backendkit::BackendClient& client_;
};
