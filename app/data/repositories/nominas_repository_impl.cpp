/*
 * Forwards payroll reads, salary settings and settlements to the remote data source. Nothing is
 * cached, checked or caught here, so results come back unchanged and a failure raised by the
 * source reaches the caller.
 */
#include "data/repositories/nominas_repository_impl.h"

#include "data/datasources/nominas_remote_data_source.h"

// The id is taken by value and so lives in the coroutine's frame; passing it on is its last use,
// which is why it can be moved.
QCoro::Task<QList<Nomina>> NominasRepositoryImpl::getNominas(QString idNegocio) {
    co_return co_await remote_.getNominas(std::move(idNegocio));
}

QCoro::Task<QHash<QString, NominasRepository::Salario>> NominasRepositoryImpl::getSalarios(QString idNegocio) {
    co_return co_await remote_.getSalarios(std::move(idNegocio));
}

QCoro::Task<> NominasRepositoryImpl::actualizarConfiguracionSalarial(QString idEmpleado, std::optional<QString> idGrupo,
                                                                     QString idNegocio, QString periodoPago,
                                                                     double sueldoBase, double topeRetencion) {
    co_await remote_.actualizarConfiguracionSalarial(std::move(idEmpleado), std::move(idGrupo), std::move(idNegocio),
                                                     std::move(periodoPago), sueldoBase, topeRetencion);
}

// idOperacion is handed on exactly as the caller gave it; no identifier is created here.
QCoro::Task<NominasRepository::Liquidacion> NominasRepositoryImpl::liquidarNomina(QString idNegocio, Nomina nomina,
                                                                                  double descuentoPrestamo,
                                                                                  QString idOperacion) {
    co_return co_await remote_.liquidarNomina(std::move(idNegocio), std::move(nomina), descuentoPrestamo,
                                              std::move(idOperacion));
}
