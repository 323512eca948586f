/*
 * Compares local calendar dates, so the device's time zone decides which day a moment belongs to.
 */
#include "domain/entities/excepcion_horario.h"

bool ExcepcionHorario::aplicaAFecha(const QDateTime& fecha) const {
    const QDate dia = fecha.toLocalTime().date();
    const QDate inicio = fechaInicio.toLocalTime().date();
    const QDate fin = fechaFin.toLocalTime().date();
    return !(dia < inicio) && !(dia > fin);
}
