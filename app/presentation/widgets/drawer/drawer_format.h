#pragma once
// Texts of the drawer: money, role labels.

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
};
