#pragma once
// Small pieces the cash register's screens build their texts with: a colour a
// Part fixes and a size of the theme's font, with no style string.
//
//   auto* t = CajaEstilo::etiqueta(u"Caja cerrada"_s, {CajaEstilo::tinta(), 18, 800}, card);

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QRgb>

class QLabel;
class QWidget;

namespace CajaEstilo {

struct Letra {
    QColor color;          // none: the theme's text colour
    int px = 0;            // 0: the theme's body size
    int peso = 0;          // 0: regular
    double espaciado = 0;  // letter spacing in pixels
};

// The theme's text colours (they follow light and dark).
QColor tinta();
QColor tenue();
QColor pista();
inline QColor color(QRgb c) { return QColor::fromRgba(c); }
QColor color(QRgb c, double opacidad);

// Colour and font of a label (or any widget that paints text).
void aplicar(QWidget* w, const Letra& letra);

// A word-wrapping label with its colour and font.
QLabel* etiqueta(const QString& texto, const Letra& letra, QWidget* parent);

}  // namespace CajaEstilo
