#pragma once
// A line of a kitchen ticket as the kitchen display shows it.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ItemKds {
    QString id{};  // line id
    QString nombre{};
    std::optional<QString> variante{};
    int qty = 1;
    QStringList opciones{};
    std::optional<QString> notas{};
    bool preparado = false;
    bool esAgregado = false;  // added to an order the kitchen already had
    std::optional<QString> idProducto{};
    std::optional<QString> idCategoria{};

    bool operator==(const ItemKds&) const = default;
};
