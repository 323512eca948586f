#pragma once
// A glyph of the console's icon font by code point, for labels and buttons.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtCore/QString>

class QLabel;
class QWidget;

namespace ErpGlyph {

QFont fuente(int px);
QString texto(char32_t codigo);
QLabel* etiqueta(char32_t codigo, int px, QRgb color, QWidget* parent);
void poner(QLabel* etiqueta, char32_t codigo);

}  // namespace ErpGlyph
