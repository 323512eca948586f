#pragma once
// Who the customer is, the credit limit and how much of it is used, and the
// account statement sent by WhatsApp.

#include <QtCore/QUrl>
#include <QtGui/QRgb>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/credito_cliente.h"

class AppContainer;

class ClienteInfoHeaderCard : public QFrame {
    Q_OBJECT
public:
    ClienteInfoHeaderCard(AppContainer& c, CreditoCliente cuenta, QWidget* parent = nullptr);

    // First letters of the first two words, upper-cased; "C" for an empty name.
    static QString iniciales(const QString& nombre);
    // Red above 0.85 used, amber above 0.65, blue otherwise.
    static QRgb colorUso(double porcentaje);
    // The chat service's send-message link with the statement; empty without digits.
    static QUrl enlaceEstadoCuenta(const CreditoCliente& cuenta);

    QCoro::Task<> enviarWhatsAppEstadoCuenta();

private:
    AppContainer& c_;
    CreditoCliente cuenta_;
};
