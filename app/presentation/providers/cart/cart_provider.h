/*
 * Holds one sale ticket as a single CartState value, with readers and setters around it. The
 * readers are const and the state goes out as a const reference, so callers change the ticket
 * through the methods declared here. Inside, commit takes a complete next state, and the static
 * helpers work on a state passed to them. CargaVenta brings a saved sale in for editing, while
 * toSyncMap and applyRemoteState carry the ticket to and from a paired device. Observers such as
 * CartSyncProvider follow it through changed().
 */
#pragma once
// The ticket being built at the point of sale: its lines, context and
// adjustments. Every amount is derived on each read; one changed() per
// completed change, none when an operation changes nothing.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include "domain/entities/cart_item.h"
#include "domain/entities/cliente_vehiculo.h"
#include "domain/entities/cupon.h"
#include "domain/entities/regla_precio_programado.h"
#include "domain/entities/resumen_deuda_cliente.h"
#include "domain/enums/tipo_tarifa_envio.h"
#include "presentation/providers/cart/order_modality.h"

struct CartState {
    QList<CartItem> items{};          // insertion order; ids unique
    QList<CartItem> originalItems{};  // as loaded for editing
    // A new cart starts as local rather than with no modality; none is a separate value that
    // setModality also accepts.
    std::optional<OrderModality> modality = OrderModality::local;
    std::optional<QString> scheduled{};  // "d|HH:MM"
    std::optional<QString> mesa{};
    // Kept apart from mesa because setMesa lets the id default to none, so a table can be set
    // without one.
    std::optional<QString> mesaId{};
    std::optional<QString> clienteId{};
    // May be present without clienteId: setClienteNombreManual receives a name and no id.
    std::optional<QString> clienteNombre{};
    std::optional<QString> clienteTelefono{};
    std::optional<QString> direccionId{};
    std::optional<QString> direccionResumen{};
    std::optional<QString> subTipoEntrega{};  // "pasa", "retiro", "domicilio", "envio"
    std::optional<ResumenDeudaCliente> deudaCliente{};
    std::optional<ClienteVehiculo> vehiculo{};
    int numeroTapetes = 4;
    std::optional<QString> observacionesRecepcion{};
    TipoTarifaEnvio tipoTarifaEnvio = TipoTarifaEnvio::estandar;
    std::optional<double> costoEnvioEspecial{};
    double descuentoMonto = 0;
    double descuentoPorcentaje = 0;
    std::optional<Cupon> cupon{};
    double propinaMonto = 0;
    double propinaPorcentaje = 0;
    // The employee arrives together with the tip in setPropinaManual, and both employee parameters
    // default to none there.
    std::optional<QString> idEmpleado{};
    std::optional<QString> nombreEmpleado{};
    double cargoExtraMonto = 0;
    double cargoExtraPorcentaje = 0;
    std::optional<QString> cargoExtraConcepto{};
    int puntosSaldo = 0;
    bool canjePuntosActivo = false;
    int puntosACanjear = 0;
    bool esRedondeoConPuntos = false;
    // Part of the shared cart: CartSyncProvider reads this id and the folio from the received map,
    // so both devices can know which sale is being edited.
    std::optional<QString> editingVentaId{};
    std::optional<QString> editingFolio{};
    // The fees start at 30 and 0, so a cart has usable values before setDeliveryFee or
    // setDeliveryTakeawayFee is called.
    double deliveryFee = 30;
    double deliveryTakeawayFee = 0;
};

// What a shared cart receives (keys absent on the wire stay none).
struct CartRemoteState {
    // A plain list, unlike the optional fields below: an empty shared cart and a map without items
    // look the same here.
    QList<CartItem> items{};
    std::optional<OrderModality> modality{};
    std::optional<QString> scheduled, mesa, mesaId, clienteId, clienteNombre, clienteTelefono, direccionId,
        direccionResumen, editingVentaId, editingFolio;
    std::optional<TipoTarifaEnvio> tipoTarifaEnvio{};
    std::optional<double> costoEnvioEspecial{};
    std::optional<double> descuentoMonto{};
    std::optional<double> descuentoPorcentaje{};
    // The adjustments that travel end here. Coupon, points, extra charge, vehicle and the tip's
    // employee have no field in this struct, so a received cart says nothing about them.
    std::optional<double> propina{};
};

