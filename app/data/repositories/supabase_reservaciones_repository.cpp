/*
 * Turns the back end's reservation rows into a sorted live list and sends the two writes. There is
 * no local cache: a write does not update the list itself, which changes when the stream delivers
 * rows again, and failures of a write reach the caller.
 */
#include "data/repositories/supabase_reservaciones_repository.h"

#include <QtCore/QJsonObject>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/datasources/remote/row_stream_source.h"
#include "data/models/reservacion_model.h"
#include "data/models/row_reader.h"

using namespace Qt::StringLiterals;

SupabaseReservacionesRepository::SupabaseReservacionesRepository(backendkit::BackendClient& client)
    : client_(client) {}

QList<Reservacion> SupabaseReservacionesRepository::ordenadas(const QJsonArray& rows) {
    QList<Reservacion> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(ReservacionModel::fromJson(v.toObject()));
    // The stable sort keeps reservations with the same date and time in the order they were
    // received.
    std::stable_sort(out.begin(), out.end(),
                     [](const Reservacion& a, const Reservacion& b) { return a.fechaHora < b.fechaHora; });
    return out;
}

Stream<QList<Reservacion>> SupabaseReservacionesRepository::watchReservaciones(QString idNegocio) {
    // The opener captures the client and not `this`, so it needs the client to stay alive but not
    // this repository.
    backendkit::BackendClient* client = &client_;
    return streamDeFilas<QList<Reservacion>>(
        [client, idNegocio] {
            return client->from(u"reservaciones"_s).stream({u"id"_s}).eq(u"id_negocio"_s, idNegocio).listen();
        },
        &SupabaseReservacionesRepository::ordenadas);
}

QCoro::Task<> SupabaseReservacionesRepository::crearReservacion(Reservacion reservacion) {
    co_await client_.from(u"reservaciones"_s).insert(ReservacionModel::toJson(reservacion));
}

QCoro::Task<> SupabaseReservacionesRepository::actualizarEstatus(EstatusReservacion estatus,
                                                                 std::optional<QString> idMesa,
                                                                 QString idReservacion) {
    // An empty id is treated like none. Both send JSON null, since leaving the key out would keep
    // the old table on the row.
    const QJsonObject cambio{{u"estatus"_s, estatus.toDb()},
                             {u"updated_at"_s, RowReader::toIsoUtc(Clock::now())},
                             {u"id_mesa"_s, idMesa && !idMesa->isEmpty() ? QJsonValue(*idMesa) : QJsonValue()}};
    co_await client_.from(u"reservaciones"_s).update(cambio).eq(u"id"_s, idReservacion);
}
