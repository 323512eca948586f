/*
 * Abstract contract for a business's commission partners, offering a one-time list and no stream.
 * Creating and updating both return a partner entity, so callers can continue with the returned
 * one.
 */
#pragma once
// Commission partners.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/socio_negocio.h"

class SociosRepository {
public:
    virtual ~SociosRepository() = default;

    virtual QCoro::Task<QList<SocioNegocio>> getSocios(QString idNegocio) = 0;
    virtual QCoro::Task<SocioNegocio> crearSocio(SocioNegocio socio) = 0;
    virtual QCoro::Task<SocioNegocio> actualizarSocio(SocioNegocio socio) = 0;
    virtual QCoro::Task<> eliminarSocio(QString idSocio) = 0;
};
