#pragma once
// The coupon with exactly that code in the business, or none.

#include <qcoro/qcorotask.h>

#include "domain/entities/cupon.h"

#include <QtCore/QString>

#include <optional>

class MarketingRepository;

class GetCuponPorCodigoUseCase {
public:
    struct Params {
        QString codigo{};
        QString idNegocio{};
    };

    explicit GetCuponPorCodigoUseCase(MarketingRepository& repository) : repository_(repository) {}
    QCoro::Task<std::optional<Cupon>> call(Params params);

private:
    MarketingRepository& repository_;
};
