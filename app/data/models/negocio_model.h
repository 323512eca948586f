#pragma once
// A `negocios` row (or the device's cached copy of one).

#include <QtCore/QJsonObject>

#include "domain/entities/negocio.h"

class NegocioModel {
public:
    static Negocio fromJson(const QJsonObject& row);
    static QJsonObject toJson(const Negocio& negocio);
};
