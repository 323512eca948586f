/*
 * Reads, follows and writes the activity log of a business. A one-time read and a live stream give
 * the same entity lists through RegistroActividadModel, newest first, and the insert uses the same
 * model in the other direction.
 */
#include "data/datasources/remote/registro_actividad_remote_data_source.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "data/datasources/remote/row_stream_source.h"
#include "data/models/registro_actividad_model.h"
#include "domain/errors/state_exception.h"

using namespace Qt::StringLiterals;

// Sorting comes before the limit, so with a limit of 100 the 100 newest entries are kept.
QCoro::Task<QList<RegistroActividad>> RegistroActividadRemoteDataSource::getRegistros(QString idNegocio, int limite) {
    const QJsonArray rows = co_await client_.from(u"registro_actividad"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .order(u"creado_en"_s, false)
                                .limit(limite);
    QList<RegistroActividad> out;
    for (const QJsonValue& v : rows) out.append(RegistroActividadModel::fromMap(v.toObject()));
    co_return out;
}

Stream<QList<RegistroActividad>> RegistroActividadRemoteDataSource::streamRegistros(QString idNegocio) {
    // The lambda captures the client's address and a copy of the id, not `this`. The stream can
    // therefore outlive this data source, but not the client.
    backendkit::BackendClient* client = &client_;
    return streamDeFilas<QList<RegistroActividad>>(
        [client, idNegocio] {
            return client->from(u"registro_actividad"_s)
                .stream({u"id_registro"_s})
                .eq(u"id_negocio"_s, idNegocio)
                .order(u"creado_en"_s, false)
                .limit(100)
                .listen();
        },
        [](const QJsonArray& rows) {
            QList<RegistroActividad> out;
            for (const QJsonValue& r : rows) out.append(RegistroActividadModel::fromMap(r.toObject()));
            // Sorts the converted entries again, so each list is newest first whatever order its
            // rows have. Being stable, it leaves entries with equal times in the order received.
            std::stable_sort(out.begin(), out.end(), [](const RegistroActividad& a, const RegistroActividad& b) {
                return a.creadoEn > b.creadoEn;
            });
            return out;
        });
}

QCoro::Task<> RegistroActividadRemoteDataSource::registrarActividad(RegistroActividad registro) {
    co_await client_.from(u"registro_actividad"_s).insert(RegistroActividadModel::toMap(registro));
}
