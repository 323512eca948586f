/*
 * Holds a table's place, size, shape and status, and makes changed copies of it. A patch reaches
 * only layout and status, so identity, name, area and the active flag pass through copyWith
 * unchanged.
 */
#pragma once
// A table of the floor plan; positions and sizes in plan units.

#include <QtCore/QString>

#include <optional>

#include "domain/enums/mesa_estatus.h"
#include "domain/enums/mesa_forma.h"

struct Mesa {
    QString id;
    QString nombre;
    std::optional<QString> idArea;
    double posX = 0;
    double posY = 0;
    double ancho = 200;
    double alto = 200;
    MesaEstatus estatus = MesaEstatus::libre;
    MesaForma forma = MesaForma::cuadrada;
    bool activa = true;

    struct Patch {
        std::optional<double> alto{};
        std::optional<double> ancho{};
        std::optional<MesaEstatus> estatus{};
        std::optional<MesaForma> forma{};
        std::optional<double> posX{};
        std::optional<double> posY{};
    };
    // Presence is tested, not value, so a posX of 0 is applied and moves the table to the edge.
    Mesa copyWith(const Patch& p) const {
        Mesa m = *this;
        if (p.alto) m.alto = *p.alto;
        if (p.ancho) m.ancho = *p.ancho;
        if (p.estatus) m.estatus = *p.estatus;
        if (p.forma) m.forma = *p.forma;
        if (p.posX) m.posX = *p.posX;
        if (p.posY) m.posY = *p.posY;
        return m;
    }

    // Positions and sizes are compared exactly, without tolerance.
    bool operator==(const Mesa&) const = default;
};
