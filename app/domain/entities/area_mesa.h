#pragma once
// An area of the floor plan that holds tables.

#include <QtCore/QString>

struct AreaMesa {
    QString id;  // empty before the back end assigns it
    QString nombre;
    bool activa = true;
    int orden = 0;

    AreaMesa copyWith(const QString& nuevoNombre) const {
        AreaMesa a = *this;
        a.nombre = nuevoNombre;
        return a;
    }

    bool operator==(const AreaMesa&) const = default;
};
