#include "presentation/utils/icon_for_categoria.h"

#include <initializer_list>

namespace {

struct Fila {
    std::initializer_list<const char16_t*> claves;
    const char16_t* glyph;
    const char16_t* symbol;
};

// First row whose word the lower-cased name holds.
const Fila kFilas[] = {
    {{u"top", u"vendid"}, u"local_fire_department", u"\u2668"},
    {{u"burger", u"hambur", u"taco"}, u"lunch_dining", u"\u25D2"},
    {{u"pizza"}, u"local_pizza", u"\u25ED"},
    {{u"pollo"}, u"set_meal", u"\u25CD"},
    {{u"pasta"}, u"ramen_dining", u"\u223F"},
    {{u"sushi"}, u"set_meal", u"\u25CD"},
    {{u"papa", u"side", u"acompa"}, u"fastfood", u"\u2731"},
    {{u"bebida", u"drink", u"refresc"}, u"local_drink", u"\u2615"},
    {{u"café", u"cafe"}, u"local_cafe", u"\u2615"},
    {{u"cerveza", u"beer"}, u"sports_bar", u"\u26B1"},
    {{u"postre", u"dessert", u"helado"}, u"icecream", u"\u2744"},
    {{u"combo", u"paquete"}, u"celebration", u"\u2726"},
    {{u"ensalada", u"salad"}, u"eco", u"\u2766"},
    {{u"desayuno"}, u"bakery_dining", u"\u25E0"},
    {{u"mar", u"pescad"}, u"set_meal", u"\u25CD"},
};

}  // namespace

CategoriaIcono iconForCategoria(const QString& nombre) {
    const QString n = nombre.toLower();
    for (const Fila& f : kFilas)
        for (const char16_t* clave : f.claves)
            if (n.contains(QString::fromUtf16(clave))) return {QString::fromUtf16(f.glyph), QString::fromUtf16(f.symbol)};
    return {QStringLiteral("restaurant"), QStringLiteral("\u2723")};
}
