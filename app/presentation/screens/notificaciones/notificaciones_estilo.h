#pragma once
// Small drawing helpers shared by the inbox cards and screens.

#include <QtGui/QColor>
#include <QtGui/QRgb>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace NotificacionesEstilo {

QString css(QRgb color, double opacidad = 1.0);
// A wrapped label of `px` pixels, `peso` weight, in `color`.
QLabel* texto(const QString& t, QWidget* parent, int px, int peso, QRgb color);
// A button filled with `fondo` (outlined in it when `borde`).
QPushButton* boton(const QString& t, QRgb color, bool borde, QWidget* parent);
// "$" and two decimals, no grouping.
QString dinero(double monto);

}  // namespace NotificacionesEstilo
