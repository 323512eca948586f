/*
 * Sorts out what the floor plan handed back by looking at the type stored in the QVariant. The
 * predicates and part readers for an occupied table go through mesaActionDe, so they share its
 * answer for a foreign type: false or none.
 */
#include "presentation/screens/mesas/mesa_selection.h"

std::optional<MesaAction> mesaActionDe(const QVariant& seleccion) {
    // The exact type is compared, so a text or a Mesa is never converted into a default
    // MesaAction.
    if (seleccion.metaType() != QMetaType::fromType<MesaAction>()) return std::nullopt;
    return seleccion.value<MesaAction>();
}

bool mesaSelectionEsAgregarMas(const QVariant& seleccion) {
    const auto a = mesaActionDe(seleccion);
    return a && a->action == QLatin1String(MesaAction::kAgregarMas);
}

bool mesaSelectionEsCobrar(const QVariant& seleccion) {
    const auto a = mesaActionDe(seleccion);
    return a && a->action == QLatin1String(MesaAction::kCobrar);
}

bool mesaSelectionEsClear(const QVariant& seleccion) {
    return seleccion.metaType() == QMetaType::fromType<QString>() && seleccion.toString() == kMesaSelectionClear;
}

std::optional<Mesa> mesaLibreDe(const QVariant& seleccion) {
    if (seleccion.metaType() != QMetaType::fromType<Mesa>()) return std::nullopt;
    return seleccion.value<Mesa>();
}

std::optional<QList<DetalleVentaDraft>> itemsDeAction(const QVariant& seleccion) {
    const auto a = mesaActionDe(seleccion);
    if (!a) return std::nullopt;
    return a->items;
}

// The action name is not tested here: any MesaAction yields its table.
std::optional<Mesa> mesaDeCobrar(const QVariant& seleccion) {
    const auto a = mesaActionDe(seleccion);
    if (!a) return std::nullopt;
    return a->mesa;
}

std::optional<Venta> ventaDeAction(const QVariant& seleccion) {
    const auto a = mesaActionDe(seleccion);
    if (!a) return std::nullopt;
    return a->venta;
}
