#pragma once
// The consolidated debt of the account, split into tickets and vouchers, with the
// payment and (administrators) new-voucher buttons.

#include <QtWidgets/QFrame>

#include "domain/entities/credito_cliente.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"

class AppContainer;

class DeudaConsolidadaCard : public QFrame {
    Q_OBJECT
public:
    DeudaConsolidadaCard(AppContainer& c, CreditoCliente cuenta, CuentasComun::Refrescar onRefresh,
                         QWidget* parent = nullptr);

private:
    AppContainer& c_;
    CreditoCliente cuenta_;
    CuentasComun::Refrescar onRefresh_;
};
