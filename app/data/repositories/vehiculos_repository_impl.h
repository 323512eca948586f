#pragma once
// Customers' vehicles in `cliente_vehiculos`, over the shared back-end client.
// The list, oldest first, never fails (logged, empty); writes raise back-end failures.

#include "domain/repositories/vehiculos_repository.h"

namespace backendkit {
class BackendClient;
}

class VehiculosRepositoryImpl : public VehiculosRepository {
public:
    explicit VehiculosRepositoryImpl(backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<QList<ClienteVehiculo>> getVehiculosByCliente(QString idCliente) override;
    QCoro::Task<ClienteVehiculo> crearVehiculo(ClienteVehiculo vehiculo) override;
    // Updates the row of the vehicle's id and returns it as stored.
    QCoro::Task<ClienteVehiculo> actualizarVehiculo(ClienteVehiculo vehiculo) override;

private:
    backendkit::BackendClient& client_;
};
