/*
 * Produces changed copies of an employee, decides whether work is allowed at a given moment, and
 * reads the bound table from filtroKds. The shift check turns both stored hours into minutes of
 * the day and compares them with the current minute. Both table getters go through one reader that
 * yields text or none.
 */
#include "domain/entities/empleado.h"

#include <QtCore/QStringList>

Empleado Empleado::copyWith(const Patch& p) const {
    Empleado e = *this;
    if (p.accesoErp) e.accesoErp = *p.accesoErp;
    if (p.email) e.email = p.email;
    if (p.estadoAcceso) e.estadoAcceso = *p.estadoAcceso;
    if (p.id) e.id = *p.id;
    if (p.nombre) e.nombre = *p.nombre;
    // The optional itself is assigned, so a patch can replace a PIN but not clear it.
    if (p.pinAcceso) e.pinAcceso = p.pinAcceso;
    if (p.pinErp) e.pinErp = p.pinErp;
    if (p.telefono) e.telefono = p.telefono;
    return e;
}

namespace {
// Minutes of the day of "HH:mm[:ss]"; none when unreadable.
std::optional<int> minutosDelDia(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2) return std::nullopt;
    bool okH = false, okM = false;
    const int h = parts.at(0).trimmed().toInt(&okH);
    const int m = parts.at(1).trimmed().toInt(&okM);
    if (!okH || !okM) return std::nullopt;
    return h * 60 + m;
}
}  // namespace

bool Empleado::estaEnTurno(const QDateTime& ahora, bool hayCajaAbierta) const {
    if (!estadoAcceso) return false;
    if (!restringirFueraHorario) return true;
    // A missing hour leaves the decision to the open register, while hours that are present but
    // unreadable let the employee in.
    if (!horaInicio || !horaFin) return hayCajaAbierta;
    const auto inicio = minutosDelDia(*horaInicio);
    const auto fin = minutosDelDia(*horaFin);
    if (!inicio || !fin) return true;
    const QTime t = ahora.time();
    const int now = t.hour() * 60 + t.minute();
    // 09:00 to 17:00 becomes 540 to 1020, both ends included. For 22:00 to 06:00 (1320 and 360)
    // the last return applies: 23:30 is 1410 and passes, 12:00 is 720 and fails.
    if (*inicio < *fin) return *inicio <= now && now <= *fin;
    // Past midnight (or start equal to end: always).
    return now >= *inicio || now <= *fin;
}

namespace {
std::optional<QString> entrada(const std::optional<QJsonObject>& filtro, const char* key) {
    if (!filtro) return std::nullopt;
    const QJsonValue v = filtro->value(QLatin1String(key));
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}
}  // namespace

std::optional<QString> Empleado::mesaId() const { return entrada(filtroKds, "mesaId"); }

std::optional<QString> Empleado::mesaNombre() const { return entrada(filtroKds, "mesaNombre"); }
