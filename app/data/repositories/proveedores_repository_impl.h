#pragma once
// Suppliers on the back end, each mirrored as an expense category of the ledger
// (erp_categorias.id_proveedor). The category writes never fail a supplier write.

#include "domain/repositories/proveedores_repository.h"

namespace backendkit {
class BackendClient;
}

class ProveedoresRepositoryImpl : public ProveedoresRepository {
public:
    explicit ProveedoresRepositoryImpl(backendkit::BackendClient& client);

    Stream<QList<Proveedor>> streamProveedores(QString idNegocio) override;
    QCoro::Task<Proveedor> crearProveedor(NuevoProveedor proveedor) override;
    // Every column of the record; an optional text left none is cleared.
    QCoro::Task<Proveedor> actualizarProveedor(Proveedor proveedor) override;
    QCoro::Task<> eliminarProveedor(QString idProveedor) override;

private:
    QCoro::Task<> crearCategoriaEspejo(Proveedor proveedor);

    backendkit::BackendClient& client_;
};
