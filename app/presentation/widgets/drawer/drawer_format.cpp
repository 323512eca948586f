#include "presentation/widgets/drawer/drawer_format.h"

#include <cmath>

QString DrawerFormat::money(double amount) {
    const qint64 whole = qint64(std::llround(amount));
    const bool negative = whole < 0;
    QString digits = QString::number(negative ? -whole : whole);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString DrawerFormat::roleLabel(std::optional<UserRole> role) {
    if (!role) return QStringLiteral("Empleado");
    switch (*role) {
    case UserRole::admin: return QStringLiteral("Admin");
    case UserRole::cajero: return QStringLiteral("Cajero");
    case UserRole::mesero: return QStringLiteral("Mesero");
    case UserRole::cocinero: return QStringLiteral("Cocina");
    case UserRole::superAdmin: return QStringLiteral("Super Admin");
    case UserRole::fleetManager: return QStringLiteral("Admin Flotilla");
    case UserRole::fleetOperator: return QStringLiteral("Operador Flotilla");
    default: return QStringLiteral("Empleado");
    }
}
