#pragma once
// The account's open credit tickets, oldest first, each opening its order.

#include <QtWidgets/QFrame>

#include "domain/entities/credito_cliente.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"

class AppContainer;

class TicketsPendientesList : public QFrame {
    Q_OBJECT
public:
    TicketsPendientesList(AppContainer& c, CreditoCliente cuenta, CuentasComun::Refrescar onRefresh,
                          QWidget* parent = nullptr);

    // More than 30 whole days since it was made.
    static bool vencido(const DeudaItem& ticket);

private:
    QFrame* ticketCard(const DeudaItem& ticket);

    AppContainer& c_;
    CuentasComun::Refrescar onRefresh_;
};
