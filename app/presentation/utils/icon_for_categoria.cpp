/*
 * Lower-cases a category name, walks a fixed table from top to bottom and returns the icon of the
 * first row with a word found anywhere in the name, or the restaurant icon when none fits.
 */
#include "presentation/utils/icon_for_categoria.h"

#include <initializer_list>

#include "core/theme/app_glyphs.h"

namespace {

// symbol is a function pointer, so the glyph is fetched on a match and not while the table is
// initialized.
struct Fila {
    std::initializer_list<const char16_t*> claves;
    const char16_t* glyph;
    QString (*symbol)();
};

// First row whose word the lower-cased name holds.
const Fila kFilas[] = {
    {{u"top", u"vendid"}, u"local_fire_department", &AppGlyphs::flame},
    {{u"burger", u"hambur", u"taco"}, u"lunch_dining", &AppGlyphs::hamburger},
    {{u"pizza"}, u"local_pizza", &AppGlyphs::pizza},
    {{u"pollo"}, u"set_meal", &AppGlyphs::fish},
    {{u"pasta"}, u"ramen_dining", &AppGlyphs::soup},
    {{u"sushi"}, u"set_meal", &AppGlyphs::fish},
    {{u"papa", u"side", u"acompa"}, u"fastfood", &AppGlyphs::popcorn},
    {{u"bebida", u"drink", u"refresc"}, u"local_drink", &AppGlyphs::cupSoda},
    {{u"café", u"cafe"}, u"local_cafe", &AppGlyphs::coffee},
    {{u"cerveza", u"beer"}, u"sports_bar", &AppGlyphs::beer},
    {{u"postre", u"dessert", u"helado"}, u"icecream", &AppGlyphs::iceCream},
    {{u"combo", u"paquete"}, u"celebration", &AppGlyphs::partyPopper},
    {{u"ensalada", u"salad"}, u"eco", &AppGlyphs::leaf},
    {{u"desayuno"}, u"bakery_dining", &AppGlyphs::croissant},
    {{u"mar", u"pescad"}, u"set_meal", &AppGlyphs::fish},
};

}  // namespace

CategoriaIcono iconForCategoria(const QString& nombre) {
    const QString n = nombre.toLower();
    // Row order decides: "Pizza con papas" stops at pizza before papa is tried. Short words also
    // match inside longer ones, as "mar" does in "mariscos".
    for (const Fila& f : kFilas)
        for (const char16_t* clave : f.claves)
            if (n.contains(QString::fromUtf16(clave))) return {QString::fromUtf16(f.glyph), f.symbol()};
    return {QStringLiteral("restaurant"), AppGlyphs::utensils()};
}
