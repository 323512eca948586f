/*
 * Names a printer's connection and finds it again through name(), so both directions share one
 * spelling.
 */
#include "domain/enums/printer_type.h"

QString PrinterType::name() const {
    switch (v_) {
    case bluetooth: return QStringLiteral("bluetooth");
    case usb: return QStringLiteral("usb");
    case network: break;
    }
    return QStringLiteral("network");
}

PrinterType PrinterType::fromDb(const QString& text) {
    const QString t = text.toLower().trimmed();
    for (Value v : {bluetooth, network, usb})
        if (PrinterType(v).name() == t) return v;
    // The fallback is network, not the value with ordinal 0, which is bluetooth.
    return network;
}
