/*
 * Converts the way a price change is computed between its enum value and its texts.
 */
#include "domain/enums/unidad_calculo_precio.h"

QString UnidadCalculoPrecio::name() const {
    switch (v_) {
    case porcentaje: return QStringLiteral("porcentaje");
    case montoFijo: return QStringLiteral("montoFijo");
    }
    return {};
}

QString UnidadCalculoPrecio::toString() const { return QStringLiteral("UnidadCalculoPrecio.") + name(); }

QString UnidadCalculoPrecio::toDb() const {
    switch (v_) {
    case porcentaje: return QStringLiteral("porcentaje");
    // Stored with an underscore, unlike name(); fromDb tests this same spelling, and "montoFijo"
    // would be read there as porcentaje.
    case montoFijo: return QStringLiteral("monto_fijo");
    }
    return {};
}

UnidadCalculoPrecio UnidadCalculoPrecio::fromDb(const QString& text) {
    if (text == QStringLiteral("porcentaje")) return porcentaje;
    if (text == QStringLiteral("monto_fijo")) return montoFijo;
    return porcentaje;
}
