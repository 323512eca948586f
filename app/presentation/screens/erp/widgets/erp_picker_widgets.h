#pragma once
// Pieces the console's period pickers share: chevron buttons, text buttons and
// the style of a selectable cell.

#include <QtCore/QString>

class QPushButton;
class QWidget;

namespace ErpPicker {

QPushButton* chevron(char32_t glifo, QWidget* parent);
QPushButton* botonTexto(const QString& texto, QWidget* parent);
QString hojaCelda(bool seleccionada, bool actual);

}  // namespace ErpPicker
