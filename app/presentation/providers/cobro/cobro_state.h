#pragma once
// The charge of a cart draft or an open sale, shared by the charge dialog and
// the phone charge screen: what it was opened with, the method, the received
// text, the coupon, the print switches, every amount derived from them, and the
// confirmation. Never touches widgets: printing and refreshes are functions the
// front end hands in, and a confirmation answers with the message to show.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/cupon.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "domain/enums/metodo_pago.h"
#include "domain/enums/tipo_entrega.h"

class CartProvider;
class CatalogoProvider;
class CortesCajaProvider;
class DevicePreferences;
class PreciosProgramadosProvider;
class VentasProvider;

// What a charge is opened with. Exactly one of venta and draft.
struct AperturaCobro {
    std::optional<Venta> venta{};
    std::optional<VentaDraft> draft{};
    std::optional<QStringList> idsDetallesACobrar{};
    std::optional<double> totalACobrar{};
    bool desdeKds = false;
    QList<Venta> ventasAdicionales{};
};

// A customer identified for a credit sale during this charge.
struct ClienteCobro {
    std::optional<QString> idCliente{};
    std::optional<QString> nombre{};
    std::optional<QString> telefono{};
};

// What the front ends need besides the holders, as plain functions.
struct ServiciosCobro {
    // Kitchen orders of a sale created here: started, not awaited.
    std::function<void(const Venta&)> imprimirComandas{};
    // The receipt on the cashier printers; awaited, reports on its own.
    std::function<QCoro::Task<>(Venta)> imprimirRecibo{};
    std::function<void()> refrescarTablero{};
    std::function<void()> refrescarPedidos{};
    std::function<void(const QString& idNegocio)> recargarCartera{};
};

class CobroState : public QObject {
    Q_OBJECT
public:
    enum class Frente { dialogo, pantalla };
    enum class Aviso { ninguno, exito, error, info };
    // How a confirmation ended: the message to show, and whether the front end closes.
    struct Resultado {
        Aviso aviso = Aviso::ninguno;
        QString mensaje{};
        int ms = 0;
        bool cerrar = false;
    };

    CobroState(Frente frente, AperturaCobro apertura, QObject* parent = nullptr);

    // Opening: the sale priced again by the charge-time rules, the method, and
    // the print switches read from the preferences (none leaves the defaults).
    void abrir(const CatalogoProvider* catalogo, const PreciosProgramadosProvider* precios);
    void abrirConVenta(std::optional<Venta> repreciada);
    void cargarPreferencias(DevicePreferences* prefs);

    Frente frente() const { return frente_; }
    const AperturaCobro& apertura() const { return apertura_; }
    const std::optional<Venta>& ventaActual() const { return ventaActual_; }
    bool repreciada() const { return repreciada_; }
    MetodoPago metodo() const { return metodo_; }
    const QString& recibidoTexto() const { return recibido_; }
    bool procesando() const { return procesando_; }
    bool imprimirTicket() const { return imprimirTicket_; }
    bool imprimirComanda() const { return imprimirComanda_; }
    const std::optional<Cupon>& cupon() const { return cupon_; }
    double descuentoCupon() const { return descuentoCupon_; }
    const std::optional<ClienteCobro>& clienteIdentificado() const { return cliente_; }

    // Dialog: choosing a method empties the received text; the screen keeps it.
    void setMetodo(MetodoPago metodo);
    void setRecibidoTexto(const QString& texto);
    // The dialog's keys: a digit or ".", at most 7 characters with one point.
    void teclear(QChar c);
    void borrarUltimo();
    // A proposed note: two decimals only when it has cents.
    void setRecibido(double monto);
    void setCupon(std::optional<Cupon> cupon, double descuento);
    void setClienteIdentificado(std::optional<ClienteCobro> cliente);
    QCoro::Task<> saveTicketPref(bool value);
    QCoro::Task<> saveComandaPref(bool value);

    // Amounts.
    TipoEntrega tipoEntrega() const;
    double costoEnvio() const;
    double subtotal() const;
    double montoPagadoPrevio() const;
    bool esRecobro() const { return montoPagadoPrevio() > 0; }
    double totalVentasAdicionales() const;
    bool esDomicilio() const;
    double totalBase() const;
    double recVal() const { return leerMonto(recibido_); }
    double cambio() const { return recVal() - totalBase(); }
    bool esAbonoParcial() const;
    bool puedeConfirmar() const;
    // The customer data of the charge: the identified one, else the sale's, else the draft's.
    ClienteCobro cliente() const;

    static double leerMonto(const QString& texto);
    static bool tieneCliente(const std::optional<QString>& nombre, const std::optional<QString>& telefono,
                             const std::optional<QString>& idCliente);
    // The dialog's four proposed notes for a total.
    static QList<double> getSmartDenominations(double total);
    // The phone screen's quick amounts for a total.
    static QList<int> montosRapidos(double total);
    // The cashier's notice for a delivery paid by transfer or card; none when R ≤ 0.
    static std::optional<QString> avisoRepartidor(double costoEnvio, double recibido, double total);
    // Why a coupon found for the code cannot apply to this subtotal; none when it can.
    static std::optional<QString> motivoCuponNoAplica(const std::optional<Cupon>& cupon, bool isOnline,
                                                      double subtotal);
    // "$1,234.50", "$1,500": the phone screen's money.
    static QString montoPantalla(double monto);
    // The dialog's message numbers: shortest text, always with a point (50.0).
    static QString numeroCorto(double monto);

    QCoro::Task<Resultado> confirmar(VentasProvider& ventas, CortesCajaProvider& cortes, CatalogoProvider* catalogo,
                                     CartProvider* cart, ServiciosCobro servicios);

signals:
    void changed();

private:
    QCoro::Task<Resultado> confirmarCredito(VentasProvider& ventas, QString idCorte, Venta venta, CartProvider* cart,
                                            ServiciosCobro servicios);
    QCoro::Task<Resultado> confirmarAbono(VentasProvider& ventas, QString idCorte, Venta venta, CartProvider* cart,
                                          ServiciosCobro servicios);
    QCoro::Task<Resultado> confirmarCompleto(VentasProvider& ventas, QString idCorte, Venta venta, CartProvider* cart,
                                             ServiciosCobro servicios);
    QHash<QString, double> precios() const;
    QString prefijo() const;
    void notificar() { emit changed(); }

    Frente frente_;
    AperturaCobro apertura_;
    std::optional<Venta> ventaActual_{};
    bool repreciada_ = false;
    MetodoPago metodo_ = MetodoPago::efectivo;
    QString recibido_{};
    bool procesando_ = false;
    bool imprimirTicket_ = false;
    bool imprimirComanda_ = true;
    DevicePreferences* prefs_ = nullptr;
    double montoPagado_ = 0;
    std::optional<Cupon> cupon_{};
    double descuentoCupon_ = 0;
    std::optional<ClienteCobro> cliente_{};
};
