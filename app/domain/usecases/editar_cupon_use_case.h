#pragma once
// Edits a stored coupon after its checks.

#include <qcoro/qcorotask.h>

#include "domain/entities/cupon.h"

class MarketingRepository;

class EditarCuponUseCase {
public:

    explicit EditarCuponUseCase(MarketingRepository& repository) : repository_(repository) {}
    QCoro::Task<> call(Cupon cupon);

private:
    MarketingRepository& repository_;
};
