/*
 * Abstract contract for the sections of a business's floor plan, readable as a one-time list or as
 * a stream. Name, colour, lock and layout are changed through separate calls, so one kind of edit
 * need not carry the others.
 */
#pragma once
// Sections drawn on the floor-plan areas.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "core/utils/stream.h"
#include "domain/entities/seccion_area.h"

class SeccionesRepository {
public:
    virtual ~SeccionesRepository() = default;

    virtual QCoro::Task<QList<SeccionArea>> getSeccionesByNegocio(QString idNegocio) = 0;
    virtual Stream<QList<SeccionArea>> watchSecciones(QString idNegocio) = 0;
    // The business is passed beside the section; later edits identify the section by its own id.
    virtual QCoro::Task<> createSeccion(SeccionArea seccion, QString idNegocio) = 0;
    virtual QCoro::Task<> renameSeccion(QString idSeccion, QString nuevoNombre) = 0;
    virtual QCoro::Task<> changeColorSeccion(QString idSeccion, QString colorHex) = 0;
    virtual QCoro::Task<> updateBloqueoSeccion(QString idSeccion, bool bloqueado) = 0;
    // Position and size.
    virtual QCoro::Task<> updateLayoutSeccion(SeccionArea seccion) = 0;
    virtual QCoro::Task<> deleteSeccion(QString idSeccion) = 0;
};
