#pragma once
// Small pieces both charge front ends build their widgets with.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <utility>

#include "domain/enums/metodo_pago.h"

class QLabel;
class QWidget;

namespace CobroEstilo {

// A word-wrapping label with an object name; a colour a Part fixes and a size
// of the theme's font when given.
QLabel* etiqueta(QWidget* parent, const QString& nombre, const QColor& color = {}, int px = 0, int peso = 400);

// The payment methods in button order; narrow buttons show "Transf.".
const QList<std::pair<MetodoPago, QString>>& metodos(bool abreviado);

}  // namespace CobroEstilo
