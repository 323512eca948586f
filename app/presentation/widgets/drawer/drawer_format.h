#pragma once
// Texts of the drawer and the rail: money, role labels, the style of their dark lists.

#include <QtCore/QString>

#include <optional>

#include "domain/enums/user_role.h"

class DrawerFormat {
public:
    // Nearest whole peso with "," every three digits: 1234.4 → "$1,234".
    static QString money(double amount);
    // "Admin", "Cajero", "Mesero", "Cocina", "Super Admin", "Admin Flotilla",
    // "Operador Flotilla", else "Empleado".
    static QString roleLabel(std::optional<UserRole> role);
    // A transparent scroll area on the dark panel with a thin light handle (the
    // bars keep their own style: a transparent bar alone paints as empty boxes).
    static QString darkListScrollStyle();
};
