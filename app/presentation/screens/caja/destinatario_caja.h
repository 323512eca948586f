#pragma once
// The person a cash-register session is opened for on the opening screen.

#include <QtCore/QString>

struct DestinatarioCaja {
    QString idUsuario{};  // becomes the session's user
    QString nombre{};
    QString etiqueta = QStringLiteral("CAJERO");  // "CAJERO", "ADMINISTRADOR", "SUPER ADMIN · PRUEBAS"
    bool esSuperAdmin = false;                    // the super administrator's test register

    bool operator==(const DestinatarioCaja&) const = default;
};
