#pragma once
// erp_pagos_habituales on the back end; a settlement is one call of
// fn_erp_liquidar_pago_habitual (movement, balance and next due date together).

#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include "domain/repositories/pagos_habituales_repository.h"

namespace backendkit {
class BackendClient;
}

class PagosHabitualesRemoteDataSource {
public:
    explicit PagosHabitualesRemoteDataSource(backendkit::BackendClient& client);

    QCoro::Task<QList<PagoHabitual>> getPagosHabituales(QString idNegocio);
    QCoro::Task<PagoHabitual> guardarPagoHabitual(PagoHabitual pago);
    QCoro::Task<> eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio);
    QCoro::Task<> cambiarEstadoActivo(QString idPagoHabitual, bool activo, QString idNegocio);
    QCoro::Task<> registrarPagoRealizado(PagosHabitualesRepository::PagoRealizado pago);

private:
    backendkit::BackendClient& client_;
};
