#pragma once
// Deletes a coupon that was never used.

#include <qcoro/qcorotask.h>

#include "domain/entities/cupon.h"

class MarketingRepository;

class EliminarCuponUseCase {
public:

    explicit EliminarCuponUseCase(MarketingRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Cupon cupon);

private:
    MarketingRepository& repository_;
};
