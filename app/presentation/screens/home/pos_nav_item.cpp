/*
 * Builds the navigation list from an admin flag, an optional role and a flag for the agenda.
 * Entries are appended block by block, so the order of the conditions below is the order of the
 * returned list. Nothing is kept between calls: the same arguments give an equal list. A second
 * function turns a count into badge text.
 */
#include "presentation/screens/home/pos_nav_item.h"

#include "core/theme/app_glyphs.h"

QString toString(PosNavBadge badge) {
    return badge == PosNavBadge::pedidos ? QStringLiteral("PosNavBadge.pedidos") : QStringLiteral("PosNavBadge.none");
}

namespace {

PosNavItem item(const char* key, const QString& label, const QString& icon, bool adminOnly = false,
                PosNavBadge badge = PosNavBadge::none) {
    return PosNavItem{QString::fromLatin1(key), label, icon, adminOnly, badge};
}

}  // namespace

QList<PosNavItem> buildPosNavItems(bool isAdmin, std::optional<UserRole> role, bool serviciosAgenda) {
    // False for every value while role is empty, so without a role the result depends on isAdmin
    // and serviciosAgenda alone.
    const auto is = [&](UserRole::Value v) { return role && *role == v; };
    QList<PosNavItem> out;
    const PosNavItem kds = item("kds", QStringLiteral("Historial & KDS"), AppGlyphs::chef());
    // Tested before isAdmin and the agenda flag, so a cocinero gets this single entry whatever the
    // other arguments say.
    if (is(UserRole::cocinero)) return {kds};
    out << item("pos", QStringLiteral("Punto de Venta"), AppGlyphs::store())
        << item("orders", QStringLiteral("Pedidos"), AppGlyphs::clipboardList(), false, PosNavBadge::pedidos);
    // A mesero who is not an admin ends up with just pos and orders, because the agenda at the end
    // is withheld as well.
    if (!is(UserRole::mesero)) out << kds;
    // Past the cocinero return, an admin gets both cash entries under whatever role; a cajero gets
    // them without the admin block that follows.
    if (isAdmin || is(UserRole::cajero))
        out << item("cash", QStringLiteral("Corte de Caja"), AppGlyphs::cash())
            << item("cuentas_por_cobrar", QStringLiteral("Cuentas por Cobrar"), AppGlyphs::handCoins());
    if (isAdmin) {
        out << item("vinculaciones", QStringLiteral("Vinculaciones"), AppGlyphs::link(), true)
            << item("activity_log", QStringLiteral("Registro de Actividad"), AppGlyphs::history(), true)
            << item("catalog", QStringLiteral("Catálogo"), AppGlyphs::grid(), true)
            << item("precios_programados", QStringLiteral("Precios Programados"), AppGlyphs::timer(), true)
            << item("marketing", QStringLiteral("Marketing"), AppGlyphs::megaphone(), true)
            << item("visibilidad_b2c", QStringLiteral("Catálogo a Domicilio"), AppGlyphs::globe(), true)
            << item("reports", QStringLiteral("Reportes y Métricas"), AppGlyphs::chart(), true)
            << item("deuda_cobalu", QStringLiteral("Deuda con Cobalu"), AppGlyphs::landmark(), true)
            << item("schedules", QStringLiteral("Horarios de Atención"), AppGlyphs::clock(), true)
            << item("staff", QStringLiteral("Empleados"), AppGlyphs::users(), true)
            << item("settings", QStringLiteral("Ajustes"), AppGlyphs::settings(), true);
    }
    // The fleet's own screens: the manager sees them all, an operator registers errands.
    if (is(UserRole::fleetManager))
        out << item("repartidores_estatus", QStringLiteral("Estatus de Repartidores"), AppGlyphs::bike())
            << item("mandados", QStringLiteral("Mandados"), AppGlyphs::package())
            << item("flotilla_finanzas", QStringLiteral("Finanzas de Flotilla"), AppGlyphs::wallet());
    else if (is(UserRole::fleetOperator))
        out << item("mandados", QStringLiteral("Mandados"), AppGlyphs::package());
    // Appended after the role blocks, so the agenda closes the list whenever it is present.
    if (serviciosAgenda && !is(UserRole::mesero)) out << item("agenda", QStringLiteral("Agenda"), AppGlyphs::calendar());
    return out;
}

QString badgeText(int count) {
    if (count < 1) return QString();
    if (count > 99) return QStringLiteral("99+");
    return QString::number(count);
}
