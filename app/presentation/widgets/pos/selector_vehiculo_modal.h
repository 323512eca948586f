#pragma once
// The customer's vehicles for a car-wash ticket: tap one to assign it, or
// register or edit one before assigning it. A sheet on the phone, a dialog of
// at most 560 on a wide window; the rules live in SelectorVehiculoProvider.

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "presentation/providers/clientes/selector_vehiculo_provider.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class UiBoton;
class VehiculoPhotoPicker;
namespace backendkit {
class BackendClient;
}

class SelectorVehiculoModal : public AdaptiveContent {
    Q_OBJECT
public:
    SelectorVehiculoModal(AppContainer& container, backendkit::BackendClient& client, std::optional<QString> idCliente,
                          std::optional<QString> telefono, QWidget* parent = nullptr);
    ~SelectorVehiculoModal() override;

    static QCoro::Task<> show(QWidget* posicion, AppContainer& container, std::optional<QString> idCliente,
                              std::optional<QString> telefono);

    SelectorVehiculoProvider& provider() { return *provider_; }

private:
    void render();
    QCoro::Task<> guardar();

    std::unique_ptr<VehiculosRepository> vehiculos_;
    std::unique_ptr<SelectorVehiculoProvider> provider_;
    std::optional<QString> telefono_;

    QLabel* titulo_ = nullptr;
    QLabel* subtitulo_ = nullptr;
    QPushButton* verLista_ = nullptr;
    QLabel* cargando_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QLineEdit *marca_ = nullptr, *color_ = nullptr, *placa_ = nullptr;
    QLabel *errorMarca_ = nullptr, *errorColor_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QPushButton *menos_ = nullptr, *mas_ = nullptr, *sinTapetes_ = nullptr;
    QLabel* numero_ = nullptr;
    QPlainTextEdit* notas_ = nullptr;
    VehiculoPhotoPicker* foto_ = nullptr;
    UiBoton* guardar_ = nullptr;
};
