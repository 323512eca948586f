#pragma once
// Who authorised a cashier's close of their register.

#include <QtCore/QString>

#include <optional>

struct ResultadoAprobacionCierre {
    bool autorizado = true;
    QString nombreAutorizador{};
    QString idAutorizador{};
    QString metodo = QStringLiteral("pin_cajero");
    std::optional<QString> idAutorizacion{};  // the PIN's single-use grant, for the close's p_auditoria

    static ResultadoAprobacionCierre aprobado(const QString& id, const QString& nombre) {
        ResultadoAprobacionCierre r;
        r.idAutorizador = id;
        r.nombreAutorizador = nombre;
        return r;
    }
};
