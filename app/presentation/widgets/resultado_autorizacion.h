#pragma once
// The answer of the PIN authorisation dialog.

#include <QtCore/QString>

struct ResultadoAutorizacion {
    bool autorizado = true;
    bool remoto = false;
    QString nombreAutorizador{};
    QString idAutorizador{};  // the employee whose PIN authorised
    QString metodo = QStringLiteral("pin");
    QString motivo{};
};
