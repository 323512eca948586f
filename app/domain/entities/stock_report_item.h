#pragma once
// One row of the restock report.

#include <QtCore/QString>

#include <optional>

struct StockReportItem {
    QString nombre;
    std::optional<QString> variante;   // the variant's name when the row is one variant
    std::optional<QString> categoria;  // absent: no category, or not loaded
    std::optional<QString> sku;
    double stock = 0;
    QString unidad;  // "pza", "kg", "lts"
    bool bajoStock = false;
    bool agotado = false;

    QString displayName() const {
        return variante && !variante->isEmpty() ? nombre + QStringLiteral(" (") + *variante + u')' : nombre;
    }
    bool operator==(const StockReportItem&) const = default;
};