class CartProvider : public QObject {
    Q_OBJECT
public:
    explicit CartProvider(QObject* parent = nullptr) : QObject(parent) {}

    // Refers to the live member, so later changes show through it. Copy the state to compare
    // before and after.
    const CartState& state() const { return state_; }

    // Reading.
    const QList<CartItem>& values() const { return state_.items; }
    // Returns a copy of the line; editing it leaves the cart as it was.
    std::optional<CartItem> item(const QString& id) const;
    bool isEmpty() const { return state_.items.isEmpty(); }
    int count() const;
    int qtyOf(const QString& idProducto) const;
    bool hasAutolavado() const;
    int getAvailableStock(const Producto& producto, const std::optional<ProductoVariante>& variante) const;
    bool canIncrement(const QString& id) const;

    double subtotal() const;
    double descuentoTotal() const;
    double delivery() const;
    double propina() const;
    double cargoExtraTotal() const;
    double totalPrevioPuntos() const;
    double descuentoPuntos() const;
    double total() const;
    bool permiteAjusteEnvio() const;
    bool tieneAjustes() const;

    // A proposal and not a change: calcularPuntosParaRedondeo is const, and turning the redemption
    // on takes a separate setCanjePuntos call. The zero defaults describe a proposal with no
    // points and no discount.
    struct PropuestaRedondeo {
        double descuento = 0;
        int puntos = 0;
        double nuevoTotal = 0;
    };
    PropuestaRedondeo calcularPuntosParaRedondeo() const;

    // Lines.
    void addConfiguracion(const Producto& producto, const QList<OpcionPersonalizacion>& opciones, int qty,
                          std::optional<ProductoVariante> variante = std::nullopt,
                          std::optional<QString> notas = std::nullopt, std::optional<double> pesoGramos = std::nullopt,
                          std::optional<double> precioUnitarioAjustado = std::nullopt);
    // The line keeps its id and quantity; its adjusted unit price becomes
    // `precioUnitarioAjustado` (none: list price).
    void editConfiguracion(const QString& id, const Producto& producto, const QList<OpcionPersonalizacion>& opciones,
                           std::optional<QString> notas, std::optional<ProductoVariante> variante = std::nullopt,
                           std::optional<double> pesoGramos = std::nullopt,
                           std::optional<double> precioUnitarioAjustado = std::nullopt);
    bool incrByKey(const QString& id);
    void decByKey(const QString& id);
    void remove(const QString& id);

    // Context.
    void setModality(std::optional<OrderModality> modality);
    void setSubModalityLlevar(std::optional<QString> sub);
    void setScheduled(std::optional<QString> scheduled);
    void setMesa(std::optional<QString> mesa, std::optional<QString> id = std::nullopt);
    void setClienteYDireccion(std::optional<QString> id, std::optional<QString> nombre,
                              std::optional<QString> telefono, std::optional<QString> direccionId,
                              std::optional<QString> direccionResumen);
    void setClienteNombreManual(const QString& nombre);
    void setClienteVehiculoManual(const QString& nombre, const QString& marcaModelo, const QString& color,
                                  std::optional<QString> placa, const QString& tipoTamano, int tapetes,
                                  std::optional<QString> fotoUrl = std::nullopt);
    void clearCliente();
    // With tapetes left at none the caller gives no count, which differs from passing 0.
    void setVehiculo(std::optional<ClienteVehiculo> vehiculo, std::optional<int> tapetes = std::nullopt);
    void actualizarTipoVehiculo(const QString& tipoTamano);
    void setNumeroTapetes(int n);
    void setObservacionesRecepcion(std::optional<QString> texto);
    // Debt and points are not among the parameters of setClienteYDireccion, so after choosing a
    // customer they have to be supplied through this call and the next.
    void setDeudaCliente(std::optional<ResumenDeudaCliente> deuda);
    void setPuntosFidelidadCliente(int puntos);

