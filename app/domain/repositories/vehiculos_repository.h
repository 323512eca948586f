/*
 * Abstract contract for vehicles, listed by customer rather than by business. Creating and
 * updating return a vehicle entity, and the interface offers no deletion and no stream.
 */
#pragma once
// Customers' vehicles.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/cliente_vehiculo.h"

class VehiculosRepository {
public:
    virtual ~VehiculosRepository() = default;

    virtual QCoro::Task<QList<ClienteVehiculo>> getVehiculosByCliente(QString idCliente) = 0;
    virtual QCoro::Task<ClienteVehiculo> crearVehiculo(ClienteVehiculo vehiculo) = 0;
    virtual QCoro::Task<ClienteVehiculo> actualizarVehiculo(ClienteVehiculo vehiculo) = 0;
};
