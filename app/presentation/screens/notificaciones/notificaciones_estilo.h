#pragma once
// Small drawing helpers shared by the inbox cards and screens.

#include <QtGui/QColor>
#include <QtGui/QRgb>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "presentation/widgets/ui/ui_boton.h"

namespace NotificacionesEstilo {

// An opaque colour for a rich-text run ("#64748b").
QString colorHtml(QRgb color);
// A wrapped label of `px` pixels, `peso` weight, in `color`.
QLabel* texto(const QString& t, QWidget* parent, int px, int peso, QRgb color);
// A kit button filled with `color` (outlined in it when `borde`).
UiBoton* boton(const QString& t, QRgb color, bool borde, QWidget* parent);
// "$" and two decimals, no grouping (as the inbox writes money).
QString dinero(double monto);

}  // namespace NotificacionesEstilo
