/*
 * Resolves the acting role: ActingRole decides when both holders exist, otherwise the remaining
 * one answers, and with neither the role is empty.
 */
#include "presentation/screens/cart/cart_context.h"

#include "presentation/utils/acting_role.h"

std::optional<UserRole> CartContext::rol() const {
    if (empleados && perfil) return ActingRole::of(*empleados, *perfil);
    if (empleados && empleados->empleadoActivo()) return empleados->empleadoActivo()->rol;
    if (perfil && perfil->profile()) return perfil->profile()->rol;
    return std::nullopt;
}

bool CartContext::esMesero() const { return ActingRole::esMesero(rol()); }
