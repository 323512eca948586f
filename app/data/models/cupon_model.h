#pragma once
// Row mapping of a coupon (cupones).

#include <QtCore/QJsonObject>

#include "domain/entities/cupon.h"

class CuponModel {
public:
    // Missing required text or stock_maximo, or a wrong type: FormatException.
    static Cupon fromJson(const QJsonObject& row);
    // The insert/update map; id_cupon only when set, creado_en never written.
    static QJsonObject toJson(const Cupon& cupon);
    static Cupon fromCupon(const Cupon& cupon) { return cupon; }
};
