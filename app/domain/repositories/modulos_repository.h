#pragma once
// The feature switches of a business.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/configuracion_modulos.h"

class ModulosRepository {
public:
    virtual ~ModulosRepository() = default;

    virtual QCoro::Task<ConfiguracionModulos> getConfiguracion(QString idNegocio) = 0;
    virtual QCoro::Task<> guardarConfiguracion(QString idNegocio, ConfiguracionModulos configuracion) = 0;
};
