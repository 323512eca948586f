#pragma once
// The icon of a category chip, chosen from words of the category name.

#include <QtCore/QString>

struct CategoriaIcono {
    QString glyph;   // the icon's glyph name ("local_pizza", "restaurant", …)
    QString symbol;  // the icon font's glyph drawn for it
    bool operator==(const CategoriaIcono&) const = default;
};

CategoriaIcono iconForCategoria(const QString& nombre);
