/*
 * Maps a table shape to its stored name and back, with cuadrada as the fallback both ways.
 */
#include "domain/enums/mesa_forma.h"

QString MesaForma::name() const {
    switch (v_) {
    case redonda: return QStringLiteral("redonda");
    case rectangular: return QStringLiteral("rectangular");
    case cuadrada: break;
    }
    return QStringLiteral("cuadrada");
}

MesaForma MesaForma::fromDb(const QString& text) {
    // Spaces are kept, so "Redonda" matches but "redonda " gives cuadrada.
    const QString t = text.toLower();
    if (t == QLatin1String("redonda")) return redonda;
    if (t == QLatin1String("rectangular")) return rectangular;
    return cuadrada;
}
