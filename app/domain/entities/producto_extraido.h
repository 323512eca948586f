#pragma once
// A product read from a menu file, with its variants and modifier groups.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/grupo_modificadores_extraido.h"
#include "domain/entities/variante_extraida.h"

struct ProductoExtraido {
    QString nombre = QStringLiteral("Producto sin nombre");
    std::optional<QString> descripcion;
    double precioBase = 0;
    QList<VarianteExtraida> variantes;
    QList<GrupoModificadoresExtraido> modificadores;

    bool operator==(const ProductoExtraido&) const = default;
};
