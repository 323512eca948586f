#pragma once
// The customer of a take-away or delivery ticket: found by phone, with points
// and saved addresses; an address picked, added or corrected (typed, from a maps
// link or a pin on the map), the customer created when the phone is new, then
// both written into the ticket. A car-wash ticket then opens the vehicle selector.
// The rules live in SelectorClienteProvider.

#include <QCoro/QCoroTask>

#include <memory>

#include "presentation/providers/clientes/selector_cliente_provider.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class ClienteDireccionesList;
class ClienteNuevoForm;
class ClienteSearchBar;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UiAviso;
namespace backendkit {
class BackendClient;
}

class SelectorClienteSheet : public AdaptiveContent {
    Q_OBJECT
public:
    SelectorClienteSheet(std::unique_ptr<ClientesRepository> clientes, CartProvider* cart,
                         std::optional<SelectorClienteNegocio> negocio, SelectorClienteProvider::Geocodificar geocodificar,
                         SelectorClienteProvider::ElegirEnMapa elegirEnMapa, QWidget* parent = nullptr);
    ~SelectorClienteSheet() override;

    // Opens over the context; returns when it closes (its effect is on the cart).
    static QCoro::Task<> show(QWidget* context, AppContainer& container);

    SelectorClienteProvider& provider() { return *provider_; }

signals:
    void vehiculoPendiente(QString idCliente, QString telefono);

private:
    void render();

    std::unique_ptr<ClientesRepository> clientes_;
    std::unique_ptr<SelectorClienteProvider> provider_;
    QVBoxLayout* body_ = nullptr;
    ClienteSearchBar* busqueda_ = nullptr;
    ClienteNuevoForm* form_ = nullptr;
    ClienteDireccionesList* lista_ = nullptr;
    UiAviso* error_ = nullptr;
    QWidget* pie_ = nullptr;
    QPushButton* principal_ = nullptr;
    QPushButton* secundario_ = nullptr;
};
