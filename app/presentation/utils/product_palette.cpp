#include "presentation/utils/product_palette.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct Palabra {
    const char16_t* clave;
    quint32 color;
};

// Trade words that always take the same colour.
const Palabra kPalabras[] = {
    {u"bebida", 0xFF0891B2}, {u"refresco", 0xFF0891B2}, {u"agua", 0xFF0284C7}, {u"cafe", 0xFF78350F},
    {u"café", 0xFF78350F},   {u"ala", 0xFFEA580C},      {u"boneless", 0xFFEA580C}, {u"combo", 0xFF7C3AED},
    {u"paquete", 0xFF7C3AED}, {u"postre", 0xFFDB2777},  {u"lavado", 0xFF0D9488}, {u"encerado", 0xFF0D9488},
    {u"taco", 0xFFD97706},   {u"cerveza", 0xFFB45309},  {u"ensalada", 0xFF16A34A}, {u"corte", 0xFF475569},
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
    for (const Palabra& p : kPalabras)
        if (!limpio.isEmpty() && limpio.contains(QString::fromUtf16(p.clave))) return p.color;
    QString texto = !nombre.trimmed().isEmpty() ? nombre : idCategoria.value_or(QString());
    if (texto.trimmed().isEmpty()) texto = u"default"_s;
    texto = texto.trimmed().toLower();
    if (texto.isEmpty() || texto == u"default" || texto == u"sin_categoria") return 0xFF94A3B8;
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
        {0xFF3B82F6, 0xFF1E40AF}, {0xFFF97316, 0xFFC2410C}, {0xFF8B5CF6, 0xFF6D28D9}, {0xFF22C55E, 0xFF15803D},
        {0xFFF59E0B, 0xFFB45309}, {0xFFF43F5E, 0xFFBE123C}, {0xFF84CC16, 0xFF4D7C0F}, {0xFF06B6D4, 0xFF0E7490},
        {0xFFEC4899, 0xFFBE185D}, {0xFF14B8A6, 0xFF0F766E}, {0xFF6366F1, 0xFF4338CA}, {0xFF64748B, 0xFF334155}};
    const auto& [a, b] = kGradientes.at(int(hashTexto(texto) % 12));
    return {QColor::fromRgba(a), QColor::fromRgba(b)};
}
