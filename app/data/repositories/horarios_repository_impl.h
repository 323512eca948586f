/*
 * Offers opening hours and their exceptions as a thin layer over a remote source, with no state
 * besides the reference to it.
 */
#pragma once
// Opening hours through the remote data source; no device copy.

#include "domain/repositories/horarios_repository.h"

// A declaration is enough while only a reference is stored; the .cpp includes the full type to
// call it.
class HorariosRemoteDataSource;

class HorariosRepositoryImpl : public HorariosRepository {
public:
    explicit HorariosRepositoryImpl(HorariosRemoteDataSource& remote) : remote_(remote) {}

    QCoro::Task<QList<HorarioEstandar>> getHorarios(QString idNegocio) override;
    QCoro::Task<QList<ExcepcionHorario>> getExcepciones(QString idNegocio) override;
    QCoro::Task<ExcepcionHorario> crearExcepcion(QDate fechaInicio, QDate fechaFin, QString idNegocio) override;
    QCoro::Task<> eliminarExcepcion(QString idExcepcion, QString idNegocio) override;
    QCoro::Task<> guardarHorariosDia(int diaSemana, QString idNegocio, QList<Turno> turnos) override;

private:
    HorariosRemoteDataSource& remote_;
};
