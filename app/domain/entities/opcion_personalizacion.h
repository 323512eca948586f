#pragma once
// An option of a modifier group.

#include <QtCore/QString>

struct OpcionPersonalizacion {
    QString id;
    QString idGrupo;
    QString nombre;
    double precioAdicional = 0;  // added to the line's unit price
    bool disponible = true;

    bool operator==(const OpcionPersonalizacion&) const = default;
};
