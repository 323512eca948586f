/*
 * Lists, inserts, updates and deletes partners directly in `socios_negocio`, with no local copy.
 * Both writes build their row with filaSinId and return the partner as the server sent it back.
 */
#include "data/repositories/socios_repository_impl.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/models/row_reader.h"
#include "data/models/socio_negocio_model.h"
#include "domain/errors/state_exception.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTabla = u"socios_negocio"_s;

QJsonObject filaSinId(const SocioNegocio& socio) {
    QJsonObject row = SocioNegocioModel::toJson(socio);
    // The id stays out of the body: for a new partner it comes from the returned row, and for an
    // update it belongs in the filter.
    row.remove(u"id_socio"_s);
    return row;
}
}  // namespace

QCoro::Task<QList<SocioNegocio>> SociosRepositoryImpl::getSocios(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(kTabla).select(u"*"_s).eq(u"id_negocio"_s, idNegocio).order(u"nombre"_s, true);
    QList<SocioNegocio> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(SocioNegocioModel::fromJson(v.toObject()));
    co_return out;
}

QCoro::Task<SocioNegocio> SociosRepositoryImpl::crearSocio(SocioNegocio socio) {
    const backendkit::FilterBuilder request = client_.from(kTabla).insert(filaSinId(socio)).select();
    const QJsonObject escrito = co_await request.single();
    co_return SocioNegocioModel::fromJson(escrito);
}

QCoro::Task<SocioNegocio> SociosRepositoryImpl::actualizarSocio(SocioNegocio socio) {
    QJsonObject row = filaSinId(socio);
    // Replaces any time the entity carried with the moment of this write, in UTC.
    row.insert(u"actualizado_en"_s, RowReader::toIsoUtc(Clock::now()));
    const backendkit::FilterBuilder request =
        client_.from(kTabla).update(row).eq(u"id_socio"_s, socio.idSocio).select();
    const QJsonArray escritos = co_await request;
    // An id that matches nothing gives an empty array and not an error, so counting the returned
    // rows is how a vanished partner is noticed.
    if (escritos.size() != 1) throw StateException(u"El socio ya no existe o no se pudo actualizar."_s);
    co_return SocioNegocioModel::fromJson(escritos.first().toObject());
}

QCoro::Task<> SociosRepositoryImpl::eliminarSocio(QString idSocio) {
    // No rows are asked for, so unlike actualizarSocio this does not tell a partner just deleted
    // from one already gone.
    const backendkit::FilterBuilder request = client_.from(kTabla).delete_().eq(u"id_socio"_s, idSocio);
    co_await request;
}
