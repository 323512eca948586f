#pragma once
// One of the business's own couriers (`repartidores_locales`).
// Two couriers are the same courier when their ids are equal.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct RepartidorLocal {
    QString id;
    QString idNegocio;
    QString nombre;
    std::optional<QString> telefono;
    bool activo = true;
    QDateTime createdAt;

    RepartidorLocal copyWith(const QString& nuevoNombre) const {
        RepartidorLocal r = *this;
        r.nombre = nuevoNombre;
        return r;
    }

    bool operator==(const RepartidorLocal& other) const { return id == other.id; }
};
