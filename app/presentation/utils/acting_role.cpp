#include "presentation/utils/acting_role.h"

#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"

std::optional<UserRole> ActingRole::of(const ActiveEmpleadoProvider& empleados, const ProfileProvider& profile) {
    if (const auto& e = empleados.empleadoActivo()) return e->rol;
    if (const auto& p = profile.profile()) return p->rol;
    return std::nullopt;
}
