#pragma once
// The finance console's settings row of a business on the back end.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/erp_configuracion.h"

namespace backendkit {
class BackendClient;
}

class ErpConfiguracionRemoteDataSource {
public:
    explicit ErpConfiguracionRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // None when the business has no row yet.
    QCoro::Task<std::optional<ErpConfiguracion>> getConfiguracion(QString idNegocio);
    // Upserts the whole row by its business; the stored row comes back.
    QCoro::Task<ErpConfiguracion> guardarConfiguracion(ErpConfiguracion configuracion);

private:
    backendkit::BackendClient& client_;
};
