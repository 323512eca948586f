#pragma once
// A dated exception to the opening hours (`excepciones_horario`).

#include <QtCore/QDateTime>
#include <QtCore/QString>

struct ExcepcionHorario {
    QString idExcepcion;
    QDateTime fechaInicio;  // only the calendar date counts
    QDateTime fechaFin;
    bool estaCerrado = true;

    // The exception covers the calendar day of `fecha` (both ends included).
    bool aplicaAFecha(const QDateTime& fecha) const;

    bool operator==(const ExcepcionHorario&) const = default;
};
