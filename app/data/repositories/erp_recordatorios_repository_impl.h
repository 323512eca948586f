/*
 * Puts the reminder interface in front of a remote data source. No list is kept between calls, so
 * there is nothing here to invalidate after a change.
 */
#pragma once
// Financial reminders straight from the back end.

#include "data/datasources/erp_recordatorios_remote_data_source.h"
#include "domain/repositories/erp_recordatorios_repository.h"

class ErpRecordatoriosRepositoryImpl : public ErpRecordatoriosRepository {
public:
    explicit ErpRecordatoriosRepositoryImpl(ErpRecordatoriosRemoteDataSource& remoto) : remoto_(remoto) {}

    QCoro::Task<QList<ErpRecordatorio>> getRecordatorios(QString idNegocio) override;
    QCoro::Task<ErpRecordatorio> guardarRecordatorio(ErpRecordatorio recordatorio) override;
    QCoro::Task<> marcarCompletado(QString idRecordatorio, QString idNegocio) override;
    QCoro::Task<> posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha, QString idNegocio) override;
    QCoro::Task<> eliminarRecordatorio(QString idRecordatorio, QString idNegocio) override;

private:
    // Not owned; whoever builds the repository must keep the source alive for as long as it is
    // used.
    ErpRecordatoriosRemoteDataSource& remoto_;
};
