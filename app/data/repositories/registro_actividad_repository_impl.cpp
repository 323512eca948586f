#include "data/repositories/registro_actividad_repository_impl.h"

#include "data/datasources/remote/registro_actividad_remote_data_source.h"

QCoro::Task<QList<RegistroActividad>> RegistroActividadRepositoryImpl::getRegistros(QString idNegocio) {
    co_return co_await remote_.getRegistros(std::move(idNegocio), 100);
}

Stream<QList<RegistroActividad>> RegistroActividadRepositoryImpl::streamRegistros(QString idNegocio) {
    return remote_.streamRegistros(std::move(idNegocio));
}

QCoro::Task<> RegistroActividadRepositoryImpl::registrarActividad(RegistroActividad registro) {
    co_await remote_.registrarActividad(std::move(registro));
}
