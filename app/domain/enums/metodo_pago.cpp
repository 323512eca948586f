/*
 * Maps a payment method to its stored, declared and diagnostic texts, and reads stored text back
 * leniently.
 */
#include "domain/enums/metodo_pago.h"

QString MetodoPago::name() const {
    switch (v_) {
    case efectivo: return QStringLiteral("efectivo");
    case tarjeta: return QStringLiteral("tarjeta");
    case transferencia: return QStringLiteral("transferencia");
    case credito: return QStringLiteral("credito");
    }
    // Reached when v_ holds a number outside the enum, for example after a cast from int; the
    // result is a null QString.
    return {};
}

QString MetodoPago::toString() const { return QStringLiteral("MetodoPago.") + name(); }

QString MetodoPago::toDb() const {
    switch (v_) {
    case efectivo: return QStringLiteral("efectivo");
    case tarjeta: return QStringLiteral("tarjeta");
    case transferencia: return QStringLiteral("transferencia");
    case credito: return QStringLiteral("credito");
    }
    return {};
}

MetodoPago MetodoPago::fromDb(const QString& text) {
    // " Tarjeta " becomes "tarjeta" and matches; accents are kept, so "crédito" falls through to
    // efectivo.
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("efectivo")) return efectivo;
    if (t == QStringLiteral("tarjeta")) return tarjeta;
    if (t == QStringLiteral("transferencia")) return transferencia;
    if (t == QStringLiteral("credito")) return credito;
    return efectivo;
}
