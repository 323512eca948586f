#pragma once
// A price variant (size, portion) of a product read from a menu file.

#include <QtCore/QString>

struct VarianteExtraida {
    QString nombre = QStringLiteral("Variante");
    double precio = 0;

    bool operator==(const VarianteExtraida&) const = default;
};
