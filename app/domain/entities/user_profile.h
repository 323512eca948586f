#pragma once
// The signed-in user: the profile joined with the employee row and the business's block.

#include <QtCore/QString>

#include <optional>

#include "domain/enums/user_role.h"

struct UserProfile {
    QString id;
    std::optional<QString> email;
    QString nombre;
    UserRole rol = UserRole::cliente;
    std::optional<QString> idNegocio;
    std::optional<QString> telefono;
    bool negocioBloqueado = false;
    // From the employee row; absent without one.
    std::optional<bool> estadoAcceso;
    std::optional<bool> restringirFueraHorario;
    std::optional<QString> horaInicio;
    std::optional<QString> horaFin;

    struct Patch {
        std::optional<bool> estadoAcceso{};
        std::optional<QString> horaFin{};
        std::optional<QString> horaInicio{};
        std::optional<QString> idNegocio{};
        std::optional<QString> nombre{};
        std::optional<bool> restringirFueraHorario{};
    };
    UserProfile copyWith(const Patch& patch) const;

    bool operator==(const UserProfile&) const = default;
};
