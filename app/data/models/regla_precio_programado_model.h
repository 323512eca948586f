#pragma once
// Row mapping of a scheduled price rule (reglas_precio_programado with its
// embedded regla_precio_categorias and regla_precio_productos rows).

#include <QtCore/QJsonObject>

#include "domain/entities/regla_precio_programado.h"
#include "domain/repositories/precios_programados_repository.h"

class ReglaPrecioProgramadoModel {
public:
    // A name or kind that is not text fails with FormatException.
    static ReglaPrecioProgramado fromJson(const QJsonObject& row);
    // The written columns (no id, business or dates); a time of exactly 5
    // characters gets ":00".
    static QJsonObject toJson(const PreciosProgramadosRepository::NuevaRegla& regla, bool activo);
    static QString horaParaGuardar(const QString& hora);
};
