#pragma once
// What the floor plan returns when an occupied table is picked: its open sale
// and lines (either may be missing) and whether to charge it or add to it.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/mesa.h"
#include "domain/entities/venta.h"

struct MesaAction {
    static constexpr const char* kCobrar = "COBRAR";
    static constexpr const char* kAgregarMas = "AGREGAR_MAS";

    Mesa mesa{};
    std::optional<Venta> venta{};
    std::optional<QList<DetalleVentaDraft>> items{};
    QString action{};
};
