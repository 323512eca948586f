/*
 * Converts a reservation state to text and back, with one spelling swap shared by writing and
 * reading.
 */
#include "domain/enums/estatus_reservacion.h"

QString EstatusReservacion::name() const {
    switch (v_) {
    case confirmada: return QStringLiteral("confirmada");
    case sentada: return QStringLiteral("sentada");
    case cancelada: return QStringLiteral("cancelada");
    case noAsistio: return QStringLiteral("noAsistio");
    // pendiente leaves the switch for the shared return, so a number outside the enum also reads
    // as "pendiente".
    case pendiente: break;
    }
    return QStringLiteral("pendiente");
}

QString EstatusReservacion::toDb() const { return normalizarEnum(name()); }

QString EstatusReservacion::normalizarEnum(const QString& text) {
    if (text == QLatin1String("noAsistio")) return QStringLiteral("no_asistio");
    if (text == QLatin1String("no_asistio")) return QStringLiteral("noAsistio");
    return text;
}

EstatusReservacion EstatusReservacion::fromDb(const QString& text) {
    // With "no_asistio", swapped is "noAsistio" and equals the name of the last value; "Sentada"
    // matches neither form because case counts.
    const QString swapped = normalizarEnum(text);
    for (Value v : {pendiente, confirmada, sentada, cancelada, noAsistio}) {
        const QString n = EstatusReservacion(v).name();
        if (n == text || n == swapped) return v;
    }
    return pendiente;
}
