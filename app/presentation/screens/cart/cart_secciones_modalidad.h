#pragma once
// The sections under the modality grid that the phone sheet and the wide
// panel both rebuild when the modality changes: the modality's rows first,
// then the vehicle badge (phone only), then the scheduling picker.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "presentation/providers/cart/order_modality.h"

class QVBoxLayout;

class CartSeccionesModalidad {
public:
    using Filas = std::function<QWidget*(std::optional<OrderModality> modality, QWidget* parent)>;
    using Agendar = std::function<QWidget*(bool opcional, QWidget* parent)>;

    // The sections go into `col`, built with `host` as their parent.
    CartSeccionesModalidad(QVBoxLayout* col, QWidget* host, Filas filas, Agendar agendar, QWidget* vehiculo = nullptr);

    // Rebuilds what depends on `modality` when it differs from the last one.
    void mostrar(std::optional<OrderModality> modality);

private:
    QVBoxLayout* col_;
    QWidget* host_;
    Filas filasDe_;
    Agendar agendarDe_;
    QWidget* vehiculo_;
    QWidget* filas_ = nullptr;
    QWidget* agendar_ = nullptr;
    std::optional<std::optional<OrderModality>> filasPara_;
    std::optional<bool> agendarOpcional_;
};
