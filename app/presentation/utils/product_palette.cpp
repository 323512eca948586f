#include "presentation/utils/product_palette.h"

#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

struct Fila {
    std::initializer_list<const char16_t*> claves;
    quint32 color;
};

// Trade words that always take the same colour; the first row that hits wins
// ("tacos de mariscos" is a taco).
const Fila kFilas[] = {
    {{u"bebida", u"drink", u"refresc", u"agua", u"jugo"}, 0xFF0284C7},
    {{u"boneles", u"bonele", u"alita", u"costilla"}, 0xFFEA580C},
    {{u"charola"}, 0xFF7C3AED},
    {{u"combo", u"paquete"}, 0xFF4F46E5},
    {{u"complemen", u"papa", u"side", u"snack"}, 0xFFD97706},
    {{u"hamburguesa", u"burger"}, 0xFFE11D48},
    {{u"hotdog", u"perro"}, 0xFFDC2626},
    {{u"pizza"}, 0xFFC2410C},
    {{u"taco"}, 0xFF65A30D},
    {{u"postre", u"helado", u"dulce", u"nieve"}, 0xFFDB2777},
    {{u"mar", u"pescad", u"marisco", u"ceviche"}, 0xFF0891B2},
    {{u"cafe", u"café"}, 0xFF78350F},
    {{u"cerveza", u"beer", u"licor", u"alcohol"}, 0xFFB45309},
    {{u"ensalada", u"salad", u"fit", u"saludable"}, 0xFF16A34A},
    {{u"corte", u"barber", u"cabello", u"estil"}, 0xFF8B5CF6},
    {{u"una", u"uñas", u"manicur", u"pedicur"}, 0xFFEC4899},
    {{u"masaje", u"spa", u"terapia", u"facial"}, 0xFF0D9488},
    {{u"reparacion", u"taller", u"mecanic", u"mantenimiento"}, 0xFF475569},
    {{u"envio", u"flete", u"mandado", u"delivery"}, 0xFFF59E0B},
    {{u"clase", u"curso", u"asesoria", u"consulta"}, 0xFF6366F1},
    {{u"limpieza", u"lavado", u"auto"}, 0xFF0EA5E9},
};

double hueOf(const QColor& c) {
    const double h = c.hsvHueF();
    return h < 0 ? 0 : h * 360.0;
}

}  // namespace

const QList<quint32>& ProductPalette::palette() {
    static const QList<quint32> colores{0xFF0284C7, 0xFFEA580C, 0xFF7C3AED, 0xFF16A34A, 0xFFD97706, 0xFFE11D48,
                                        0xFF65A30D, 0xFF0891B2, 0xFFDB2777, 0xFF0D9488, 0xFF6366F1, 0xFFB45309,
                                        0xFF8B5CF6, 0xFF78350F, 0xFFDC2626, 0xFF475569};
    return colores;
}

quint32 ProductPalette::hashTexto(const QString& texto) {
    quint32 h = 2166136261u;
    for (const QChar c : texto) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

quint32 ProductPalette::colorForCategoria(const QString& nombre, const std::optional<QString>& idCategoria) {
    const QString limpio = nombre.trimmed().toLower();
    if (!limpio.isEmpty())
        for (const Fila& f : kFilas)
            for (const char16_t* clave : f.claves)
                if (limpio.contains(QString::fromUtf16(clave))) return f.color;
    // A blank name is still a given name: only an absent one falls back to the id.
    QString texto = !nombre.isNull() ? nombre : idCategoria.value_or(u"default"_s);
    texto = texto.trimmed().toLower();
    if (texto.isEmpty() || texto == u"default" || texto == u"sin_categoria") return kGris;
    return palette().at(int(hashTexto(texto) % 16));
}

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
                quint32 masLejano = palette().first();
                double masLejos = -1;
                for (quint32 candidato : palette()) {
                    const double dPrevio = calcularDistanciaHue(candidato, previo);
                    if (dPrevio > masLejos) {
                        masLejos = dPrevio;
                        masLejano = candidato;
                    }
                    if (dPrevio < 42) continue;
                    const double dSiguiente =
                        i + 1 < categorias.size() ? calcularDistanciaHue(candidato, base.at(i + 1)) : 180.0;
                    double puntos = 1.5 * dPrevio + 0.8 * dSiguiente;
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
        elegidos.append(color);
        out.insert(categorias.at(i).first, color);
    }
    return out;
}

ProductPalette::Gradiente ProductPalette::gradientFor(const QString& texto) {
    static const QList<QPair<quint32, quint32>> kGradientes{
        {0xFFF59E0B, 0xFFDC2626}, {0xFFFB923C, 0xFF7C2D12}, {0xFFFDE68A, 0xFFB45309}, {0xFFA78BFA, 0xFF581C87},
        {0xFFF87171, 0xFF7F1D1D}, {0xFFEF4444, 0xFF450A0A}, {0xFFFBBF24, 0xFF78350F}, {0xFFFCD34D, 0xFF92400E},
        {0xFF86EFAC, 0xFF14532D}, {0xFFF472B6, 0xFF831843}, {0xFF22D3EE, 0xFF0E7490}, {0xFF6366F1, 0xFF312E81}};
    const auto& [a, b] = kGradientes.at(int(hashTexto(texto) % 12));
    return {QColor::fromRgba(a), QColor::fromRgba(b)};
}

QLinearGradient ProductPalette::linearGradientFor(const QString& texto) {
    const Gradiente g = gradientFor(texto);
    QLinearGradient lg(0, 0, 1, 1);
    lg.setCoordinateMode(QGradient::ObjectMode);
    lg.setColorAt(0, g.desde);
    lg.setColorAt(1, g.hasta);
    return lg;
}
