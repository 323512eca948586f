#pragma once
// The agenda's rules, apart from its widgets: which reservations and scheduled
// orders are visible (the upcoming ones, or those of the selected day), which
// days are busy, the summary figures, the late flag, and its Spanish texts.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

#include "domain/entities/reservacion.h"
#include "domain/entities/venta.h"

namespace agenda_eventos {

struct Visibles {
    QList<Reservacion> reservaciones;
    QList<Venta> pedidos;
};

// Upcoming (no day: from today's midnight on) or of the selected day; cancelled
// ones never; reservations by time, orders by their appointment.
Visibles visibles(const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos,
                  const std::optional<QDate>& dia, const QDate& hoy);
bool diaOcupado(const QDate& dia, const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos);
// Leading empty cells of a month grid that starts on Sunday.
int celdasVacias(const QDate& primeroDelMes);

double anticipos(const QList<Venta>& pedidos);
double saldoPendiente(const QList<Venta>& pedidos);
// A pending reservation more than 15 minutes past its time.
bool retrasada(const Reservacion& r, const QDateTime& ahora);

QString mes(int mes, bool mayuscula);       // "marzo" / "Marzo"
QString tituloDia(const QDate& dia);        // "Reservas para el 5 de marzo de 2026"
QString resumenDia(const QDate& dia);       // "Resumen 5 de Marzo 2026"
QString hora12(const QDateTime& t);         // "01:00 PM"
QString entero(double monto);               // cut toward zero

QString etiquetaEstatus(EstatusReservacion e);
QRgb colorEstatus(EstatusReservacion e);
QString textoEstadoPedido(EstadoPedido e);
QRgb colorEstadoPedido(EstadoPedido e);

// Non-digits removed; of more than ten digits the last ten.
QString diezDigitos(const QString& telefono);
QUrl enlaceLlamada(const QString& telefono);
// <base>/52<ten digits>, with ?text=<message> when there is one.
QUrl enlaceChat(const QString& base, const QString& telefono, const QString& mensaje);
// <base>/send?phone=<every digit>&text=<message>; none without a digit.
std::optional<QString> enlaceConfirmacion(const QString& base, const Reservacion& r, const QString& negocio);

}  // namespace agenda_eventos
