#pragma once
// The state and rules of the customer identification dialog: the phone searched
// 350 ms after it reaches ten digits (the delay is injectable), debt, points,
// vehicles and addresses of the found customer, and the confirmation that creates
// what is new and writes the outcome into the ticket. A search answer for a phone
// that is no longer typed is dropped; a new customer's search drops a selected
// vehicle or address that is not its own.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/cliente.h"
#include "domain/entities/cliente_vehiculo.h"
#include "domain/entities/direccion_cliente.h"
#include "domain/entities/puntos_cliente_negocio.h"
#include "domain/entities/resumen_deuda_cliente.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/utils/subir_foto_vehiculo.h"
#include "presentation/providers/clientes/cliente_identificado_result.h"

class ClientesRepository;
class VehiculosRepository;

struct IdentificarClienteState {
    QString telefono;  // the phone field's text
    QString nombre;    // the name field's text
    bool buscando = false;
    bool guardando = false;
    std::optional<QString> errorTexto;
    std::optional<Cliente> clienteEncontrado;
    std::optional<PuntosClienteNegocio> puntosCliente;
    std::optional<ResumenDeudaCliente> deudaCliente;
    QList<ClienteVehiculo> vehiculosCliente;
    std::optional<ClienteVehiculo> vehiculoSeleccionado;
    bool mostrarFormularioVehiculo = false;
    QString tipoTamano = QStringLiteral("sedan");
    int numeroTapetes = 4;
    std::optional<QString> fotoVehiculo;  // path of the picked JPEG
    QList<DireccionCliente> direccionesCliente;
    std::optional<DireccionCliente> direccionSeleccionada;
    bool mostrarFormularioDireccion = false;
};

// The new-vehicle and new-address forms as typed.
struct FormularioIdentificacion {
    QString marcaModelo, color, placa;
    QString calle, colonia, referencias;
};

struct IdentificarClienteOpciones {
    bool actualizarCartProvider = true;
    bool forzarAutolavado = false;
    bool pedirDireccion = false;
};

class IdentificarClienteProvider : public QObject {
    Q_OBJECT
public:
    // Uploads the photo's bytes under the key with the content type; answers its address.
    using SubirFoto = SubirFotoVehiculo;

    IdentificarClienteProvider(ClientesRepository& clientes, VehiculosRepository& vehiculos, CartProvider* cart,
                               std::optional<QString> idNegocio, IdentificarClienteOpciones opciones, SubirFoto subirFoto,
                               QObject* parent = nullptr);
    ~IdentificarClienteProvider() override;

    const IdentificarClienteState& state() const { return state_; }
    const IdentificarClienteOpciones& opciones() const { return opciones_; }
    bool usaTicket() const { return opciones_.actualizarCartProvider && cart_; }
    bool seccionVehiculo() const;
    bool seccionDireccion() const;

    // Digits only; more than ten beginning with 52 lose that 52.
    static QString normalizarTelefono(const QString& texto);
    static inline constexpr std::chrono::milliseconds kEsperaBusqueda{350};
    void setEsperaBusqueda(std::chrono::milliseconds espera) { timer_.setInterval(espera); }

    // The ticket's vehicle, mats and phone (searched at once) or name.
    void abrir();
    void telefonoCambiado(const QString& texto);
    void setNombre(const QString& nombre);
    QCoro::Task<> buscar(QString telefono);

    void elegirVehiculo(std::optional<ClienteVehiculo> vehiculo);
    void mostrarFormularioVehiculo(bool mostrar);
    void setTipoTamano(const QString& tipo);
    void setNumeroTapetes(int n);
    void setFotoVehiculo(std::optional<QString> ruta);
    void elegirDireccion(std::optional<DireccionCliente> direccion);
    void mostrarFormularioDireccion(bool mostrar);

    // None when validation stopped it or a write failed (errorTexto says why).
    QCoro::Task<std::optional<ClienteIdentificadoResult>> confirmar(FormularioIdentificacion formulario);

signals:
    void changed();

private:
    void setState(IdentificarClienteState s);
    QCoro::Task<std::optional<QString>> subirFotoSiHay();
    QCoro::Task<ClienteVehiculo> conFoto(ClienteVehiculo vehiculo, std::optional<QString> foto, QString registro);

    ClientesRepository& clientes_;
    VehiculosRepository& vehiculos_;
    QPointer<CartProvider> cart_;
    std::optional<QString> idNegocio_;
    IdentificarClienteOpciones opciones_;
    SubirFoto subirFoto_;
    IdentificarClienteState state_;
    QTimer timer_;
    quint64 busqueda_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
