#pragma once
// The phone charge screen: the charge of a cart draft or an open sale by
// touch, with a cash field and quick amounts, and a discount coupon. Pushed on
// the navigator; closes by its back button or once a charge is done.
//
//   Navigator::navigatorKey()->push(new CobroScreen(container, venta));

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "presentation/providers/cobro/cobro_state.h"

class AppContainer;
class CobroAvisoRepartidor;
class CobroCifraBox;
class CobroMetodoTabs;
class CobroMontosRapidos;
class CobroCreditoInfoCard;
class CobroImpresionSwitches;
class QLabel;
class QLineEdit;
class QPushButton;
class UiBoton;
class UiSuperficie;
class UiTarjeta;
class UiTarjetaOpcion;
class VentasProvider;

class CobroScreen : public QWidget {
    Q_OBJECT
public:
    CobroScreen(AppContainer& container, Venta venta, QWidget* parent = nullptr);
    CobroScreen(AppContainer& container, VentaDraft draft, QWidget* parent = nullptr);
    CobroScreen(AppContainer& container, AperturaCobro apertura, QWidget* parent = nullptr);

    CobroState& state() { return *state_; }
    QCoro::Task<> confirmar();
    // The coupon dialog; completes when it closes.
    QCoro::Task<> mostrarDialogoCupon();

private:
    void render();
    void setMontoRecibido(const QString& texto);
    QCoro::Task<> identificarCliente();
    QCoro::Task<> aplicarCupon(QPointer<QDialog> dialogo, QPointer<QLineEdit> campo, QPointer<QLabel> error,
                               QPointer<UiBoton> aplicar);
    void cerrar();

    AppContainer& container_;
    VentasProvider& ventas_;
    CobroState* state_ = nullptr;

    QLabel* captionTotal_ = nullptr;
    QLabel* recobro_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* notaEnvio_ = nullptr;
    UiTarjetaOpcion* cuponFila_ = nullptr;
    UiSuperficie* cuponAplicado_ = nullptr;
    QLabel* cuponTitulo_ = nullptr;
    QLabel* cuponDescuento_ = nullptr;
    CobroMetodoTabs* metodos_ = nullptr;
    QWidget* panelEfectivo_ = nullptr;
    QLineEdit* campo_ = nullptr;
    UiBoton* limpiar_ = nullptr;
    CobroCifraBox* cambioBox_ = nullptr;
    CobroMontosRapidos* rapidos_ = nullptr;
    UiTarjeta* placeholder_ = nullptr;
    QLabel* placeholderTitulo_ = nullptr;
    QLabel* placeholderTexto_ = nullptr;
    CobroCreditoInfoCard* credito_ = nullptr;
    CobroAvisoRepartidor* aviso_ = nullptr;
    CobroImpresionSwitches* switches_ = nullptr;
    UiBoton* cta_ = nullptr;
};
