/*
 * Reads and writes customers' vehicles directly in the back end, with an 8-second limit on each
 * request and no local copy. Reading hides failures behind an empty list, while creating and
 * updating let them reach the caller and return the row as stored.
 */
#include "data/repositories/vehiculos_repository_impl.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include <QtCore/QDebug>

#include "backendkit/backend_client.h"
#include "data/models/cliente_vehiculo_dto.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// An empty result can mean no vehicles or a failed request; only the log tells them apart.
QCoro::Task<QList<ClienteVehiculo>> VehiculosRepositoryImpl::getVehiculosByCliente(QString idCliente) {
    QList<ClienteVehiculo> out;
    try {
        const QJsonArray rows = co_await client_.from(u"cliente_vehiculos"_s)
                                    .select(u"*"_s)
                                    .eq(u"id_cliente"_s, idCliente)
                                    .order(u"creado_en"_s, true)
                                    .timeout(8s);
        for (const QJsonValue& row : rows) out << ClienteVehiculoDto::fromJson(row.toObject());
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[SupabaseVehiculosRepository] Error al obtener vehículos: "_s + errorText(e);
        // Drops rows already converted: if the third of five throws, the caller gets an empty list
        // and not the first two.
        out.clear();
    }
    co_return out;
}

QCoro::Task<ClienteVehiculo> VehiculosRepositoryImpl::crearVehiculo(ClienteVehiculo vehiculo) {
    const QJsonObject values = ClienteVehiculoDto::toInsertJson(vehiculo);
    // Built before the wait: the insert's default options are a temporary.
    const backendkit::FilterBuilder request = client_.from(u"cliente_vehiculos"_s).insert(values).select(u"*"_s).timeout(8s);
    // The vehicle returned is read from this row, so it carries the id given by the back end.
    const QJsonObject row = co_await request.single();
    co_return ClienteVehiculoDto::fromJson(row);
}

QCoro::Task<ClienteVehiculo> VehiculosRepositoryImpl::actualizarVehiculo(ClienteVehiculo vehiculo) {
    // Stops before any request is made; the exception surfaces when the task is awaited.
    if (vehiculo.id.isEmpty()) throw std::invalid_argument("vehículo sin id");
    const QJsonObject values = ClienteVehiculoDto::toUpdateJson(vehiculo);
    const QJsonObject row = co_await client_.from(u"cliente_vehiculos"_s)
                                .update(values)
                                .eq(u"id"_s, vehiculo.id)
                                .select(u"*"_s)
                                .timeout(8s)
                                .single();
    co_return ClienteVehiculoDto::fromJson(row);
}
