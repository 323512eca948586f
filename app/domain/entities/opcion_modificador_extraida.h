#pragma once
// An option of a modifier group read from a menu file.

#include <QtCore/QString>

struct OpcionModificadorExtraida {
    QString nombre = QStringLiteral("Opción");
    double precioExtra = 0;

    bool operator==(const OpcionModificadorExtraida&) const = default;
};
