#pragma once
// Who the identification dialog named: the name, the phone digits typed (none
// without digits) and the customer's id (none for a walk-in).

#include <QtCore/QString>

#include <optional>

struct ClienteIdentificadoResult {
    QString nombre;
    std::optional<QString> telefono;
    std::optional<QString> idCliente;
    bool operator==(const ClienteIdentificadoResult&) const = default;
};
