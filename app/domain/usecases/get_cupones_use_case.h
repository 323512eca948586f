/*
 * Declares a one-call use case over a borrowed repository, which must outlive it and any call
 * still being awaited.
 */
#pragma once
// The business's coupons, newest first.

#include <qcoro/qcorotask.h>

#include "domain/entities/cupon.h"

#include <QtCore/QList>
#include <QtCore/QString>

class MarketingRepository;

class GetCuponesUseCase {
public:

    explicit GetCuponesUseCase(MarketingRepository& repository) : repository_(repository) {}
    QCoro::Task<QList<Cupon>> call(QString idNegocio);

private:
    MarketingRepository& repository_;
};
