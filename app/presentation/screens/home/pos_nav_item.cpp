#include "presentation/screens/home/pos_nav_item.h"

#include "core/theme/app_glyphs.h"

QString toString(PosNavBadge badge) {
    return badge == PosNavBadge::pedidos ? QStringLiteral("PosNavBadge.pedidos") : QStringLiteral("PosNavBadge.none");
}

namespace {

PosNavItem item(const char* key, const QString& label, const char16_t* icon, bool adminOnly = false,
                PosNavBadge badge = PosNavBadge::none) {
    return PosNavItem{QString::fromLatin1(key), label, QString::fromUtf16(icon), adminOnly, badge};
}

PosNavItem glifo(const char* key, const QString& label, const QString& icon) {
    return PosNavItem{QString::fromLatin1(key), label, icon, false, PosNavBadge::none};
}

}  // namespace

QList<PosNavItem> buildPosNavItems(bool isAdmin, std::optional<UserRole> role, bool serviciosAgenda) {
    const auto is = [&](UserRole::Value v) { return role && *role == v; };
    QList<PosNavItem> out;
    const PosNavItem kds = item("kds", QStringLiteral("Historial & KDS"), u"\u2668");
    if (is(UserRole::cocinero)) return {kds};
    out << item("pos", QStringLiteral("Punto de Venta"), u"\u2302")
        << item("orders", QStringLiteral("Pedidos"), u"\u2630", false, PosNavBadge::pedidos);
    if (!is(UserRole::mesero)) out << kds;
    if (isAdmin || is(UserRole::cajero))
        out << item("cash", QStringLiteral("Corte de Caja"), u"\u2696")
            << item("cuentas_por_cobrar", QStringLiteral("Cuentas por Cobrar"), u"\u2709");
    if (isAdmin) {
        out << item("vinculaciones", QStringLiteral("Vinculaciones"), u"\u21C4", true)
            << item("activity_log", QStringLiteral("Registro de Actividad"), u"\u2261", true)
            << item("catalog", QStringLiteral("Catálogo"), u"\u25A6", true)
            << item("precios_programados", QStringLiteral("Precios Programados"), u"\u23F2", true)
            << item("marketing", QStringLiteral("Marketing"), u"\u2605", true)
            << item("visibilidad_b2c", QStringLiteral("Catálogo a Domicilio"), u"\u2691", true)
            << item("reports", QStringLiteral("Reportes y Métricas"), u"\u2197", true)
            << item("deuda_cobalu", QStringLiteral("Deuda con Cobalu"), u"\u2295", true)
            << item("schedules", QStringLiteral("Horarios de Atención"), u"\u231A", true)
            << item("staff", QStringLiteral("Empleados"), u"\u263A", true)
            << item("settings", QStringLiteral("Ajustes"), u"\u2699", true);
    }
    // The fleet's own screens: the manager sees them all, an operator registers errands.
    if (is(UserRole::fleetManager))
        out << glifo("repartidores_estatus", QStringLiteral("Estatus de Repartidores"), AppGlyphs::bike())
            << glifo("mandados", QStringLiteral("Mandados"), AppGlyphs::package())
            << glifo("flotilla_finanzas", QStringLiteral("Finanzas de Flotilla"), AppGlyphs::wallet());
    else if (is(UserRole::fleetOperator))
        out << glifo("mandados", QStringLiteral("Mandados"), AppGlyphs::package());
    if (serviciosAgenda && !is(UserRole::mesero)) out << item("agenda", QStringLiteral("Agenda"), u"\u2637");
    return out;
}

QString badgeText(int count) {
    if (count < 1) return QString();
    if (count > 99) return QStringLiteral("99+");
    return QString::number(count);
}
