#pragma once
// Recurring payments of the finance console.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

struct PagoHabitual;

class PagosHabitualesRepository {
public:
    virtual ~PagosHabitualesRepository() = default;

    virtual QCoro::Task<QList<PagoHabitual>> getPagosHabituales(QString idNegocio) = 0;
    virtual QCoro::Task<> guardarPagoHabitual(PagoHabitual pago) = 0;
    virtual QCoro::Task<> cambiarEstadoActivo(QString idPagoHabitual, bool activo, QString idNegocio) = 0;
    virtual QCoro::Task<> eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) = 0;
};
