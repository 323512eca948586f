#pragma once
// Lines for the program's log.

#include <QtCore/QDebug>
#include <QtCore/QString>

class Registro {
public:
    // A warning line as it is written, without quotes.
    static void advertencia(const QString& linea) { qWarning().noquote() << linea; }
};
