#pragma once
// The activity log.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "core/utils/stream.h"
#include "domain/entities/registro_actividad.h"

class RegistroActividadRepository {
public:
    virtual ~RegistroActividadRepository() = default;

    virtual QCoro::Task<QList<RegistroActividad>> getRegistros(QString idNegocio) = 0;
    virtual Stream<QList<RegistroActividad>> streamRegistros(QString idNegocio) = 0;
    // An entry the back end cannot be reached for is kept on the device and sent by
    // enviarPendientes; its id makes a second arrival change nothing.
    virtual QCoro::Task<> registrarActividad(RegistroActividad registro) = 0;
    virtual QCoro::Task<> enviarPendientes() { co_return; }
};
