#pragma once
// Service modality of the ticket being built; maps onto TipoEntrega by position.

#include <QtCore/QString>

#include <optional>

#include "domain/enums/tipo_entrega.h"

enum class OrderModality { local, llevar, domicilio, agendar };

namespace OrderModalities {

inline QString name(OrderModality m) {
    switch (m) {
    case OrderModality::local: return QStringLiteral("local");
    case OrderModality::llevar: return QStringLiteral("llevar");
    case OrderModality::domicilio: return QStringLiteral("domicilio");
    case OrderModality::agendar: return QStringLiteral("agendar");
    }
    return QStringLiteral("local");
}

// Exact name match; anything else is none.
inline std::optional<OrderModality> fromName(const QString& text) {
    for (OrderModality m : {OrderModality::local, OrderModality::llevar, OrderModality::domicilio,
                            OrderModality::agendar}) {
        if (name(m) == text) return m;
    }
    return std::nullopt;
}

// An empty modality counts as local.
inline TipoEntrega toTipoEntrega(std::optional<OrderModality> m) {
    return TipoEntrega(static_cast<TipoEntrega::Value>(static_cast<int>(m.value_or(OrderModality::local))));
}
inline OrderModality fromTipoEntrega(TipoEntrega t) {
    return static_cast<OrderModality>(static_cast<int>(static_cast<TipoEntrega::Value>(t)));
}

}  // namespace OrderModalities
