/*
 * Looks for a variant in two passes: first by its declared vehicle type, then by keywords in its
 * name. An exact type further down the list thus beats a name match higher up.
 */
#include "core/utils/vehiculo_variant_matcher.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

QStringList VehiculoVariantMatcher::keywords(const QString& t) {
    // Built once, on first use. Entries must be lower case, as names are lower-cased before the
    // search; accents are not folded, hence both "sedán" and "sedan".
    static const QHash<QString, QStringList> tabla = {
        {u"compacto"_s, {u"compacto"_s, u"spark"_s, u"march"_s, u"swift"_s, u"hatchback"_s, u"i10"_s}},
        {u"sedan"_s, {u"sedán"_s, u"sedan"_s, u"versa"_s, u"jetta"_s, u"aveo"_s, u"vento"_s}},
        {u"suv_chica"_s, {u"suv c"_s, u"suv chica"_s, u"chica"_s, u"kicks"_s, u"tracker"_s, u"creta"_s, u"duster"_s}},
        {u"suv_grande"_s,
         {u"suv g"_s, u"suv grande"_s, u"grande"_s, u"cr-v"_s, u"crv"_s, u"rav4"_s, u"tucson"_s, u"sportage"_s}},
        {u"suv_xl"_s, {u"suv xl"_s, u"xl"_s, u"3 filas"_s, u"suburban"_s, u"tahoe"_s, u"explorer"_s, u"traverse"_s}},
        {u"pickup_sencilla"_s,
         {u"pick up sencilla"_s, u"pickup sencilla"_s, u"sencilla"_s, u"cabina regular"_s, u"c. regular"_s}},
        {u"pickup_doble"_s,
         {u"pick up doble"_s, u"pickup doble"_s, u"doble cabina"_s, u"doble"_s, u"hilux"_s, u"ranger"_s, u"frontier"_s}},
        {u"van"_s, {u"van"_s, u"urvan"_s, u"hiace"_s, u"sienna"_s, u"odyssey"_s, u"transporter"_s}},
    };
    const auto it = tabla.constFind(t);
    // An unknown size serves as its own keyword: "moto" looks for "moto" in the names.
    return it == tabla.constEnd() ? QStringList{t} : *it;
}

std::optional<ProductoVariante> VehiculoVariantMatcher::encontrarVariantePara(const Producto& producto,
                                                                            const QString& tipoTamano) {
    // Gives the form that the table's keys and the type comparison expect, so " SUV_Chica " works
    // like "suv_chica".
    const QString tam = tipoTamano.trimmed().toLower();
    if (tam.isEmpty() || producto.variantes.isEmpty()) return std::nullopt;
    for (const ProductoVariante& v : producto.variantes) {
        if (v.activo && v.tipoVehiculo && v.tipoVehiculo->toLower() == tam) return v;
    }
    const QStringList claves = keywords(tam);
    // The product's variant order decides, not the keyword order: the first active name holding
    // any keyword wins. For "suv_chica", "Camioneta chica" matches through "chica".
    for (const ProductoVariante& v : producto.variantes) {
        if (!v.activo) continue;
        const QString nombre = v.nombre.toLower();
        for (const QString& k : claves) {
            if (nombre.contains(k)) return v;
        }
    }
    return std::nullopt;
}
