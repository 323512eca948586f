#pragma once
// Seats a guest with a reservation: at its own table when that table exists,
// else at a free table chosen from a list. The ticket being built is emptied,
// made eat-in, bound to the table and to the reservation's customer, the
// reservation marked seated there, and the navigation goes back to the start.

#include <QCoro/QCoroTask>

#include "domain/entities/mesa.h"
#include "domain/entities/reservacion.h"

class AppContainer;
class QWidget;

namespace sentar_comensal {

QCoro::Task<> mostrarSentarComensalModal(QWidget* context, AppContainer& c, Reservacion reservacion);
QCoro::Task<> sentarComensalEnMesa(QWidget* context, AppContainer& c, Reservacion reservacion, Mesa mesa);
// Tables to seat at: active and stored free (open orders are not looked at).
QList<Mesa> mesasLibres(const QList<Mesa>& mesas);

}  // namespace sentar_comensal
