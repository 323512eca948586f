#pragma once
// An operator of a delivery fleet (`operadores_flotilla`).

#include <QtCore/QString>

struct OperadorFlotilla {
    QString id;
    QString idFlotilla;
    QString nombre;  // empty when the row has none

    bool operator==(const OperadorFlotilla&) const = default;
};
