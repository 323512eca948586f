#pragma once
// The business's own couriers.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/repartidor_local.h"

class RepartidoresLocalesRepository {
public:
    virtual ~RepartidoresLocalesRepository() = default;

    virtual QCoro::Task<QList<RepartidorLocal>> getRepartidores(QString idNegocio) = 0;
    virtual QCoro::Task<> crearRepartidor(QString idNegocio, QString nombre) = 0;
    virtual QCoro::Task<> actualizarRepartidor(QString idRepartidor, QString nombre) = 0;
    virtual QCoro::Task<> eliminarRepartidor(QString idRepartidor) = 0;
};
