#pragma once
// Corrects the payment method of a paid order (cash, transfer or card), so
// that the cash close adds up; credit is not offered.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class QPushButton;

class DialogoMetodoPagoPedido : public QDialog {
    Q_OBJECT
public:
    enum class Resultado { sinCambio, cambiado, fallo };

    DialogoMetodoPagoPedido(AppContainer& c, Venta venta, QWidget* parent = nullptr);
    // sinCambio when closed or when the order already had the chosen method.
    static QCoro::Task<std::pair<Resultado, MetodoPago>> mostrar(AppContainer& c, QWidget* context, Venta venta);

    void elegir(MetodoPago m);
    MetodoPago eleccion() const { return eleccion_; }
    QPushButton* confirmar() const { return confirmar_; }
    QPushButton* opcion(MetodoPago m) const;
    Resultado resultado() const { return resultado_; }
    QCoro::Task<> confirmarCambio();

private:
    void render();

    AppContainer& c_;
    Venta venta_;
    MetodoPago eleccion_;
    bool guardando_ = false;
    Resultado resultado_ = Resultado::sinCambio;
    QList<std::pair<MetodoPago, QPushButton*>> opciones_;
    QPushButton* cancelar_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
