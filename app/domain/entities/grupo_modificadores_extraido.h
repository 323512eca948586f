#pragma once
// A modifier group of a product read from a menu file.

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/opcion_modificador_extraida.h"

struct GrupoModificadoresExtraido {
    QString nombreGrupo = QStringLiteral("Modificador");
    int minSelecciones = 0;
    int maxSelecciones = 1;
    bool esRequerido = false;
    QList<OpcionModificadorExtraida> opciones;

    bool operator==(const GrupoModificadoresExtraido&) const = default;
};
