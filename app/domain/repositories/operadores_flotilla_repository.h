#pragma once
// The fleet scope of the orders centre: the fleet a manager runs, the operator
// the signed-in user is, and a fleet's operators. Failures are raised.

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/operador_flotilla.h"

class OperadoresFlotillaRepository {
public:
    virtual ~OperadoresFlotillaRepository() = default;
    virtual QCoro::Task<std::optional<QString>> idFlotillaAdministrada(QString idUsuario) = 0;
    // The operator whose phone is the caller's, matched on the server; none without a phone.
    virtual QCoro::Task<std::optional<OperadorFlotilla>> operadorActual() = 0;
    // By name.
    virtual QCoro::Task<QList<OperadorFlotilla>> operadores(QString idFlotilla) = 0;
};
