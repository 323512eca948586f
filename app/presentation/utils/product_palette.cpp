/*
 * Picks colours from names in two ways: a table of trade words searched in order, and a text hash
 * that indexes a fixed list when no word hits. armonizarColoresCategorias starts from the saved or
 * computed colour of each category, walks them in the given order and replaces a colour too close
 * in hue to the one chosen just before. Gradients use the same hash over their own list of pairs.
 * The functions keep no state between calls, so equal input gives equal colours.
 */
#include "presentation/utils/product_palette.h"

#include <cmath>
#include <initializer_list>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

namespace {

// The words are searched as substrings of a trimmed, lower-cased name, so they must be written in
// lower case, and stems such as "refresc" cover several endings.
struct Fila {
    std::initializer_list<const char16_t*> claves;
    quint32 color;
};

// Trade words that always take the same colour; the first row that hits wins
// ("tacos de mariscos" is a taco).
const Fila kFilas[] = {
    {{u"bebida", u"drink", u"refresc", u"agua", u"jugo"}, AppPalette::kSky600},
    {{u"boneles", u"bonele", u"alita", u"costilla"}, AppPalette::kOrange600},
    {{u"charola"}, AppTheme::kViolet},
    {{u"combo", u"paquete"}, AppPalette::kIndigo600},
    {{u"complemen", u"papa", u"side", u"snack"}, AppTheme::kWarning},
    {{u"hamburguesa", u"burger"}, AppPalette::kRose600},
    {{u"hotdog", u"perro"}, AppTheme::kDanger},
    {{u"pizza"}, AppPalette::kOrange700},
    {{u"taco"}, AppPalette::kLime600},
    {{u"postre", u"helado", u"dulce", u"nieve"}, AppPalette::kPink600},
    {{u"mar", u"pescad", u"marisco", u"ceviche"}, AppPalette::kCyan600},
    {{u"cafe", u"café"}, AppPalette::kAmber900},
    {{u"cerveza", u"beer", u"licor", u"alcohol"}, AppPalette::kAmber700},
    {{u"ensalada", u"salad", u"fit", u"saludable"}, AppTheme::kSuccess},
    {{u"corte", u"barber", u"cabello", u"estil"}, AppPalette::kViolet500},
    {{u"una", u"uñas", u"manicur", u"pedicur"}, AppPalette::kPink500},
    {{u"masaje", u"spa", u"terapia", u"facial"}, AppTheme::kTeal},
    {{u"reparacion", u"taller", u"mecanic", u"mantenimiento"}, AppPalette::kSlate600},
    {{u"envio", u"flete", u"mandado", u"delivery"}, AppPalette::kAmber500},
    {{u"clase", u"curso", u"asesoria", u"consulta"}, AppPalette::kIndigo500},
    {{u"limpieza", u"lavado", u"auto"}, AppPalette::kSky500},
};

// Qt reports a hue of -1 for a colour without one; it counts as 0 here.
double hueOf(const QColor& c) {
    const double h = c.hsvHueF();
    return h < 0 ? 0 : h * 360.0;
}

}  // namespace

// The order is part of the result: the hash picks by position, and ties in the harmonising go to
// the earlier colour. Moving an entry recolours categories.
const QList<quint32>& ProductPalette::palette() {
    static const QList<quint32> colores{AppPalette::kSky600, AppPalette::kOrange600, AppTheme::kViolet, AppTheme::kSuccess, AppTheme::kWarning, AppPalette::kRose600,
                                        AppPalette::kLime600, AppPalette::kCyan600, AppPalette::kPink600, AppTheme::kTeal, AppPalette::kIndigo500, AppPalette::kAmber700,
                                        AppPalette::kViolet500, AppPalette::kAmber900, AppTheme::kDanger, AppPalette::kSlate600};
    return colores;
}

