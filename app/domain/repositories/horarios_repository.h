#pragma once
// Weekly opening hours and dated exceptions.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/excepcion_horario.h"
#include "domain/entities/horario_estandar.h"

class HorariosRepository {
public:
    virtual ~HorariosRepository() = default;

    // One opening and closing pair of a day ("HH:mm:ss").
    struct Turno {
        QString horaApertura{};
        QString horaCierre{};
    };

    virtual QCoro::Task<QList<HorarioEstandar>> getHorarios(QString idNegocio) = 0;
    // Ordered by first day.
    virtual QCoro::Task<QList<ExcepcionHorario>> getExcepciones(QString idNegocio) = 0;
    // A closed exception from the first to the last day.
    virtual QCoro::Task<ExcepcionHorario> crearExcepcion(QDate fechaInicio, QDate fechaFin, QString idNegocio) = 0;
    virtual QCoro::Task<> eliminarExcepcion(QString idExcepcion, QString idNegocio) = 0;
    // Replaces the weekday's rows (1 = Monday … 7 = Sunday).
    virtual QCoro::Task<> guardarHorariosDia(int diaSemana, QString idNegocio, QList<Turno> turnos) = 0;
};
