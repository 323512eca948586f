#pragma once
// The business's own couriers.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/repartidor_local.h"

class RepartidoresLocalesRepository {
public:
    virtual ~RepartidoresLocalesRepository() = default;

    // Active couriers of the business, by name.
    virtual QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString idNegocio) = 0;
    // The written courier: a new row, or the business's row of that name (any
    // case, active or not) reactivated under the name as given.
    virtual QCoro::Task<RepartidorLocal> crearRepartidor(QString idNegocio, QString nombre) = 0;
    virtual QCoro::Task<> actualizarRepartidor(QString idRepartidor, QString nombre) = 0;
    // Marks the row inactive; rows are never deleted.
    virtual QCoro::Task<> eliminarRepartidor(QString idRepartidor) = 0;
};
