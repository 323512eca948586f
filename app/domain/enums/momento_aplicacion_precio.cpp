/*
 * Converts the moment a price rule applies between its enum value and its texts.
 */
#include "domain/enums/momento_aplicacion_precio.h"

QString MomentoAplicacionPrecio::name() const {
    switch (v_) {
    case alOrdenar: return QStringLiteral("alOrdenar");
    case alCobrar: return QStringLiteral("alCobrar");
    }
    return {};
}

QString MomentoAplicacionPrecio::toString() const { return QStringLiteral("MomentoAplicacionPrecio.") + name(); }

// These texts differ from name() and must stay equal to those tested in fromDb: a declared name
// such as "alCobrar" is not recognised there and gives alOrdenar.
QString MomentoAplicacionPrecio::toDb() const {
    switch (v_) {
    case alOrdenar: return QStringLiteral("al_ordenar");
    case alCobrar: return QStringLiteral("al_cobrar");
    }
    return {};
}

MomentoAplicacionPrecio MomentoAplicacionPrecio::fromDb(const QString& text) {
    if (text == QStringLiteral("al_ordenar")) return alOrdenar;
    if (text == QStringLiteral("al_cobrar")) return alCobrar;
    return alOrdenar;
}
