#pragma once
// The bar of action buttons at the foot of the order detail: which after-sale
// actions the order and the acting role allow, in their rows and colours. It
// follows the acting employee and the signed-in profile, and prints the
// pre-bill itself; every other button goes to the detail.

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include <functional>

#include "domain/entities/venta.h"
#include "presentation/screens/pedidos/pedido_acciones_reglas.h"

class AppContainer;
class QVBoxLayout;

class PedidoAcciones : public QWidget {
    Q_OBJECT
public:
    struct Params {
        Venta venta;
        bool procesando = false;
        bool modoDivision = false;
        double totalSeleccionado = 0;
        // Every button but "Precuenta".
        std::function<void(PedidoAccionesReglas::Boton)> onAccion;
    };

    PedidoAcciones(AppContainer& c, Params params, QWidget* parent = nullptr);

    // The pre-bill on the cashier printers; the printing reports its own outcome.
    QCoro::Task<> imprimirPrecuenta();

private:
    void construir();

    AppContainer& c_;
    Params p_;
    QVBoxLayout* col_ = nullptr;
};
