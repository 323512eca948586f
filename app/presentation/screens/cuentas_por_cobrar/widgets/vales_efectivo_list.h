/*
 * Declares a frame that is filled once, on construction, from its own copy of the account.
 */
#pragma once
// The account's pending cash vouchers, each with its payment button.

#include <QtWidgets/QFrame>

#include "domain/entities/credito_cliente.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"

class AppContainer;

class ValesEfectivoList : public QFrame {
    Q_OBJECT
public:
    ValesEfectivoList(AppContainer& c, CreditoCliente cuenta, CuentasComun::Refrescar onRefresh,
                      QWidget* parent = nullptr);

private:
    QFrame* valeCard(const ValeCliente& vale);

    AppContainer& c_;
    // Kept whole because the payment dialog is given the account together with the voucher.
    CreditoCliente cuenta_;
    CuentasComun::Refrescar onRefresh_;
};
