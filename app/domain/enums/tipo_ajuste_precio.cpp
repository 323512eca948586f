/*
 * Converts the direction of a price change to text and back.
 */
#include "domain/enums/tipo_ajuste_precio.h"

QString TipoAjustePrecio::name() const {
    switch (v_) {
    case aumento: return QStringLiteral("aumento");
    case descuento: return QStringLiteral("descuento");
    }
    return {};
}

QString TipoAjustePrecio::toString() const { return QStringLiteral("TipoAjustePrecio.") + name(); }

QString TipoAjustePrecio::toDb() const {
    switch (v_) {
    case aumento: return QStringLiteral("aumento");
    case descuento: return QStringLiteral("descuento");
    }
    return {};
}

// Case and spaces count: "Descuento" or "descuento " matches nothing and gives aumento, so callers
// cannot tell unknown text from a real increase.
TipoAjustePrecio TipoAjustePrecio::fromDb(const QString& text) {
    if (text == QStringLiteral("aumento")) return aumento;
    if (text == QStringLiteral("descuento")) return descuento;
    return aumento;
}
