/*
 * Declares the use case that replaces a stored order's content from a draft, sharing the draft
 * checks with order creation. The ids travel beside the draft and are forwarded unchecked.
 */
#pragma once
// Edits an order after the draft checks.

#include <qcoro/qcorotask.h>

#include "domain/entities/editar_pedido_resultado.h"
#include "domain/entities/venta_draft.h"

#include <QtCore/QString>

class VentasRepository;

class EditarPedidoUseCase {
public:
    struct Params {
        VentaDraft draft{};
        QString idNegocio{};
        QString idVenta{};
    };

    explicit EditarPedidoUseCase(VentasRepository& repository) : repository_(repository) {}
    QCoro::Task<EditarPedidoResultado> call(Params params);

private:
    VentasRepository& repository_;
};
