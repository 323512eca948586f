#pragma once
// A customer of the business, found by phone (`clientes`).

#include <QtCore/QString>

#include <optional>

struct Cliente {
    QString id;
    QString nombreCompleto;
    QString telefono;
    std::optional<QString> email;
    bool bloqueado = false;
    double balance = 0;  // column "saldo_veko"

    Cliente copyWith(const QString& nuevoNombreCompleto) const {
        Cliente c = *this;
        c.nombreCompleto = nuevoNombreCompleto;
        return c;
    }

    bool operator==(const Cliente&) const = default;
};
