/*
 * Turns a table state into its stored name and back, with libre as the fallback both ways.
 */
#include "domain/enums/mesa_estatus.h"

QString MesaEstatus::name() const {
    switch (v_) {
    case ocupada: return QStringLiteral("ocupada");
    case porLimpiar: return QStringLiteral("porLimpiar");
    case libre: break;
    }
    return QStringLiteral("libre");
}

MesaEstatus MesaEstatus::fromDb(const QString& text) {
    // Lower-casing lets the stored "porLimpiar" match "porlimpiar"; spaces stay, so " ocupada"
    // gives libre.
    const QString t = text.toLower();
    if (t == QLatin1String("ocupada")) return ocupada;
    if (t == QLatin1String("porlimpiar") || t == QLatin1String("por_limpiar") || t == QLatin1String("limpiar"))
        return porLimpiar;
    return libre;
}
