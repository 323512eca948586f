/*
 * Picks the take-away delivery fee from the business record or the device settings and passes it
 * to the cart.
 */
#include "presentation/screens/cart/cart_rows_context.h"

#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"

double CartRowsContext::tarifaEnvioLlevar() const {
    if (negocio) {
        const std::optional<Negocio>& n = negocio->negocio();
        // A loaded record decides even at 0, without trying the settings.
        if (n) return n->tarifaEnvioLlevar;
    }
    return settings ? settings->tarifaEnvioLlevar() : 0;
}

void CartRowsContext::aplicarTarifaEnvioLlevar() const {
    const double fee = tarifaEnvioLlevar();
    if (fee > 0 && cart.cart) cart.cart->setDeliveryTakeawayFee(fee);
}
