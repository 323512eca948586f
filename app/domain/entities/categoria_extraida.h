#pragma once
// A category of a menu read from a file.

#include <QtCore/QList>
#include <QtCore/QString>

#include "domain/entities/producto_extraido.h"

struct CategoriaExtraida {
    QString nombre = QStringLiteral("General");
    QList<ProductoExtraido> productos;

    bool operator==(const CategoriaExtraida&) const = default;
};
