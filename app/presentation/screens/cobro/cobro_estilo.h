#pragma once
// Small pieces both charge front ends build their widgets with.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include <utility>

#include "domain/enums/metodo_pago.h"

class QLabel;
class QWidget;

namespace CobroEstilo {

QString hex(QRgb color);

// A word-wrapping label with an object name and an optional style sheet.
QLabel* etiqueta(QWidget* parent, const QString& nombre, const QString& estilo = {});

// The payment methods in button order; narrow buttons show "Transf.".
const QList<std::pair<MetodoPago, QString>>& metodos(bool abreviado);

}  // namespace CobroEstilo
