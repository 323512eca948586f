#pragma once
// Small drawing pieces the ticket's rows share: tinted cards, one-line labels,
// modality icons and round icon buttons.

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtCore/QString>

#include "core/theme/app_palette.h"
#include "presentation/providers/cart/order_modality.h"

class QAbstractButton;
class QLabel;
class QWidget;

namespace CartRowParts {

constexpr QRgb kCian = AppPalette::kCyan500;
constexpr QRgb kVioleta = AppPalette::kViolet500;
constexpr QRgb kNaranja = AppPalette::kOrange500;
constexpr QRgb kRojo = AppTheme::kDanger;
constexpr QRgb kTinta = AppPalette::kGray900;
constexpr QRgb kGris = AppPalette::kGray500;
constexpr QRgb kCielo = AppPalette::kSky500;

// Fill and border in `color` at the given opacities, of a UiSuperficie or a UiBotonSuperficie.
void tintar(QWidget* w, QRgb color, double fill, double border, int radius = 16);
// A one-line label that elides to its width.
QLabel* linea(const QString& name, int px, int weight, QRgb color, QWidget* parent);
QPixmap iconoModalidad(OrderModality m, QRgb color, int size);
// A round icon button tinted in `color` (no tooltip when empty).
QAbstractButton* botonRedondo(const QString& name, const QString& symbol, QRgb color, int size,
                              const QString& tooltip, QWidget* parent);
// A plain icon (no frame), for the wide rows.
QAbstractButton* icono(const QString& name, const QString& symbol, QRgb color, int size, QWidget* parent);

}  // namespace CartRowParts
