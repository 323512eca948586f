#pragma once
// The reservations of a business in the back end's `reservaciones`: a live list
// from the realtime stream, sorted by date and time, and the two writes.

#include "domain/repositories/reservaciones_repository.h"

namespace backendkit {
class BackendClient;
}

class SupabaseReservacionesRepository : public ReservacionesRepository {
public:
    explicit SupabaseReservacionesRepository(backendkit::BackendClient& client);

    Stream<QList<Reservacion>> watchReservaciones(QString idNegocio) override;
    QCoro::Task<> crearReservacion(Reservacion reservacion) override;
    // Always writes `id_mesa`: none clears the row's table.
    QCoro::Task<> actualizarEstatus(EstatusReservacion estatus, std::optional<QString> idMesa,
                                    QString idReservacion) override;

    // The rows as reservations, earliest first; a row that cannot be read fails the whole list.
    static QList<Reservacion> ordenadas(const QJsonArray& rows);

private:
    backendkit::BackendClient& client_;
};
