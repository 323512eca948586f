#pragma once
// The pieces the device-linking sheets share: their column with its drag handle,
// the message boxes and the 6-digit code entry.

#include <QtGui/QRgb>

class BottomSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace VinculoWidgets {

// The sheet's column (at most 560 wide) with the handle already in it.
QVBoxLayout* columna(BottomSheet* sheet);
// A message box in the colour given (red error, green success), hidden until it has text.
QLabel* caja(QRgb color, QWidget* parent);
// Digits only, at most 6, large spaced type, hint "------".
QLineEdit* campoCodigo(QWidget* parent);
// "Escanear Código QR".
QPushButton* botonEscanear(QWidget* parent);
// "o ingresa el código", centred and muted.
QLabel* separador(QWidget* parent);

}  // namespace VinculoWidgets
