#pragma once
// A `clientes` row.

#include <QtCore/QJsonObject>

#include <optional>

#include "domain/entities/cliente.h"

struct ClienteDto {
    QString id;
    std::optional<QString> nombreCompleto;
    std::optional<QString> telefono;
    std::optional<QString> email;
    bool bloqueado = false;
    double saldoVeko = 0;

    static ClienteDto fromJson(const QJsonObject& row);
    // A missing name or phone becomes "".
    Cliente toDomain() const;
};
