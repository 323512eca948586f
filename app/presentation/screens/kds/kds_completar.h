#pragma once
// The two completions both kitchen cards run: the kitchen's (lines or the
// whole ticket ready) and the packing station's hand-over (charge when unpaid,
// courier cash, cashier ticket, delivered or on its way). The cards differ
// only in their texts.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_contexto.h"

class KdsCompletar {
public:
    struct Textos {
        QString errorCocina;   // followed by the error
        QString errorEmpaque;  // followed by the error
        QString logImpresion;  // followed by the error
    };
    static Textos telefono();
    static Textos tablet();

    // `tarjeta`: the card that started it; dialogs and errors only while it is shown.
    static QCoro::Task<> cocina(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta, Textos textos);
    static QCoro::Task<> empaque(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta, Textos textos);

    static QString avisoOtroDispositivo(const QString& nombre) {
        return QStringLiteral("Este pedido ya se está entregando en otro dispositivo (%1).").arg(nombre);
    }

private:
    static QCoro::Task<> entregarARepartidor(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta);
    static QCoro::Task<> entregarEnMostrador(KdsContexto ctx, TicketKds ticket, QPointer<QWidget> tarjeta, Textos textos);
};
