/*
 * Builds changed copies of a printer's settings and picks the paper width by connection type. A
 * patch reaches only the device, the two employee links and the role.
 */
#include "domain/entities/printer_config.h"

PrinterConfig PrinterConfig::copyWith(const Patch& patch) const {
    PrinterConfig c = *this;
    if (patch.deviceId) c.deviceId = patch.deviceId;
    if (patch.idEmpleadoCajero) c.idEmpleadoCajero = patch.idEmpleadoCajero;
    if (patch.idEmpleadoCocina) c.idEmpleadoCocina = patch.idEmpleadoCocina;
    // role is a plain value, so the optional is unwrapped; the fields above are optionals
    // themselves.
    if (patch.role) c.role = *patch.role;
    return c;
}

QString PrinterConfig::defaultPaperWidth(PrinterType type) {
    return type == PrinterType::bluetooth ? QStringLiteral("58mm") : QStringLiteral("80mm");
}
