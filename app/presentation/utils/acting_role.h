#pragma once
// The role the selling screens decide by: the acting employee's, else the
// signed-in profile's; none when neither is there.

#include <optional>

#include "domain/enums/user_role.h"

class ActiveEmpleadoProvider;
class ProfileProvider;

class ActingRole {
public:
    static std::optional<UserRole> of(const ActiveEmpleadoProvider& empleados, const ProfileProvider& profile);
    static bool esAdministrador(const std::optional<UserRole>& rol) { return rol && rol->esAdministrador(); }
    static bool esMesero(const std::optional<UserRole>& rol) { return rol && *rol == UserRole::mesero; }
};
