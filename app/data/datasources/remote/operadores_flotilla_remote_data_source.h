#pragma once
// The `flotillas` and `operadores_flotilla` reads of the orders centre. Every
// back-end failure is raised.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/operador_flotilla.h"

namespace backendkit {
class BackendClient;
}

class OperadoresFlotillaRemoteDataSource {
public:
    explicit OperadoresFlotillaRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    QCoro::Task<std::optional<QString>> idFlotillaAdministrada(QString idUsuario);
    QCoro::Task<std::optional<OperadorFlotilla>> operadorActual();
    QCoro::Task<QList<OperadorFlotilla>> operadores(QString idFlotilla);

private:
    backendkit::BackendClient& client_;
};
