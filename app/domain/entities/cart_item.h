#pragma once
// A cart line in memory, keyed by its UUID. Immutable; copyWith gives a new
// line under the same id.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/opcion_personalizacion.h"
#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"

struct CartItem {
    QString id{};
    Producto producto{};
    std::optional<ProductoVariante> variante{};
    QList<OpcionPersonalizacion> opciones{};  // each element counts once in the price
    int qty = 1;
    std::optional<double> pesoGramos{};       // only lines sold by weight or volume
    std::optional<QString> notas{};
    std::optional<double> precioUnitarioAjustado{};  // fixed by a scheduled price rule

    // Adjusted price, else variant price, else base price; plus every option's extra price.
    double precioUnitario() const;
    // precioUnitario × qty; weighed lines: × grams for "gr"/"ml", × grams/1000 otherwise (qty ignored).
    double subtotal() const;

    struct Patch {
        std::optional<double> precioUnitarioAjustado{};
        std::optional<int> qty{};
        std::optional<ProductoVariante> variante{};
    };
    // Cannot remove an adjusted price or a variant; id, product, options, weight and note stay.
    CartItem copyWith(const Patch& patch) const;

    // The line of a sale draft: product, variant, options as {"id", "nombre", "precioExtra"}, prices, note, weight.
    DetalleVentaDraft toDetalleDraft() const;
};
