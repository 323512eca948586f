/*
 * Builds the summary of one cart line in a single pass: the constructor reads the CartItem, lays
 * out the top row and adds the variant, options and note under it where they exist. The static
 * helpers turn the item into text, and an empty string from them means that block is left out. The
 * tile has no way to take new values, so a changed line needs a new tile. The chips are kept as
 * data next to their widgets, so they can be read back without going through the layout.
 */
#include "presentation/screens/cart/item_resumen_tile.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_etiqueta_caja.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/flow_layout.h"

namespace {

constexpr QRgb kRojoResumen = AppPalette::kRed500;
constexpr QRgb kRojoFondo = AppPalette::kRed50;
constexpr QRgb kRojoBorde = AppPalette::kRed200;
constexpr QRgb kNotaFondo = AppPalette::kAmber50;
constexpr QRgb kNotaBorde = AppPalette::kAmber200;
constexpr QRgb kNotaTinta = AppPalette::kAmber800;
constexpr int kSangria = 38;  // under the product's name

}  // namespace

// The price goes into the text only when it is above zero: "Queso" at 15 gives "Queso (+$15.00)"
// and is not red, while "Sin cebolla" at 0 stays as it is and is red. The prefix test ignores
// case.
ItemResumenTile::Chip ItemResumenTile::chipDe(const OpcionPersonalizacion& opcion) {
    Chip c;
    c.texto = opcion.nombre;
    if (opcion.precioAdicional > 0) c.texto += QStringLiteral(" (+") + MoneyText::pesos(opcion.precioAdicional, 2) + u')';
    c.rojo = opcion.nombre.startsWith(QStringLiteral("sin"), Qt::CaseInsensitive) || opcion.precioAdicional == 0;
    return c;
}

QString ItemResumenTile::textoVariante(const CartItem& item) {
    if (!item.variante) return {};
    return QStringLiteral("Variante: ") + item.variante->nombre + QStringLiteral(" (") +
           MoneyText::pesos(item.variante->precio, 2) + u')';
}

// A missing note and one made only of spaces both end as an empty string here, so the caller needs
// a single test.
QString ItemResumenTile::textoNota(const CartItem& item) {
    const QString nota = item.notas.value_or(QString()).trimmed();
    if (nota.isEmpty()) return {};
    return QStringLiteral("Nota: \"") + nota + u'"';
}

ItemResumenTile::ItemResumenTile(const CartItem& item, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("itemResumenTile"));
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, AppTheme::kSpaceM, 0, AppTheme::kSpaceM);
    col->setSpacing(AppTheme::kSpaceXs + 2);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(AppTheme::kSpaceS + 2);
    auto* badge = new UiEtiquetaCaja(QString::number(item.qty) + u'x', this);
    badge->setObjectName(QStringLiteral("resumenCantidad"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(28);
    badge->setFont(t.font(12, QFont::ExtraBold));
    badge->setRadio(8);
    badge->setRelleno(6, 3);
    badge->setColores(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10), {}, QColor(AppTheme::kPrimaryBlue));
    // Aligned to the top, like the subtotal, so both stay level with the first line of a name that
    // wraps.
    fila->addWidget(badge, 0, Qt::AlignTop);
    auto* nombre = new QLabel(item.producto.nombre, this);
    nombre->setObjectName(QStringLiteral("resumenNombre"));
    nombre->setWordWrap(true);
    nombre->setFont(t.font(15, QFont::Bold));
    fila->addWidget(nombre, 1);
    auto* subtotal = new QLabel(MoneyText::pesos(item.subtotal(), 2), this);
    subtotal->setObjectName(QStringLiteral("resumenSubtotal"));
    subtotal->setFont(t.font(15, QFont::Bold));
    fila->addWidget(subtotal, 0, Qt::AlignTop);
    col->addLayout(fila);

    // Puts a widget in a row of its own with a left margin, so it lines up under the name. It
    // captures col by reference and must not outlive the constructor.
    auto sangrar = [&](QWidget* w) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(kSangria, 0, 0, 0);
        h->addWidget(w, 1);
        col->addLayout(h);
    };

    if (const QString v = textoVariante(item); !v.isEmpty()) {
        auto* variante = new QLabel(v, this);
        variante->setObjectName(QStringLiteral("resumenVariante"));
        variante->setFont(t.font(13, QFont::DemiBold));
        UiEstilo::colorTexto(variante, QColor(AppTheme::kMuted));
        sangrar(variante);
    }

    // Without options no container is created, so the column gets no empty row with its spacing.
    if (!item.opciones.isEmpty()) {
        auto* caja = new QWidget(this);
        auto* flow = new FlowLayout(caja, 6, 6);
        for (const OpcionPersonalizacion& o : item.opciones) {
            const Chip c = chipDe(o);
            // Stored in the order shown, so chips() matches the widgets one to one.
            chips_ << c;
            const QColor tinta = c.rojo ? QColor(kRojoResumen) : QColor(AppTheme::kPrimaryBlue);
            const QColor fondo = c.rojo ? QColor(kRojoFondo) : AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08);
            const QColor borde = c.rojo ? QColor(kRojoBorde) : AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.25);
            // The sign is added to the label only; the texto kept in chips_ does not carry it.
            auto* chip = new UiEtiquetaCaja((c.rojo ? QStringLiteral("\u2212 ") : QStringLiteral("+ ")) + c.texto, caja);
            chip->setObjectName(QStringLiteral("chipOpcion"));
            chip->setProperty("rojo", c.rojo);
            chip->setFont(t.font(12, QFont::DemiBold));
            chip->setColores(fondo, borde, tinta);
            flow->addWidget(chip);
        }
        sangrar(caja);
    }

    if (const QString n = textoNota(item); !n.isEmpty()) {
        auto* nota = new UiEtiquetaCaja(n, this);
        nota->setObjectName(QStringLiteral("resumenNota"));
        nota->setWordWrap(true);
        QFont f = t.font(13);
        f.setItalic(true);
        nota->setFont(f);
        nota->setRelleno(10, 8);
        nota->setColores(QColor(kNotaFondo), QColor(kNotaBorde), QColor(kNotaTinta));
        sangrar(nota);
    }
}
