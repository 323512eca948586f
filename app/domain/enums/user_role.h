#pragma once
// Role of a person in a business. Declared order matters (lists and stored ordinals).

#include <QtCore/QString>

class UserRole {
public:
    enum Value : int {
        admin,
        cajero,
        mesero,
        cocinero,
        repartidor,
        cliente,
        superAdmin,
        autoservicio,
        fleetManager,
        fleetManagerPending,
        fleetOperator,
    };

    constexpr UserRole(Value v = cliente) : v_(v) {}
    constexpr operator Value() const { return v_; }

    // Stored text ("super_admin", "fleet_manager", …; the declared name for the others).
    QString value() const;
    QString toDb() const { return value(); }
    // Declared name ("superAdmin"), what activity entries write as the role.
    QString name() const;
    // "UserRole.superAdmin".
    QString toString() const;

    // Exact, case-sensitive match of the stored text; anything else is cliente.
    static UserRole fromString(const QString& text);
    static UserRole fromDb(const QString& text) { return fromString(text); }

    bool esAdministrador() const { return v_ == admin || v_ == superAdmin; }

private:
    Value v_;
};
