#pragma once
// The options of a table in edit mode: rename, shape, force free (only for a
// table stored as occupied) and deactivate. None reports a failure.

#include <QCoro/QCoroTask>

#include "domain/entities/mesa.h"

class MesasProvider;
class QWidget;

namespace mesa_opciones {

QCoro::Task<> mostrarOpcionesMesa(QWidget* context, Mesa mesa, MesasProvider& mesas);

}  // namespace mesa_opciones
