#pragma once
// Colours of products and categories at the point of sale: a fixed colour for
// well-known category words, a stable palette colour for any other name, and
// the harmonising that keeps neighbouring categories apart in hue.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QLinearGradient>

#include <optional>
#include "core/theme/app_palette.h"

class ProductPalette {
public:
    static const QList<quint32>& palette();  // the 16 colours, in order

    // A null name is an absent one (the id is used); a blank given name is grey.
    static quint32 colorForCategoria(const QString& nombre, const std::optional<QString>& idCategoria = std::nullopt);
    static constexpr quint32 kGris = AppPalette::kSlate400;
    // Hue distance in degrees, 0..180 (see the rules for greys).
    static double calcularDistanciaHue(quint32 a, quint32 b);
    static QHash<QString, quint32> armonizarColoresCategorias(const QList<QPair<QString, QString>>& categorias,
                                                             const QHash<QString, quint32>& guardados);

    struct Gradiente {
        QColor desde;
        QColor hasta;
    };
    static Gradiente gradientFor(const QString& texto);
    // The same two colours as a top-left to bottom-right gradient over the painted object.
    static QLinearGradient linearGradientFor(const QString& texto);

    // Stable across runs (unlike qHash, which is seeded per process).
    static quint32 hashTexto(const QString& texto);
};
