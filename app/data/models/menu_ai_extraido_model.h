#pragma once
// JSON of the menu read by the assistant; the same keys both ways. A value of
// the wrong JSON type fails the whole read with FormatException.

#include <QtCore/QJsonObject>

#include "domain/entities/menu_ai_extraido.h"

class MenuAiExtraidoModel {
public:
    // Categories merged by trimmed name (first seen first), blank categories and
    // products dropped, categories left without products left out.
    static MenuAiExtraido fromJson(const QJsonObject& json);
    static CategoriaExtraida categoriaFromJson(const QJsonObject& json);
    static ProductoExtraido productoFromJson(const QJsonObject& json);
    static VarianteExtraida varianteFromJson(const QJsonObject& json);
    static GrupoModificadoresExtraido grupoFromJson(const QJsonObject& json);
    static OpcionModificadorExtraida opcionFromJson(const QJsonObject& json);

    // The parsed JSON no longer tells 1 from 1.0: a limit written with a fraction
    // or an exponent in the answer's text fails here, before it is parsed.
    static void exigirLimitesEnteros(QStringView jsonText);

    static QJsonObject toJson(const MenuAiExtraido& menu);
    static QJsonObject toJson(const CategoriaExtraida& categoria);
    static QJsonObject toJson(const ProductoExtraido& producto);
    static QJsonObject toJson(const VarianteExtraida& variante);
    static QJsonObject toJson(const GrupoModificadoresExtraido& grupo);
    static QJsonObject toJson(const OpcionModificadorExtraida& opcion);
};
