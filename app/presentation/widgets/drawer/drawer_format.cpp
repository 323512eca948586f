/*
 * Builds display texts and a scroll style as plain functions with no shared state.
 */
#include "presentation/widgets/drawer/drawer_format.h"

#include <cmath>

// The sign is taken after rounding, so -0.4 gives "$0" and -1234.5, rounded half away from zero,
// gives "-$1,235".
QString DrawerFormat::money(double amount) {
    const qint64 whole = qint64(std::llround(amount));
    const bool negative = whole < 0;
    QString digits = QString::number(negative ? -whole : whole);
    // Goes from right to left so that an insertion does not shift the positions still to come:
    // 1234567 takes a comma at 4, then at 1, giving 1,234,567.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString DrawerFormat::roleLabel(std::optional<UserRole> role) {
    // No role and a role without its own case share the same label.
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

QString DrawerFormat::darkListScrollStyle() {
    // The nested selector reaches the viewport and the content widget, not just the scroll area.
    return QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        " QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        " QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 2px; min-height: 24px; }"
        " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}
