#pragma once
// Creates an order from a draft after the draft checks.

#include <qcoro/qcorotask.h>

#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"

class VentasRepository;

class CrearPedidoUseCase {
public:

    explicit CrearPedidoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<Venta> call(VentaDraft draft);

private:
    VentasRepository& repository_;
};
