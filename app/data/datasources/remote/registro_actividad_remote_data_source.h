#pragma once
// The `registro_actividad` rows of a business.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "core/utils/stream.h"
#include "domain/entities/registro_actividad.h"

namespace backendkit {
class BackendClient;
}

class RegistroActividadRemoteDataSource {
public:
    explicit RegistroActividadRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    // The latest `limite` entries, newest first; failures are raised.
    QCoro::Task<QList<RegistroActividad>> getRegistros(QString idNegocio, int limite = 100);
    // The latest 100 entries again on every change of the business's rows.
    Stream<QList<RegistroActividad>> streamRegistros(QString idNegocio);
    // Inserts RegistroActividadModel::toMap of the entry; failures are raised.
    QCoro::Task<> registrarActividad(RegistroActividad registro);

private:
    backendkit::BackendClient& client_;
};
