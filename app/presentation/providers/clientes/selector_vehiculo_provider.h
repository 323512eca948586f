#pragma once
// The state and rules of the vehicle selector: the customer's saved vehicles,
// assigning one to the ticket, and registering or editing one (mats 1 to 10 or
// none, notes, photo) before assigning it. A vehicle of a ticket without customer
// is assigned without being stored.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/cliente_vehiculo.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/utils/subir_foto_vehiculo.h"

class VehiculosRepository;

struct SelectorVehiculoState {
    bool cargando = false;
    bool guardando = false;
    bool mostrarFormulario = false;
    std::optional<ClienteVehiculo> vehiculoEditando;
    QList<ClienteVehiculo> vehiculos;
    QString tipoTamano = QStringLiteral("sedan");
    int numeroTapetes = 4;
    bool sinTapetes = false;
    std::optional<QString> fotoVehiculo;
    // Field messages of the last save attempt.
    std::optional<QString> errorMarca, errorColor;
    bool cerrado = false;  // the vehicle went to the ticket
};

struct FormularioVehiculo {
    QString marcaModelo, color, placa, notas;
};

class SelectorVehiculoProvider : public QObject {
    Q_OBJECT
public:
    using SubirFoto = SubirFotoVehiculo;
    // Shows a failure to the user (a red floating message in the app).
    using AvisarError = std::function<void(const QString&)>;

    SelectorVehiculoProvider(VehiculosRepository& vehiculos, CartProvider& cart, std::optional<QString> idCliente,
                             SubirFoto subirFoto, AvisarError avisar, QObject* parent = nullptr);
    ~SelectorVehiculoProvider() override;

    const SelectorVehiculoState& state() const { return state_; }
    // The notes field's first text: the ticket's reception notes.
    QString notasIniciales() const;
    // The ticket's vehicle (its row shows as selected).
    std::optional<ClienteVehiculo> enTicket() const { return cart_ ? cart_->state().vehiculo : std::nullopt; }

    QCoro::Task<> abrir();
    void nuevo();
    void editar(const ClienteVehiculo& vehiculo);
    void verLista();
    void asignar(const ClienteVehiculo& vehiculo);
    void setTipoTamano(const QString& tipo);
    void setNumeroTapetes(int n);  // the buttons keep it within 1..10; a count above 10 only steps down
    void setSinTapetes(bool sin);
    void setFotoVehiculo(std::optional<QString> ruta);
    // True when the vehicle went to the ticket.
    QCoro::Task<bool> guardar(FormularioVehiculo formulario);

signals:
    void changed();

private:
    void setState(SelectorVehiculoState s);
    void alTicket(const ClienteVehiculo& vehiculo, int tapetes, const std::optional<QString>& notas);
    QCoro::Task<std::optional<QString>> subirFoto(QString registro);

    VehiculosRepository& vehiculos_;
    QPointer<CartProvider> cart_;
    std::optional<QString> idCliente_;
    SubirFoto subirFoto_;
    AvisarError avisar_;
    SelectorVehiculoState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
