/*
 * Reads and upserts the `erp_configuracion` row of a business, converting it to and from the
 * entity through ErpConfiguracionModel. Both methods log a failure and rethrow it, so the caller
 * still has to handle it.
 */
#include "data/datasources/erp_configuracion_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/models/erp_configuracion_model.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<ErpConfiguracion>> ErpConfiguracionRemoteDataSource::getConfiguracion(QString idNegocio) {
    try {
        const std::optional<QJsonObject> fila =
            co_await client_.from(u"erp_configuracion"_s).select(u"*"_s).eq(u"id_negocio"_s, idNegocio).maybeSingle();
        // A business without a row ends here as an empty optional, so an exception means that the
        // read or the conversion failed.
        if (!fila) co_return std::nullopt;
        co_return ErpConfiguracionModel::fromMap(*fila);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ErpConfiguracionRemoteDataSource] Error al obtener configuración: "_s + errorText(e);
        throw;
    }
}

QCoro::Task<ErpConfiguracion> ErpConfiguracionRemoteDataSource::guardarConfiguracion(ErpConfiguracion configuracion) {
    try {
        const QJsonObject fila = ErpConfiguracionModel::toMap(ErpConfiguracionModel::fromEntity(configuracion));
        const QJsonObject r = co_await client_.from(u"erp_configuracion"_s).upsert(fila).select(u"*"_s).single();
        // Built from the row the back end returns, not from the argument, so values changed on
        // storing reach the caller.
        co_return ErpConfiguracionModel::fromMap(r);
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ErpConfiguracionRemoteDataSource] Error al guardar configuración: "_s + errorText(e);
        throw;
    }
}
