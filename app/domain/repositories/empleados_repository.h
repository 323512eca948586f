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
    // Creates or updates the person and the business's row; answers the id saved
    // under (an existing person found by phone keeps theirs).
    virtual QCoro::Task<QString> guardarEmpleado(Empleado empleado, QString idNegocio) = 0;
    virtual QCoro::Task<> actualizarEstadoAcceso(QString idEmpleado, bool estadoAcceso, QString idNegocio) = 0;
    // Every employee of the business but administrators, in one write.
    virtual QCoro::Task<> actualizarEstadoAccesoTodos(QString idNegocio, bool estadoAcceso) = 0;
};
