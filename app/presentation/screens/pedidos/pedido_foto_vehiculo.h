#pragma once
// The vehicle's photo in the order detail: the stored picture (tap to see it
// whole, "Cambiar foto" to replace it) or a button to take or attach one. A new
// photo is uploaded and written on the order and the customer's vehicle.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class QPushButton;

class PedidoFotoVehiculo : public QWidget {
    Q_OBJECT
public:
    PedidoFotoVehiculo(AppContainer& c, Venta venta, std::function<void()> onRecargar, QWidget* parent = nullptr);

    bool subiendo() const { return subiendo_; }
    QPushButton* botonAdjuntar() const { return adjuntar_; }
    QPushButton* botonCambiar() const { return cambiar_; }
    QPushButton* botonVer() const { return ver_; }

    // Asks for the source (camera or files), then uploads and saves the photo.
    QCoro::Task<> tomarOActualizarFoto();
    QCoro::Task<> mostrarFotoCompleta();

private:
    void render();

    AppContainer& c_;
    Venta venta_;
    std::function<void()> onRecargar_;
    bool subiendo_ = false;
    QPushButton* adjuntar_ = nullptr;
    QPushButton* cambiar_ = nullptr;
    QPushButton* ver_ = nullptr;
};
