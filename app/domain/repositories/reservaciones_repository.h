/*
 * Abstract asynchronous contract for table reservations. Readers follow one business's list
 * through a stream, while writes are awaited tasks that return no value, so a caller learns of a
 * change by watching the stream.
 */
#pragma once
// Table reservations.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/utils/stream.h"
#include "domain/entities/reservacion.h"
#include "domain/enums/estatus_reservacion.h"

class ReservacionesRepository {
public:
    virtual ~ReservacionesRepository() = default;

    virtual Stream<QList<Reservacion>> watchReservaciones(QString idNegocio) = 0;
    virtual QCoro::Task<> crearReservacion(Reservacion reservacion) = 0;
    // The table is optional, so a status can be sent without naming one.
    virtual QCoro::Task<> actualizarEstatus(EstatusReservacion estatus, std::optional<QString> idMesa,
                                            QString idReservacion) = 0;
};
