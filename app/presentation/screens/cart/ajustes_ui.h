#pragma once
// Pieces the ticket adjustments tabs share: choice and preset chips, captions,
// tinted notes, value fields and the texts a value field loads with.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace AjustesUi {

// A rounded chip; `seleccionado` tints it with the accent and makes its label bold.
QPushButton* chip(const QString& texto, QWidget* parent);
void setChipSeleccionado(QPushButton* chip, bool seleccionado);
bool chipSeleccionado(const QPushButton* chip);

// Chips in rows of `columnas` cells of equal width.
QGridLayout* rejilla(const QList<QPushButton*>& chips, int columnas);

// A small bold caption above a field.
QLabel* caption(const QString& texto, QWidget* parent);
// A card of `color` tint with its text in that colour (word-wrapped).
QLabel* nota(QRgb color, QWidget* parent);
void pintarNota(QLabel* nota, QRgb color);

// A one-line value field with the theme's input look.
QLineEdit* campo(const QString& objectName, const QString& hint, QWidget* parent);

// What a money or percentage field shows for a stored value: up to two
// decimals without trailing zeros (12.5 → "12.5", 13 → "13"), empty for 0 or less.
QString textoValor(double valor);

}  // namespace AjustesUi
