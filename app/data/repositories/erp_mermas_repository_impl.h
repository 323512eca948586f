/*
 * Connects the waste-record interface to a remote data source, keeping no rows or other state of
 * its own, so repeated reads go to the source again.
 */
#pragma once
// Waste records straight from the back end.

#include "data/datasources/erp_mermas_remote_data_source.h"
#include "domain/repositories/erp_mermas_repository.h"

class ErpMermasRepositoryImpl : public ErpMermasRepository {
public:
    explicit ErpMermasRepositoryImpl(ErpMermasRemoteDataSource& remoto) : remoto_(remoto) {}

    QCoro::Task<QList<ErpMerma>> getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                           std::optional<ErpMotivoMerma> motivo) override;
    QCoro::Task<ErpMerma> registrarMerma(ErpMerma merma, bool descontarStock) override;
    QCoro::Task<> eliminarMerma(QString idMerma, bool devolverStock) override;

private:
    // Held by reference and not owned: the source must outlive this repository.
    ErpMermasRemoteDataSource& remoto_;
};
