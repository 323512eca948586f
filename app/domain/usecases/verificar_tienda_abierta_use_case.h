#pragma once
// Whether the business is open now by its weekly hours and closed-day exceptions.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class HorariosRepository;
struct ExcepcionHorario;
struct HorarioEstandar;

class VerificarTiendaAbiertaUseCase {
public:
    explicit VerificarTiendaAbiertaUseCase(HorariosRepository& repository) : repository_(repository) {}

    // Repository failures and unreadable times are raised to the caller.
    QCoro::Task<bool> call(QString idNegocio);

    // The decision itself, at the local time `ahora`.
    static bool estaAbierta(const QList<HorarioEstandar>& horarios, const QList<ExcepcionHorario>& excepciones,
                            const QDateTime& ahora);

private:
    HorariosRepository& repository_;
};
