/*
 * Names a printer's role and finds it again by comparing cleaned text with name().
 */
#include "domain/enums/printer_role.h"

QString PrinterRole::name() const {
    switch (v_) {
    case cocina: return QStringLiteral("cocina");
    case mixta: return QStringLiteral("mixta");
    case cajero: break;
    }
    return QStringLiteral("cajero");
}

PrinterRole PrinterRole::fromDb(const QString& text) {
    const QString t = text.toLower().trimmed();
    // A new role must join this list too, or its stored name reads back as cajero.
    for (Value v : {cajero, cocina, mixta})
        if (PrinterRole(v).name() == t) return v;
    return cajero;
}
