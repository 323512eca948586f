/*
 * Maps a cash movement to its texts and parses text back, ignoring case and outer spaces but
 * refusing unknown words.
 */
#include "domain/enums/tipo_movimiento_caja.h"

#include "domain/errors/argument_exception.h"

QString TipoMovimientoCaja::name() const {
    switch (v_) {
    case entrada: return QStringLiteral("entrada");
    case salida: return QStringLiteral("salida");
    case reembolso: return QStringLiteral("reembolso");
    }
    return {};
}

QString TipoMovimientoCaja::toString() const { return QStringLiteral("TipoMovimientoCaja.") + name(); }

QString TipoMovimientoCaja::toDb() const {
    switch (v_) {
    case entrada: return QStringLiteral("entrada");
    case salida: return QStringLiteral("salida");
    case reembolso: return QStringLiteral("reembolso");
    }
    return {};
}

TipoMovimientoCaja TipoMovimientoCaja::fromString(const QString& text) {
    // " Salida " becomes "salida" and matches; text left empty by trimming reaches the throw.
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("entrada")) return entrada;
    if (t == QStringLiteral("salida")) return salida;
    if (t == QStringLiteral("reembolso")) return reembolso;
    // The message quotes the text as received, not the cleaned t, so its capitals and spaces
    // remain visible.
    throw ArgumentException(QStringLiteral("TipoMovimientoCaja desconocido: ") + text);
}
