#pragma once
// Cancelling an order from the card or the detail, one path: the role check,
// the reason (administrators) or a PIN authorisation (cashiers), the stamped
// reason, the cancellation itself, then the activity entries and the cash
// refund of a paid order, or the kept deposit of a scheduled one.

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "domain/entities/venta.h"

class AppContainer;
class QWidget;

class PedidoCancelacion {
public:
    // "[Cancelado - Aprobado por: Ana (Admin) a las 09:05 PM] Sin stock".
    static QString sello(const QString& aprobador, const QString& etiqueta, const QDateTime& ahora,
                         const QString& motivo);
    static bool esAgendado(const Venta& v);
    // True once the order was cancelled; messages are shown here.
    static QCoro::Task<bool> cancelar(AppContainer& c, QWidget* context, Venta venta, QString prefijoLog);
};
