#pragma once
// Pieces the console's period pickers share: chevron buttons, text buttons and
// the look of a selectable cell.

#include <QtCore/QString>

class QPushButton;
class QWidget;

namespace ErpPicker {

QPushButton* chevron(const QString& glifo, QWidget* parent);
QPushButton* botonTexto(const QString& texto, QWidget* parent);
// A cell of a picker grid: filled when chosen, outlined when it is the current one.
void marcarCelda(QPushButton* celda, bool seleccionada, bool actual);

}  // namespace ErpPicker
