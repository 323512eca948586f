/*
 * Lets callers work against the payroll interface while a data source supplied from outside does
 * the work; the repository itself keeps no state beyond that reference.
 */
#pragma once
// Passes every call to the remote data source.

#include "domain/repositories/nominas_repository.h"

class NominasRemoteDataSource;

class NominasRepositoryImpl : public NominasRepository {
public:
    // The source is borrowed, not owned, and must outlive this object, which cannot be pointed at
    // another one later.
    explicit NominasRepositoryImpl(NominasRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<Nomina>> getNominas(QString idNegocio) override;
    QCoro::Task<QHash<QString, Salario>> getSalarios(QString idNegocio) override;
    QCoro::Task<> actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo, QString idNegocio,
                                                  QString periodoPago, double sueldoBase,
                                                  double topeRetencion) override;
    QCoro::Task<Liquidacion> liquidarNomina(QString idNegocio, Nomina nomina, double descuentoPrestamo,
                                            QString idOperacion) override;

private:
    NominasRemoteDataSource& remote_;
};
