#pragma once
// The charge dialog of the wide layouts: method, received amount from the
// physical keyboard, proposed notes or the amount editor, change or balance,
// credit customer, print switches, confirm. Not closed from outside.
//
//   co_await CobroDialog::show(this, AperturaCobro{.venta = venta});

#include <QtWidgets/QDialog>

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
class QPushButton;
class UiBoton;
class UiIcono;
class UiSuperficie;
class VentasProvider;

class CobroDialog : public QDialog {
    Q_OBJECT
public:
    CobroDialog(AppContainer& container, AperturaCobro apertura, QWidget* parent = nullptr);

    // Opens the dialog over `posicion`'s window and completes when it closes.
    static QCoro::Task<> show(QWidget* posicion, AperturaCobro apertura);
    static QCoro::Task<> show(QWidget* posicion, AppContainer& container, AperturaCobro apertura);

    CobroState& state() { return *state_; }
    QCoro::Task<> confirmar();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    // As tall as its content, up to the window it opens over; the rest scrolls.
    // Never wider than that window.
    void ajustarAltura();
    QCoro::Task<> mostrarDialogoEditarMonto();
    QCoro::Task<> identificarCliente();
    bool ocupado() const;

    AppContainer& container_;
    VentasProvider& ventas_;
    CobroState* state_ = nullptr;

    UiBoton* cerrar_ = nullptr;
    CobroMetodoTabs* metodos_ = nullptr;
    QLabel* captionTotal_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* notaEnvio_ = nullptr;
    QLabel* recobro_ = nullptr;
    QWidget* filaRecibido_ = nullptr;
    QPushButton* recibidoBox_ = nullptr;
    QLabel* recibidoCaption_ = nullptr;
    QLabel* recibidoValor_ = nullptr;
    UiIcono* recibidoEditar_ = nullptr;
    CobroCifraBox* derechaBox_ = nullptr;
    CobroAvisoRepartidor* aviso_ = nullptr;
    CobroMontosRapidos* billetes_ = nullptr;
    UiSuperficie* pistaCaja_ = nullptr;
    QLabel* pista_ = nullptr;
    CobroCreditoInfoCard* credito_ = nullptr;
    QLabel* puntos_ = nullptr;
    CobroImpresionSwitches* switches_ = nullptr;
    UiBoton* confirmar_ = nullptr;
    QWidget* cuerpo_ = nullptr;
};
