#pragma once
// Tables of the floor plan.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <QtCore/QPointF>

#include <optional>

#include "core/utils/stream.h"
#include "domain/entities/mesa.h"
#include "domain/entities/seccion_area.h"
#include "domain/enums/mesa_estatus.h"

class MesasRepository {
public:
    virtual ~MesasRepository() = default;

    virtual QCoro::Task<QList<Mesa>> getMesasByNegocio(QString idNegocio) = 0;
    virtual Stream<QList<Mesa>> watchMesas(QString idNegocio) = 0;
    // The table's id is ignored; the back end assigns it.
    virtual QCoro::Task<> createMesa(Mesa mesa, QString idNegocio) = 0;
    virtual QCoro::Task<> renameMesa(QString idMesa, QString nuevoNombre) = 0;
    virtual QCoro::Task<> updateEstatus(QString idMesa, MesaEstatus estatus) = 0;
    // Position, size and shape.
    virtual QCoro::Task<> updateLayoutMesa(Mesa mesa) = 0;
    virtual QCoro::Task<> deactivateMesa(QString idMesa) = 0;
    // Moves every table and section of the area by (dx, dy) in one back-end
    // transaction; `movidas` and `seccionesMovidas` are the pieces at their new
    // places, kept in the local copy once the move is stored. With `desde` (where
    // the area's content started, as the caller saw it) nothing moves when the
    // area was moved meanwhile, and the answer is false.
    virtual QCoro::Task<bool> desplazarPlanoArea(QString idArea, double dx, double dy, QList<Mesa> movidas,
                                                 QList<SeccionArea> seccionesMovidas,
                                                 std::optional<QPointF> desde = std::nullopt) = 0;
};
