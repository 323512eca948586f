#pragma once
// Who the ticket is for: a phone that finds the customer (debt, points, vehicles,
// addresses) or a walk-in's name, written into the ticket on confirmation. The
// state and rules live in IdentificarClienteProvider; this renders and forwards.
//
//   const auto r = co_await ModalIdentificarCliente::show(this, container, {.pedirDireccion = true});

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "presentation/providers/clientes/identificar_cliente_provider.h"

class AppContainer;
class UiAviso;
namespace backendkit {
class BackendClient;
}
class ClientesRepository;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ModalDireccionSelectorSection;
class ModalVehiculoSelectorSection;
class VehiculosRepository;

struct ModalIdentificarClienteOpciones {
    bool actualizarCartProvider = true;
    bool forzarAutolavado = false;
    bool pedirDireccion = false;
    std::optional<QString> titulo{};
    std::optional<QString> subtitulo{};
    std::optional<QString> textoBotonConfirmar{};
};

class ModalIdentificarCliente : public QDialog {
    Q_OBJECT
public:
    using Opciones = ModalIdentificarClienteOpciones;

    ModalIdentificarCliente(AppContainer& container, backendkit::BackendClient& client, Opciones opciones,
                            QWidget* parent = nullptr);
    ~ModalIdentificarCliente() override;

    // None when cancelled, closed or sent to the debt details.
    static QCoro::Task<std::optional<ClienteIdentificadoResult>> show(QWidget* posicion, AppContainer& container,
                                                                      Opciones opciones = {});

    IdentificarClienteProvider& provider() { return *provider_; }
    const std::optional<ClienteIdentificadoResult>& resultado() const { return resultado_; }
    // At most 520 wide with 20 on each side, as tall as its content within 24 above and below.
    void ajustarTamano(QSize ventana);

private:
    void render();
    QCoro::Task<> confirmar();
    void verDetalles();

    AppContainer& container_;
    Opciones opciones_;
    std::unique_ptr<ClientesRepository> clientes_;
    std::unique_ptr<VehiculosRepository> vehiculos_;
    std::unique_ptr<IdentificarClienteProvider> provider_;
    bool esMesero_ = false;
    std::optional<ClienteIdentificadoResult> resultado_;

    QWidget* body_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    QLabel* buscando_ = nullptr;
    QPushButton* limpiar_ = nullptr;
    QWidget* bannerDeuda_ = nullptr;
    QLabel* montoDeuda_ = nullptr;
    QWidget* registrado_ = nullptr;
    QLabel* puntos_ = nullptr;
    QLabel* vencidos_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    ModalVehiculoSelectorSection* vehiculo_ = nullptr;
    ModalDireccionSelectorSection* direccion_ = nullptr;
    UiAviso* error_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};
