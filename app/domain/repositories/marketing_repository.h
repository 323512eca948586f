/*
 * Abstract access to a business's coupons, with awaited listing, lookup by code, creation, editing
 * and deletion.
 */
#pragma once
// Discount coupons.

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "domain/entities/cupon.h"

class MarketingRepository {
public:
    virtual ~MarketingRepository() = default;

    // Newest first.
    virtual QCoro::Task<QList<Cupon>> getCupones(QString idNegocio) = 0;
    // The answer may hold no coupon, so test the optional before reading it.
    virtual QCoro::Task<std::optional<Cupon>> getCuponPorCodigo(QString codigo, QString idNegocio) = 0;
    virtual QCoro::Task<> crearCupon(Cupon cupon) = 0;
    virtual QCoro::Task<> editarCupon(Cupon cupon) = 0;
    virtual QCoro::Task<> eliminarCupon(QString idCupon) = 0;
};
