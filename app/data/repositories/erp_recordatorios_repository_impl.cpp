/*
 * Hands reminder calls to the remote source and returns what it answers. A saved reminder comes
 * back as the source's version, which callers should use in place of the one they sent.
 * Completing, postponing and deleting return nothing, so a caller showing the list has to update
 * or reload it itself.
 */
#include "data/repositories/erp_recordatorios_repository_impl.h"

QCoro::Task<QList<ErpRecordatorio>> ErpRecordatoriosRepositoryImpl::getRecordatorios(QString idNegocio) {
    co_return co_await remoto_.getRecordatorios(idNegocio);
}

QCoro::Task<ErpRecordatorio> ErpRecordatoriosRepositoryImpl::guardarRecordatorio(ErpRecordatorio recordatorio) {
    co_return co_await remoto_.guardarRecordatorio(recordatorio);
}

QCoro::Task<> ErpRecordatoriosRepositoryImpl::marcarCompletado(QString idRecordatorio, QString idNegocio) {
    co_await remoto_.marcarCompletado(idRecordatorio, idNegocio);
}

QCoro::Task<> ErpRecordatoriosRepositoryImpl::posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha,
                                                                   QString idNegocio) {
    co_await remoto_.posponerRecordatorio(idRecordatorio, nuevaFecha, idNegocio);
}

QCoro::Task<> ErpRecordatoriosRepositoryImpl::eliminarRecordatorio(QString idRecordatorio, QString idNegocio) {
    co_await remoto_.eliminarRecordatorio(idRecordatorio, idNegocio);
}
