/*
 * Maps a delivery fee tier to its texts and back, with estandar for unrecognised text.
 */
#include "domain/enums/tipo_tarifa_envio.h"

QString TipoTarifaEnvio::name() const {
    switch (v_) {
    case estandar: return QStringLiteral("estandar");
    case gratis: return QStringLiteral("gratis");
    case especial: return QStringLiteral("especial");
    }
    return {};
}

QString TipoTarifaEnvio::toString() const { return QStringLiteral("TipoTarifaEnvio.") + name(); }

QString TipoTarifaEnvio::toDb() const {
    switch (v_) {
    case estandar: return QStringLiteral("estandar");
    case gratis: return QStringLiteral("gratis");
    case especial: return QStringLiteral("especial");
    }
    // A number outside the enum gives a null QString, which fromString would read as estandar.
    return {};
}

// The comparison is exact: "Gratis" matches nothing and yields estandar.
TipoTarifaEnvio TipoTarifaEnvio::fromString(const QString& text) {
    if (text == QStringLiteral("estandar")) return estandar;
    if (text == QStringLiteral("gratis")) return gratis;
    if (text == QStringLiteral("especial")) return especial;
    return estandar;
}
