/*
 * Derives debt, age and credit use from the account's stored data. Nothing is cached: pending
 * vouchers are summed on each call, and both limit figures build on the consolidated debt.
 */
#include "domain/entities/credito_cliente.h"

#include <algorithm>

#include "core/utils/clock.h"
#include "core/utils/money.h"

double CreditoCliente::totalValesAdeudado() const {
    double total = 0;
    for (const ValeCliente& vale : vales) {
        if (vale.esPendiente()) total += vale.saldoPendiente();
    }
    return total;
}

int CreditoCliente::diasAntiguedad() const {
    const qint64 ms = Clock::nowMs() - fechaReferencia.toMSecsSinceEpoch();
    return int(ms / (24LL * 3600 * 1000));  // whole days, toward zero
}

SemaforoCredito CreditoCliente::semaforo() const {
    const int dias = diasAntiguedad();
    // Day 7 is still reciente, days 8 to 30 are moderada and day 31 is vencida; a future reference
    // date also gives reciente.
    if (dias <= 7) return SemaforoCredito::reciente;
    if (dias > 30) return SemaforoCredito::vencida;
    return SemaforoCredito::moderada;
}

double CreditoCliente::porcentajeUtilizado() const {
    const double limite = limiteCredito.value_or(0);
    // A missing limit counts as 0, and returning here avoids dividing by it.
    if (Money::isZero(limite)) return 0;
    // A debt of 1500 against a limit of 1000 gives 1, not 1.5.
    return std::clamp(totalDeudaConsolidada() / limite, 0.0, 1.0);
}

double CreditoCliente::disponibleCredito() const {
    if (!limiteCredito || Money::isZero(*limiteCredito)) return 0;
    const double disponible = *limiteCredito - totalDeudaConsolidada();
    return disponible > 0 ? disponible : 0;
}
