#include "data/datasources/erp_remote_data_source.h"

#include <QtCore/QJsonArray>

#include "backendkit/backend_client.h"
#include "data/models/grupo_negocio_model.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<GrupoNegocio>> ErpRemoteDataSource::getGrupos(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(u"grupos_negocio"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"activo"_s, true)
                                .order(u"orden"_s);
    QList<GrupoNegocio> out;
    for (const QJsonValue& r : rows) out.append(GrupoNegocioModel::fromJson(r.toObject()));
    co_return out;
}
