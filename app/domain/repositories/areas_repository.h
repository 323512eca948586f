/*
 * Declares an abstract interface to a business's floor-plan areas: one-off reads and writes are
 * awaited tasks, while watchAreas returns a Stream instead of a single answer.
 */
#pragma once
// Floor-plan areas.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "core/utils/stream.h"
#include "domain/entities/area_mesa.h"

class AreasRepository {
public:
    virtual ~AreasRepository() = default;

    virtual QCoro::Task<QList<AreaMesa>> getAreasByNegocio(QString idNegocio) = 0;
    virtual Stream<QList<AreaMesa>> watchAreas(QString idNegocio) = 0;
    virtual QCoro::Task<AreaMesa> createArea(AreaMesa area, QString idNegocio) = 0;
    virtual QCoro::Task<> updateArea(AreaMesa area) = 0;
    virtual QCoro::Task<> deleteArea(QString idArea) = 0;
};
