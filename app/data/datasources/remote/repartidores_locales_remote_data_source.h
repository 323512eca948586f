#pragma once
// The `repartidores_locales` rows of a business. Every back-end failure is raised.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/repartidor_local.h"

namespace backendkit {
class BackendClient;
}

class RepartidoresLocalesRemoteDataSource {
public:
    explicit RepartidoresLocalesRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString idNegocio);
    QCoro::Task<RepartidorLocal> crearRepartidor(QString idNegocio, QString nombre);
    QCoro::Task<> actualizarRepartidor(QString idRepartidor, QString nombre);
    QCoro::Task<> eliminarRepartidor(QString idRepartidor);

    // An `ilike` pattern that matches `texto` literally ("%", "_" and "\" escaped;
    // "*", a wildcard of the gateway, becomes "_" and is checked afterwards).
    static QString patronLiteral(const QString& texto);

private:
    backendkit::BackendClient& client_;
};
