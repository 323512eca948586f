#pragma once
// The console's settings from the back end; the defaults when the business has no row.

#include "data/datasources/erp_configuracion_remote_data_source.h"
#include "domain/repositories/erp_configuracion_repository.h"

class ErpConfiguracionRepositoryImpl : public ErpConfiguracionRepository {
public:
    explicit ErpConfiguracionRepositoryImpl(ErpConfiguracionRemoteDataSource& remoto) : remoto_(remoto) {}

    QCoro::Task<ErpConfiguracion> getConfiguracion(QString idNegocio) override;
    QCoro::Task<ErpConfiguracion> guardarConfiguracion(ErpConfiguracion configuracion) override;

private:
    ErpConfiguracionRemoteDataSource& remoto_;
};
