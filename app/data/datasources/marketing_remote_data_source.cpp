/*
 * Reads and writes coupons in the back end's cupones table, converting rows through CuponModel.
 * Reads are confined to one business, while edits and deletions pick their row by coupon id alone.
 */
#include "data/datasources/marketing_remote_data_source.h"

#include <QtCore/QJsonArray>

#include "backendkit/backend_client.h"
#include "data/models/cupon_model.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<Cupon>> MarketingRemoteDataSource::getCupones(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(u"cupones"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .order(u"creado_en"_s, false);
    QList<Cupon> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(CuponModel::fromJson(v.toObject()));
    co_return out;
}

QCoro::Task<std::optional<Cupon>> MarketingRemoteDataSource::getCuponPorCodigo(QString codigo, QString idNegocio) {
    // At most one row is requested, and no match becomes nullopt instead of an error.
    const std::optional<QJsonObject> row = co_await client_.from(u"cupones"_s)
                                               .select(u"*"_s)
                                               .eq(u"id_negocio"_s, idNegocio)
                                               .eq(u"codigo"_s, codigo)
                                               .limit(1)
                                               .maybeSingle();
    if (!row) co_return std::nullopt;
    co_return CuponModel::fromJson(*row);
}

QCoro::Task<> MarketingRemoteDataSource::crearCupon(Cupon cupon) {
    co_await client_.from(u"cupones"_s).insert(CuponModel::toJson(CuponModel::fromCupon(cupon)));
}

QCoro::Task<> MarketingRemoteDataSource::editarCupon(Cupon cupon) {
    QJsonObject row = CuponModel::toJson(CuponModel::fromCupon(cupon));
    // The used count is left out of the update, so saving a coupon read earlier does not overwrite
    // a count that has moved on: read at 3 and now 5, it stays 5.
    row.remove(u"stock_usado"_s);
    co_await client_.from(u"cupones"_s).update(row).eq(u"id_cupon"_s, cupon.idCupon);
}

QCoro::Task<> MarketingRemoteDataSource::eliminarCupon(QString idCupon) {
    // The id filter is what confines the deletion to one coupon.
    co_await client_.from(u"cupones"_s).delete_().eq(u"id_cupon"_s, idCupon);
}
