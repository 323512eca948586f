/*
 * Applies a patch to a copy of the ticket switches, leaving the original untouched.
 */
#include "domain/entities/printer_settings.h"

PrinterSettings PrinterSettings::copyWith(const Patch& p) const {
    PrinterSettings s = *this;
    if (p.showProducts) s.showProducts = *p.showProducts;
    if (p.showQuantity) s.showQuantity = *p.showQuantity;
    if (p.showTotal) s.showTotal = *p.showTotal;
    if (p.showShipping) s.showShipping = *p.showShipping;
    if (p.showServer) s.showServer = *p.showServer;
    if (p.showLogo) s.showLogo = *p.showLogo;
    if (p.showMapsQr) s.showMapsQr = *p.showMapsQr;
    // Clearing is tested first because an empty logoLocalPath in the patch already means "keep";
    // without the flag a stored path could never be removed.
    if (p.clearLogo) s.logoLocalPath.reset();
    else if (p.logoLocalPath) s.logoLocalPath = p.logoLocalPath;
    return s;
}
