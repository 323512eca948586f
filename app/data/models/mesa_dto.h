#pragma once
// A `mesas` row; state and shape kept as their stored texts.

#include <QtCore/QJsonObject>

#include <optional>

#include "domain/entities/mesa.h"

struct MesaDto {
    QString id;
    QString nombre;
    std::optional<QString> idArea;
    double posX = 0;
    double posY = 0;
    double ancho = 200;
    double alto = 200;
    QString estatus = QStringLiteral("libre");
    QString forma = QStringLiteral("cuadrada");
    bool activa = true;

    // "id_mesa" else "id", "nombre_mesa" else "nombre"; never fails for a missing column.
    static MesaDto fromJson(const QJsonObject& row);
    static MesaDto fromDomain(const Mesa& mesa);
    Mesa toDomain() const;
    QJsonObject toJson() const;
};
