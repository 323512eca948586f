/*
 * Declares the use case that puts the coupon checks in front of the repository's create call.
 */
#pragma once
// Creates a coupon after its checks.

#include <qcoro/qcorotask.h>

#include "domain/entities/cupon.h"

class MarketingRepository;

class CrearCuponUseCase {
public:

    explicit CrearCuponUseCase(MarketingRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Cupon cupon);

private:
    MarketingRepository& repository_;
};
