/*
 * Maps the two session states to text and back, with one case or comparison per state.
 */
#include "domain/enums/corte_caja_estado.h"

QString CorteCajaEstado::name() const {
    switch (v_) {
    case abierta: return QStringLiteral("abierta");
    case cerrada: return QStringLiteral("cerrada");
    }
    return {};
}

QString CorteCajaEstado::toString() const { return QStringLiteral("CorteCajaEstado.") + name(); }

QString CorteCajaEstado::toDb() const {
    switch (v_) {
    case abierta: return QStringLiteral("abierta");
    case cerrada: return QStringLiteral("cerrada");
    }
    return {};
}

CorteCajaEstado CorteCajaEstado::fromString(const QString& text) {
    if (text == QStringLiteral("abierta")) return abierta;
    if (text == QStringLiteral("cerrada")) return cerrada;
    // Matching is exact, so "Cerrada" or an empty text also lands here and reads as an open
    // session.
    return abierta;
}
