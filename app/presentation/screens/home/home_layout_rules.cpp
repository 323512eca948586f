/*
 * Picks the home layout by tests in a fixed order, where the first match wins. Cooks and users
 * without a role skip the register checks, and width is considered only after those pass.
 */
#include "presentation/screens/home/home_layout_rules.h"

#include "presentation/navigation/breakpoints.h"

HomeLayout HomeLayoutRules::choose(const HomeLayoutInput& in) {
    if (!in.registerKnown) return HomeLayout::waiting;
    const bool cook = in.actingRole && *in.actingRole == UserRole::cocinero;
    if (!cook && in.actingRole) {
        if (*in.actingRole == UserRole::cajero && !in.cortePropio) return HomeLayout::aperturaCaja;
        if (in.actingRole->esAdministrador() && !in.hayCajaAbierta) return HomeLayout::aperturaCaja;
    }
    if (Breakpoints::isWide(in.width)) return HomeLayout::tablet;
    // Reached only on narrow windows, so a cook on a wide one gets the tablet layout.
    return cook ? HomeLayout::kds : HomeLayout::phone;
}
