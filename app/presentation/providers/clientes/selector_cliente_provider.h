#pragma once
// The state and rules of the customer selector of a take-away or delivery ticket:
// the phone searched 350 ms after its tenth digit (only the answer for the phone
// still typed is applied), the found customer's points and addresses, a new or
// edited address (typed, from a pasted maps link or a map pick; background
// geocoding fills only fields still empty), and the customer created when the
// phone is new, then customer and address written into the ticket.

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

#include "data/services/web_map_picker_result.h"
#include "domain/entities/cliente.h"
#include "domain/entities/direccion_cliente.h"
#include "domain/entities/direccion_geocodificada.h"
#include "domain/entities/puntos_cliente_negocio.h"

class CartProvider;
class ClientesRepository;

struct SelectorClienteState {
    // The fields as shown.
    QString telefono, nombre, calle, colonia, referencias, linkMaps, etiqueta;
    QString tipo = QStringLiteral("Casa");  // "Casa", "Trabajo" or "Otro"
    std::optional<double> latitud, longitud;
    bool buscando = false;
    bool guardando = false;
    bool mostrarFormulario = false;
    std::optional<Cliente> cliente;
    std::optional<PuntosClienteNegocio> puntos;
    QList<DireccionCliente> direcciones;
    std::optional<DireccionCliente> editando;
    std::optional<QString> error;
    bool cerrado = false;  // customer assigned: the sheet closes
};

// The active business as the sheet reads it.
struct SelectorClienteNegocio {
    QString id, nombre;
    std::optional<double> latitud, longitud;
};

class SelectorClienteProvider : public QObject {
    Q_OBJECT
public:
    using Geocodificar = std::function<QCoro::Task<std::optional<DireccionGeocodificada>>(double, double)>;
    // Business name, customer name, phone, initial point (or none), business point.
    using ElegirEnMapa = std::function<QCoro::Task<std::optional<WebMapPickerResult>>(
        QString, QString, QString, std::optional<double>, std::optional<double>, double, double)>;

    SelectorClienteProvider(ClientesRepository& clientes, CartProvider* cart, std::optional<SelectorClienteNegocio> negocio,
                            Geocodificar geocodificar, ElegirEnMapa elegirEnMapa, QObject* parent = nullptr);
    ~SelectorClienteProvider() override;

    const SelectorClienteState& state() const { return state_; }
    static inline constexpr std::chrono::milliseconds kEsperaBusqueda{350};
    void setEsperaBusqueda(std::chrono::milliseconds espera) { timer_.setInterval(espera); }

    // The ticket's phone (searched at once with ten digits) or name.
    void abrir();
    void telefonoCambiado(const QString& texto);
    QCoro::Task<> buscar(QString telefono);

    void setNombre(const QString& v);
    void setCalle(const QString& v);
    void setColonia(const QString& v);
    void setReferencias(const QString& v);
    void setEtiqueta(const QString& v);
    void setTipo(const QString& tipo);
    // Coordinates read from the link; geocoding fills an empty street or neighbourhood.
    QCoro::Task<> linkMapsCambiado(QString link);
    QCoro::Task<> abrirMapa();

    void nuevaDireccion();
    void editarDireccion(const DireccionCliente& d);
    void cancelarEdicion();
    void seleccionarDireccion(const DireccionCliente& d);
    QCoro::Task<> guardar(bool soloIdentificar = false);

signals:
    void changed();
    // After the ticket got its customer: the car-wash vehicle selector follows.
    void abrirSelectorVehiculo(QString idCliente, QString telefono);

private:
    void setState(SelectorClienteState s);
    void limpiarDireccion(SelectorClienteState& s, bool tipoACasa);
    void asignar(const Cliente& c, const std::optional<DireccionCliente>& d);
    QCoro::Task<> rellenar(double lat, double lng, bool soloConColonia);

    ClientesRepository& clientes_;
    QPointer<CartProvider> cart_;
    std::optional<SelectorClienteNegocio> negocio_;
    Geocodificar geocodificar_;
    ElegirEnMapa elegirEnMapa_;
    SelectorClienteState state_;
    QTimer timer_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