// FNV-1a in 32 bits, fed with whole UTF-16 units instead of bytes. The multiplication is meant to
// wrap, which unsigned arithmetic guarantees.
quint32 ProductPalette::hashTexto(const QString& texto) {
    quint32 h = 2166136261u;
    for (const QChar c : texto) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// Known words go first, then the hash. "Tacos al pastor" contains "taco" and takes kLime600
// without being hashed.
quint32 ProductPalette::colorForCategoria(const QString& nombre, const std::optional<QString>& idCategoria) {
    const QString limpio = nombre.trimmed().toLower();
    if (!limpio.isEmpty())
        for (const Fila& f : kFilas)
            for (const char16_t* clave : f.claves)
                if (limpio.contains(QString::fromUtf16(clave))) return f.color;
    // A blank name is still a given name: only an absent one falls back to the id.
    QString texto = !nombre.isNull() ? nombre : idCategoria.value_or(u"default"_s);
    texto = texto.trimmed().toLower();
    // With neither a name nor an id the text is "default", so it ends here in grey.
    if (texto.isEmpty() || texto == u"default" || texto == u"sin_categoria") return kGris;
    // The remainder is taken while still unsigned, so the index stays in 0..15; the 16 must match
    // the size of palette().
    return palette().at(int(hashTexto(texto) % 16));
}

// Saturation under 0.2 counts as grey, where hue says little. Two greys are compared by
// brightness, scaled to 0..180, and a grey against a colour is always 180. Otherwise the hue
// circle is walked the short way: 350 and 10 differ by 340, which gives 20.
double ProductPalette::calcularDistanciaHue(quint32 a, quint32 b) {
    const QColor ca = QColor::fromRgba(a);
    const QColor cb = QColor::fromRgba(b);
    const bool grisA = ca.hsvSaturationF() < 0.2;
    const bool grisB = cb.hsvSaturationF() < 0.2;
    if (grisA && grisB) return std::abs(ca.valueF() - cb.valueF()) * 180.0;
    if (grisA != grisB) return 180.0;
    const double d = std::abs(hueOf(ca) - hueOf(cb));
    return d > 180.0 ? 360.0 - d : d;
}

QHash<QString, quint32> ProductPalette::armonizarColoresCategorias(const QList<QPair<QString, QString>>& categorias,
                                                                   const QHash<QString, quint32>& guardados) {
    // All starting colours are worked out before any is replaced, since the scoring below looks
    // ahead to the next category's. A saved colour wins over the computed one.
    QList<quint32> base;
    base.reserve(categorias.size());
    for (const auto& [id, nombre] : categorias)
        base.append(guardados.contains(id) ? guardados.value(id) : colorForCategoria(nombre, id));

    QHash<QString, quint32> out;
    QList<quint32> elegidos;
    for (int i = 0; i < categorias.size(); ++i) {
        quint32 color = base.at(i);
        if (i > 0) {
            const quint32 previo = elegidos.last();
            if (calcularDistanciaHue(color, previo) < 42) {
                std::optional<quint32> mejor;
                double mejorPuntos = 0;
                // Fallback for when no palette colour is at least 42 degrees from the previous
                // one: the farthest seen is used.
                quint32 masLejano = palette().first();
                double masLejos = -1;
                for (quint32 candidato : palette()) {
                    const double dPrevio = calcularDistanciaHue(candidato, previo);
                    if (dPrevio > masLejos) {
                        masLejos = dPrevio;
                        masLejano = candidato;
                    }
                    if (dPrevio < 42) continue;
                    // The last category has no next neighbour, so every candidate gets the full
                    // 180.
                    const double dSiguiente =
                        i + 1 < categorias.size() ? calcularDistanciaHue(candidato, base.at(i + 1)) : 180.0;
                    // Distance to the previous colour weighs more, as that one is already settled
                    // while the next may still change. Distances of 120 and 60 score 180 + 48 =
                    // 228.
                    double puntos = 1.5 * dPrevio + 0.8 * dSiguiente;
                    // Looks back over up to four chosen colours, with a penalty that fades with
                    // distance. A near match two places back costs 150, so 228 drops to 78; four
                    // places back it costs 50.
                    for (int k = 1; k <= 4 && k <= elegidos.size(); ++k)
                        if (calcularDistanciaHue(candidato, elegidos.at(elegidos.size() - k)) < 30) puntos -= (5 - k) * 50;
                    if (!mejor || puntos > mejorPuntos) {
                        mejor = candidato;
                        mejorPuntos = puntos;
                    }
                }
                color = mejor.value_or(masLejano);
            }
        }
        // The colour finally chosen is stored, not the starting one, so the next category is
        // compared with what is really shown beside it.
        elegidos.append(color);
        out.insert(categorias.at(i).first, color);
    }
    return out;
}

ProductPalette::Gradiente ProductPalette::gradientFor(const QString& texto) {
    static const QList<QPair<quint32, quint32>> kGradientes{
        {AppPalette::kAmber500, AppTheme::kDanger}, {AppPalette::kOrange400, AppPalette::kOrange900}, {AppPalette::kAmber200, AppPalette::kAmber700}, {AppPalette::kViolet400, AppPalette::kPurple900},
        {AppPalette::kRed400, AppPalette::kRed900}, {AppPalette::kRed500, AppPalette::kRed950}, {AppPalette::kAmber400, AppPalette::kAmber900}, {AppPalette::kAmber300, AppPalette::kAmber800},
        {AppPalette::kGreen300, AppPalette::kGreen900}, {AppPalette::kPink400, AppPalette::kPink900}, {AppPalette::kCyan400, AppPalette::kCyan700}, {AppPalette::kIndigo500, AppPalette::kIndigo900}};
    // The 12 must match the number of pairs above.
    const auto& [a, b] = kGradientes.at(int(hashTexto(texto) % 12));
    return {QColor::fromRgba(a), QColor::fromRgba(b)};
}

QLinearGradient ProductPalette::linearGradientFor(const QString& texto) {
    const Gradiente g = gradientFor(texto);
    QLinearGradient lg(0, 0, 1, 1);
    // In object mode the coordinates run from 0 to 1 over the painted shape, so (1, 1) is its
    // bottom-right corner at any size.
    lg.setCoordinateMode(QGradient::ObjectMode);
    lg.setColorAt(0, g.desde);
    lg.setColorAt(1, g.hasta);
    return lg;
}
