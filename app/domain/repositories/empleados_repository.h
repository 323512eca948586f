#pragma once
// The employees of a business.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/empleado.h"

class EmpleadosRepository {
public:
    virtual ~EmpleadosRepository() = default;

    virtual QCoro::Task<QList<Empleado>> getEmpleados(QString idNegocio) = 0;
    virtual QCoro::Task<> guardarEmpleado(Empleado empleado, QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarEstadoAcceso(QString idEmpleado, bool estadoAcceso) = 0;
};
