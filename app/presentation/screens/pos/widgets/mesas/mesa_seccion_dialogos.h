#pragma once
// The dialogs of a section ("sector" on screen): its options sheet, new,
// rename, colour and delete. Every change goes through MesasProvider; none
// reports a failure.

#include <QtCore/QPointF>

#include <QCoro/QCoroTask>

#include "domain/entities/seccion_area.h"

class MesasProvider;
class QWidget;

namespace mesa_seccion_dialogos {

QCoro::Task<> mostrarOpcionesSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas);
QCoro::Task<> mostrarDialogoCrearSeccion(QWidget* context, MesasProvider& mesas, QPointF posicion);
QCoro::Task<> mostrarDialogoRenombrarSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas);
QCoro::Task<> mostrarDialogoCambiarColorSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas);
QCoro::Task<> confirmarEliminarSeccion(QWidget* context, SeccionArea seccion, MesasProvider& mesas);

}  // namespace mesa_seccion_dialogos
