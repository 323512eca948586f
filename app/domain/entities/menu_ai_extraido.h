#pragma once
// A menu as the assistant read it from a photo or a PDF, before it becomes
// the business's catalogue.

#include <QtCore/QList>

#include "domain/entities/categoria_extraida.h"

struct MenuAiExtraido {
    QList<CategoriaExtraida> categorias;

    bool operator==(const MenuAiExtraido&) const = default;
};
