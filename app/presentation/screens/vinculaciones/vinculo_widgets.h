#pragma once
// The pieces the device-linking sheets share: their column with its drag handle,
// the message boxes and the 6-digit code entry.

#include "presentation/widgets/ui/ui_estilo.h"

class BottomSheet;
class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace VinculoWidgets {

// The sheet's column (at most 560 wide) with the handle already in it.
QVBoxLayout* columna(BottomSheet* sheet);
// A message box in a tone (danger for an error, success), hidden until it has text.
UiAviso* caja(UiEstilo::Tono tono, QWidget* parent);
// Digits only, at most 6, large spaced type, hint "------".
QLineEdit* campoCodigo(QWidget* parent);
// "Escanear Código QR".
QPushButton* botonEscanear(QWidget* parent);
// "o ingresa el código", centred and muted.
QLabel* separador(QWidget* parent);

}  // namespace VinculoWidgets
