/*
 * Passes opening-hour and exception calls to the remote source, moving the by-value arguments on
 * since they are not needed afterwards. Failures are not caught, so they surface where the caller
 * awaits.
 */
#include "data/repositories/horarios_repository_impl.h"

#include "data/datasources/remote/horarios_remote_data_source.h"

QCoro::Task<QList<HorarioEstandar>> HorariosRepositoryImpl::getHorarios(QString idNegocio) {
    co_return co_await remote_.getHorarios(std::move(idNegocio));
}

QCoro::Task<QList<ExcepcionHorario>> HorariosRepositoryImpl::getExcepciones(QString idNegocio) {
    co_return co_await remote_.getExcepciones(std::move(idNegocio));
}

QCoro::Task<ExcepcionHorario> HorariosRepositoryImpl::crearExcepcion(QDate fechaInicio, QDate fechaFin,
                                                                      QString idNegocio) {
    co_return co_await remote_.crearExcepcion(fechaInicio, fechaFin, std::move(idNegocio));
}

QCoro::Task<> HorariosRepositoryImpl::eliminarExcepcion(QString idExcepcion, QString idNegocio) {
    co_await remote_.eliminarExcepcion(std::move(idExcepcion), std::move(idNegocio));
}

// Sends the day's shifts as one list in one call. The range of diaSemana and overlaps between
// turnos are not checked at this level.
QCoro::Task<> HorariosRepositoryImpl::guardarHorariosDia(int diaSemana, QString idNegocio, QList<Turno> turnos) {
    co_await remote_.guardarHorariosDia(diaSemana, std::move(idNegocio), std::move(turnos));
}
