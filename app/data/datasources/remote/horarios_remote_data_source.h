#pragma once
// The `horarios` and `excepciones_horario` rows of a business.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/excepcion_horario.h"
#include "domain/entities/horario_estandar.h"
#include "domain/repositories/horarios_repository.h"

namespace backendkit {
class BackendClient;
}

class HorariosRemoteDataSource {
public:
    explicit HorariosRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // Back-end and row failures are raised.
    QCoro::Task<QList<HorarioEstandar>> getHorarios(QString idNegocio);
    QCoro::Task<QList<ExcepcionHorario>> getExcepciones(QString idNegocio);
    QCoro::Task<ExcepcionHorario> crearExcepcion(QDate fechaInicio, QDate fechaFin, QString idNegocio);
    QCoro::Task<> eliminarExcepcion(QString idExcepcion, QString idNegocio);
    // Deletes the weekday's rows, then inserts the shifts in one request.
    QCoro::Task<> guardarHorariosDia(int diaSemana, QString idNegocio, QList<HorariosRepository::Turno> turnos);

private:
    backendkit::BackendClient& client_;
};
