#pragma once
// The search of the inbox screens: orders by folio, names, table and phones
// (digits in a row whatever the blanks or dashes typed), requests by folio,
// requester, table and reason. A blank query gives the list back unchanged.

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/solicitud_cancelacion.h"
#include "domain/entities/venta.h"

class NotificationsProvider;

class PosNotificationsFilter {
public:
    static QList<Venta> filterVentas(const QList<Venta>& ventas, const QString& query,
                                     const NotificationsProvider& provider);
    static QList<SolicitudCancelacion> filterSolicitudes(const QList<SolicitudCancelacion>& solicitudes,
                                                         const QString& query);
};
