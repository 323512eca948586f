#pragma once
// The answer of the PIN authorisation dialog.

#include <QtCore/QString>

#include <optional>

struct ResultadoAutorizacion {
    bool autorizado = true;
    bool remoto = false;
    QString nombreAutorizador{};
    QString idAutorizador{};  // the employee whose PIN authorised
    // The back end's single-use grant for that PIN: passed in the action's
    // p_auditoria, it names the authoriser in the activity log.
    std::optional<QString> idAutorizacion{};
    QString metodo = QStringLiteral("pin");
    QString motivo{};
};
