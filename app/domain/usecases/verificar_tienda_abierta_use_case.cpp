/*
 * Decides whether a business is open by testing one instant against its exceptions and its weekly
 * hours. The member call does the reading and leaves the decision to estaAbierta, which works on
 * the lists alone. A closed exception outweighs the weekly hours.
 */
#include "domain/usecases/verificar_tienda_abierta_use_case.h"

#include "core/utils/clock.h"
#include "domain/repositories/horarios_repository.h"

QCoro::Task<bool> VerificarTiendaAbiertaUseCase::call(QString idNegocio) {
    // Taken once before the awaits, so both checks use the same instant however long the reads
    // take.
    const QDateTime ahora = Clock::now();
    QList<ExcepcionHorario> excepciones = co_await repository_.getExcepciones(idNegocio);
    for (const ExcepcionHorario& e : excepciones)
        if (e.estaCerrado && e.aplicaAFecha(ahora)) co_return false;
    QList<HorarioEstandar> horarios = co_await repository_.getHorarios(idNegocio);
    co_return estaAbierta(horarios, excepciones, ahora);
}

bool VerificarTiendaAbiertaUseCase::estaAbierta(const QList<HorarioEstandar>& horarios,
                                                const QList<ExcepcionHorario>& excepciones, const QDateTime& ahora) {
    for (const ExcepcionHorario& e : excepciones)
        if (e.estaCerrado && e.aplicaAFecha(ahora)) return false;
    const int hoy = ahora.date().dayOfWeek();  // 1 = Monday … 7 = Sunday
    const int segundos = HorarioEstandar::parseTimeToSeconds(ahora.time().toString(QStringLiteral("HH:mm:ss")));
    // One matching range is enough, so a day may have several; a day with none is closed. Both
    // ends count: with 32400 and 64800, second 64800 is open and 64801 is not.
    for (const HorarioEstandar& h : horarios) {
        if (h.diaSemana != hoy) continue;
        const int apertura = HorarioEstandar::parseTimeToSeconds(h.horaApertura);
        const int cierre = HorarioEstandar::parseTimeToSeconds(h.horaCierre);
        if (apertura <= segundos && segundos <= cierre) return true;
    }
    return false;
}
