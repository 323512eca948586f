#pragma once
// A `grupos_modificadores` row with its embedded "opciones_modificadores".

#include <QtCore/QJsonObject>

#include <optional>

#include "domain/entities/grupo_personalizacion.h"

class GrupoPersonalizacionModel {
public:
    // A condition given here wins over the row's own column.
    static GrupoPersonalizacion fromJson(const QJsonObject& row,
                                         std::optional<QString> idVarianteCondicion = std::nullopt,
                                         std::optional<QString> idOpcionCondicion = std::nullopt);
    // Neither the options nor the conditions are written.
    static QJsonObject toJson(const GrupoPersonalizacion& grupo);
};
