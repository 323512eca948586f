/*
 * Loads and saves one business's finance settings through awaited calls; saving answers an
 * ErpConfiguracion, just as loading does.
 */
#pragma once
// Settings of the finance console.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

struct ErpConfiguracion;

class ErpConfiguracionRepository {
public:
    virtual ~ErpConfiguracionRepository() = default;

    virtual QCoro::Task<ErpConfiguracion> getConfiguracion(QString idNegocio) = 0;
    virtual QCoro::Task<ErpConfiguracion> guardarConfiguracion(ErpConfiguracion configuracion) = 0;
};
