#pragma once
// The activity log through its remote data source.

#include "domain/repositories/registro_actividad_repository.h"

class RegistroActividadRemoteDataSource;

class RegistroActividadRepositoryImpl : public RegistroActividadRepository {
public:
    explicit RegistroActividadRepositoryImpl(RegistroActividadRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<RegistroActividad>> getRegistros(QString idNegocio) override;
    Stream<QList<RegistroActividad>> streamRegistros(QString idNegocio) override;
    QCoro::Task<> registrarActividad(RegistroActividad registro) override;

private:
    RegistroActividadRemoteDataSource& remote_;
};
