#pragma once
// The feature switches of a business.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "domain/entities/configuracion_modulos.h"

class ModulosRepository {
public:
    virtual ~ModulosRepository() = default;

    virtual QCoro::Task<ConfiguracionModulos> getConfiguracion(QString idNegocio) = 0;
    // Saves only the fields the patch sets, merged into the stored switches; answers
    // the switches as stored after the save.
    virtual QCoro::Task<ConfiguracionModulos> guardarCambios(QString idNegocio, ConfiguracionModulos::Patch cambios) = 0;
};