    // Adjustments.
    void setTarifaEnvioTipo(TipoTarifaEnvio tipo, std::optional<double> monto = std::nullopt);
    // Amount and percentage come in one call, so moving from one kind of discount to the other is
    // a single change for observers.
    void setDescuentoManual(double monto, double porcentaje);
    void setCupon(std::optional<Cupon> cupon);
    void setPropinaManual(double monto, double porcentaje, std::optional<QString> idEmpleado = std::nullopt,
                          std::optional<QString> nombreEmpleado = std::nullopt);
    void setCargoExtra(const QString& concepto, double monto, double porcentaje);
    void setCanjePuntos(bool activo, bool esRedondeo, int puntos);
    void limpiarAjustes();
    void setDeliveryFee(double fee);
    void setDeliveryTakeawayFee(double fee);

    // Editing a saved sale.
    struct CargaVenta {
        QList<CartItem> items{};
        QString idVenta{};
        QString folio{};
        std::optional<QString> mesa{}, mesaId{}, clienteId{}, clienteNombre{};
        double cargoExtra = 0;
        double cargoExtraPorcentaje = 0;
        std::optional<QString> cargoExtraConcepto{};
        std::optional<OrderModality> modality{};
        std::optional<QString> clienteTelefono{}, direccionId{}, direccionResumen{}, subTipoEntrega{};
        std::optional<ClienteVehiculo> vehiculo{};
        // None means that the sale brought no count; the cart's own field is a plain int that
        // starts at 4.
        std::optional<int> numeroTapetes{};
        std::optional<QString> observacionesRecepcion{};
        // What the sale charged, kept so saving the edit does not drop it: the tip, the
        // whole discount as a fixed amount (a coupon or points are not applied again),
        // the delivery fee and the appointment.
        double propina = 0;
        // There is no percentage beside it, unlike the extra charge above. A sale of 200 with 10 %
        // off is loaded as 20.
        double descuento = 0;
        // None and 0 differ: 0 is a delivery charged at nothing, none is a sale that brought no
        // fee.
        std::optional<double> costoEnvio{};
        // A date and time here, but the cart keeps its appointment as "d|HH:MM" text in scheduled,
        // so the two forms cannot be assigned to each other directly.
        std::optional<QDateTime> agendadoPara{};
    };
    void cargarDesdeVenta(const CargaVenta& venta);
    QStringList itemsAgregadosResumen() const;
    QStringList itemsEliminadosResumen() const;

    // The rule active now for (product id, category id) when charging; none for no rule.
    using ReglaActiva = std::function<std::optional<ReglaPrecioProgramado>(
        const QString& idProducto, const std::optional<QString>& idCategoria, const QDateTime& momento)>;
    // The rule lookup is passed in as a function, which keeps this class independent of where the
    // rules are stored.
    void recalcularPreciosDinamicosAlCobrar(const ReglaActiva& reglaActiva);

    void clear();
    void clearItemsOnly();

    // Shared cart.
    QJsonObject toSyncMap() const;
    // changed() has to be emitted before this returns. CartSyncProvider ignores the signal just
    // while this call runs; a later emission would count as a local change and send the received
    // cart back.
    void applyRemoteState(const CartRemoteState& remote);

signals:
    // While a cart is shared, an emission restarts the timer that writes the whole cart, so an
    // emission without a real change costs a database write.
    void changed();

private:
    // Takes the whole next state by value, so a method can prepare several fields on a copy and
    // publish them as one change.
    void commit(CartState next);
    int indexOf(const QString& id) const;
    int unidadesEnCarrito(const QString& idProducto, const std::optional<QString>& idVariante) const;
    // Depends on its arguments alone and knows nothing of the cart; units already on the ticket
    // are counted by unidadesEnCarrito.
    static int stockDe(const Producto& producto, const std::optional<ProductoVariante>& variante);
    // Receives the state as a parameter, so it can be asked about a state that is still being
    // prepared and not yet in state_.
    std::optional<ProductoVariante> varianteParaVehiculo(const Producto& producto,
                                                          const std::optional<ProductoVariante>& dada,
                                                          const CartState& s) const;
    // Static, like the helpers below: it has no object to emit changed() from, and edits the state
    // it is given before that state is committed.
    static void adaptarAVehiculo(CartState& s);
    static bool llevaDireccion(const CartState& s);
    static void resetAjustes(CartState& s);
    static void apagarCanje(CartState& s);

    // The sole data member, so a copy of it captures the whole ticket.
    CartState state_;
};
