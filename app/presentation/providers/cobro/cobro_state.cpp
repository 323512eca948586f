/*
 * Keeps the state of one charge, works out what is owed and carries the payment through. The
 * charge starts from a stored sale or from a draft; once ventaActual_ is set, its values take
 * precedence over the draft's. abrir comes first, since it sets the sale, the payment method and
 * the amount already paid that the calculations read. confirmar turns a draft into a sale, then
 * hands over to the credit, partial or full payment routine, and each gives back a Resultado with
 * the message to show. After each wait these routines check a QPointer to the object, because the
 * screen may have closed meanwhile.
 */
#include "presentation/providers/cobro/cobro_state.h"

#include <QtCore/QUuid>
#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/storage/device_preferences.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/entities/cobro_pedido_extra.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/utils/money_text.h"
#include "presentation/utils/precios_programados_utils.h"

using namespace Qt::StringLiterals;

namespace {

// Keys of the two saved choices on the device; under a changed key, cargarPreferencias would find
// nothing and use its defaults.
const QString kPrefTicket = u"imprimir_ticket_automatico"_s;
const QString kPrefComanda = u"imprimir_comanda_automatica"_s;

bool vacio(const std::optional<QString>& t) { return !t || t->trimmed().isEmpty(); }

// Only presence counts: an optional holding empty text still wins over b.
template <class T>
std::optional<T> primero(const std::optional<T>& a, const std::optional<T>& b) {
    return a ? a : b;
}

// Rounds to the nearest whole peso, halves away from zero, so 12.5 gives "13".
QString pesosEnteros(double monto) { return QString::number(std::llround(monto)); }

}  // namespace

CobroState::CobroState(Frente frente, AperturaCobro apertura, QObject* parent)
    : QObject(parent), frente_(frente), apertura_(std::move(apertura)) {}

// Repricing needs a stored sale and both providers. If one is missing, abrirConVenta gets nullopt
// and uses the sale as it was opened.
void CobroState::abrir(const CatalogoProvider* catalogo, const PreciosProgramadosProvider* precios) {
    std::optional<Venta> repreciada;
    if (apertura_.venta && catalogo && precios)
        repreciada = PreciosProgramadosUtils::recalcularVentaAlCobrar(*catalogo, *precios, *apertura_.venta);
    abrirConVenta(std::move(repreciada));
}

void CobroState::abrirConVenta(std::optional<Venta> repreciada) {
    // Remembered because the confirmations must later send the new line prices along with the
    // payment; see precios().
    repreciada_ = repreciada.has_value();
    ventaActual_ = repreciada ? std::move(repreciada) : apertura_.venta;
    montoPagado_ = ventaActual_ ? ventaActual_->montoPagado : 0;
    const bool transferencia = ventaActual_ && ventaActual_->metodoPago == MetodoPago::transferencia;
    const TipoEntrega modalidad = ventaActual_ ? ventaActual_->tipoEntrega
                                  : apertura_.draft ? apertura_.draft->tipoEntrega
                                                    : TipoEntrega(TipoEntrega::local);
    // A sale already marked as transfer keeps that method, and the screen also proposes transfer
    // for deliveries. Everything else opens as cash, including a sale that was on credit.
    if (transferencia || (frente_ == Frente::pantalla && modalidad == TipoEntrega::domicilio))
        metodo_ = MetodoPago::transferencia;
    else
        metodo_ = MetodoPago::efectivo;
    // The discount already in the draft or sale is in its total: no coupon at opening.
    cupon_.reset();
    descuentoCupon_ = 0;
    notificar();
}

// Run it after abrir, since the delivery type is read from the current sale. A null prefs leaves
// both switches as they are.
void CobroState::cargarPreferencias(DevicePreferences* prefs) {
    prefs_ = prefs;
    if (!prefs) return;
    // From the KDS the dialog ignores the saved choices: receipt on, kitchen order off.
    if (frente_ == Frente::dialogo && apertura_.desdeKds) {
        imprimirTicket_ = true;
        imprimirComanda_ = false;
    } else {
        // Take-away opens with the receipt off whatever was saved. With nothing saved, the receipt
        // is off and the kitchen order is on.
        imprimirTicket_ = tipoEntrega() == TipoEntrega::llevar ? false : prefs->getBool(kPrefTicket).value_or(false);
        imprimirComanda_ = prefs->getBool(kPrefComanda).value_or(true);
    }
    notificar();
}

QCoro::Task<> CobroState::saveTicketPref(bool value) {
    QPointer<CobroState> self(this);
    // In the cases where cargarPreferencias ignores the saved value, the switch applies to this
    // charge alone and the device preference stays as it was.
    const bool guardar = tipoEntrega() != TipoEntrega::llevar && !(frente_ == Frente::dialogo && apertura_.desdeKds);
    if (guardar && prefs_) {
        try {
            co_await prefs_->setBool(kPrefTicket, value);
        } catch (const std::exception& e) {
            qWarning().noquote() << prefijo() + u"No se pudo guardar la preferencia de ticket: "_s + errorText(e);
        }
    }
    // A failed write has only been logged, so the choice still applies to this charge; the object
    // may be gone after the wait.
    if (!self) co_return;
    imprimirTicket_ = value;
    notificar();
}

QCoro::Task<> CobroState::saveComandaPref(bool value) {
    QPointer<CobroState> self(this);
    // Unlike the receipt choice, this one is saved for take-away too.
    const bool guardar = !(frente_ == Frente::dialogo && apertura_.desdeKds);
    if (guardar && prefs_) {
        try {
            co_await prefs_->setBool(kPrefComanda, value);
        } catch (const std::exception& e) {
            qWarning().noquote() << prefijo() + u"No se pudo guardar la preferencia de comanda: "_s + errorText(e);
        }
    }
    if (!self) co_return;
    imprimirComanda_ = value;
    notificar();
}

// The method also affects the amount owed, because totalBase() leaves shipping out of cash
// deliveries. The dialog therefore drops the amount typed under the old method; the screen keeps
// it.
void CobroState::setMetodo(MetodoPago metodo) {
    metodo_ = metodo;
    if (frente_ == Frente::dialogo) recibido_.clear();
    notificar();
}

void CobroState::setRecibidoTexto(const QString& texto) {
    if (texto == recibido_) return;
    recibido_ = texto;
    notificar();
}

void CobroState::teclear(QChar c) {
    if (c == u'.') {
        if (recibido_.contains(u'.')) return;
    } else if (!c.isDigit() || c.unicode() > u'9') {
        return;
    }
    // The limit counts the point as well: "9999.50" is full at seven characters.
    if (recibido_.size() >= 7) return;
    recibido_.append(c);
    notificar();
}

void CobroState::borrarUltimo() {
    if (recibido_.isEmpty()) return;
    recibido_.chop(1);
    notificar();
}

void CobroState::setRecibido(double monto) {
    // The tolerance treats binary rounding noise as a whole amount, so 150.0 is written "150"
    // while 150.5 gets two decimals.
    const bool conCentavos = std::abs(monto - std::round(monto)) > 1e-9;
    setRecibidoTexto(conCentavos ? MoneyText::number(monto, 2) : QString::number(std::llround(monto)));
}

void CobroState::setCupon(std::optional<Cupon> cupon, double descuento) {
    cupon_ = std::move(cupon);
    // Removing the coupon drops its discount too, whatever value was passed.
    descuentoCupon_ = cupon_ ? descuento : 0;
    notificar();
}

void CobroState::setClienteIdentificado(std::optional<ClienteCobro> cliente) {
    cliente_ = std::move(cliente);
    notificar();
}

// Amounts --------------------------------------------------------------------

TipoEntrega CobroState::tipoEntrega() const {
    if (ventaActual_) return ventaActual_->tipoEntrega;
    return apertura_.draft ? apertura_.draft->tipoEntrega : TipoEntrega(TipoEntrega::local);
}

double CobroState::costoEnvio() const {
    if (ventaActual_) return ventaActual_->costoEnvio;
    return apertura_.draft ? apertura_.draft->costoEnvio : 0;
}

double CobroState::subtotal() const {
    if (ventaActual_) return ventaActual_->subtotal;
    return apertura_.draft ? apertura_.draft->subtotal : 0;
}

double CobroState::montoPagadoPrevio() const { return ventaActual_ ? ventaActual_->montoPagado : montoPagado_; }

double CobroState::totalVentasAdicionales() const {
    double suma = 0;
    for (const Venta& v : apertura_.ventasAdicionales) {
        const double saldo = v.saldoPendiente();
        suma += saldo > 0 ? saldo : v.total;
    }
    return suma;
}

// A take-away order also counts as a delivery when its subtype says so, when it has an address or
// when it has a shipping cost. Subtype and address come from the sale if it has them, otherwise
// from the draft.
bool CobroState::esDomicilio() const {
    const TipoEntrega tipo = tipoEntrega();
    if (tipo == TipoEntrega::domicilio) return true;
    if (tipo != TipoEntrega::llevar) return false;
    const std::optional<QString> sub =
        ventaActual_ && ventaActual_->subTipoEntrega ? ventaActual_->subTipoEntrega
        : apertura_.draft                            ? apertura_.draft->subTipoEntrega
                                                     : std::nullopt;
    const std::optional<QString> direccion =
        ventaActual_ && ventaActual_->idDireccion ? ventaActual_->idDireccion
        : apertura_.draft                         ? apertura_.draft->idDireccion
                                                  : std::nullopt;
    return sub == u"domicilio"_s || direccion.has_value() || costoEnvio() > 0;
}

// What is owed now. The dialog may be given a fixed amount and adds the additional sales; the
// screen subtracts the coupon instead. The result is never below zero, so a coupon larger than the
// balance leaves 0.
double CobroState::totalBase() const {
    double base = 0;
    if (frente_ == Frente::dialogo && apertura_.totalACobrar)
        base = *apertura_.totalACobrar;
    else if (ventaActual_)
        base = ventaActual_->saldoPendiente();
    else if (apertura_.draft)
        base = apertura_.draft->total - montoPagadoPrevio();
    if (frente_ == Frente::dialogo) base += totalVentasAdicionales();
    // Shipping is left out of a cash delivery: with a balance of 250 and shipping of 40, cash owes
    // 210 and a transfer 250. confirmarCompleto reports that shipping separately through
    // envioEfectivo.
    if (esDomicilio() && costoEnvio() > 0 && metodo_ == MetodoPago::efectivo) base -= costoEnvio();
    if (frente_ == Frente::pantalla) base -= descuentoCupon_;
    return MoneyText::round(std::max(base, 0.0), 2);
}

bool CobroState::esAbonoParcial() const {
    const double r = recVal();
    // The cent of tolerance keeps rounding differences from looking like a partial payment. With
    // 100 owed, 99.98 is partial, while 0 or 100 is not.
    return r > 0 && r < totalBase() - 0.01;
}

// An identified customer replaces the rest as a whole. Otherwise each field is looked up on its
// own, first in the sale and then in the draft, so the result can combine both.
ClienteCobro CobroState::cliente() const {
    if (cliente_) return *cliente_;
    const std::optional<Venta>& v = ventaActual_;
    const std::optional<VentaDraft>& d = apertura_.draft;
    ClienteCobro c;
    c.idCliente = primero(v ? v->idCliente : std::nullopt, d ? d->idCliente : std::nullopt);
    c.telefono = primero(v ? v->telefonoCliente : std::nullopt, d ? d->telefonoCliente : std::nullopt);
    c.nombre = primero(v ? v->nombreClienteMostrador : std::nullopt, d ? d->nombreClienteMostrador : std::nullopt);
    return c;
}

// Decides whether a debt can be put in someone's name: a phone of at least seven characters, an id
// or a real name is enough. "Ana" passes; "Deuda General" and a name containing "mostrador" are
// generic and do not.
bool CobroState::tieneCliente(const std::optional<QString>& nombre, const std::optional<QString>& telefono,
                              const std::optional<QString>& idCliente) {
    if (telefono && telefono->trimmed().size() >= 7) return true;
    if (!vacio(idCliente)) return true;
    if (vacio(nombre)) return false;
    const QString n = nombre->trimmed().toLower();
    return n != u"deuda general"_s && !n.contains(u"mostrador"_s);
}

bool CobroState::puedeConfirmar() const {
    if (procesando_) return false;
    if (esAbonoParcial()) return true;
    switch (metodo_) {
    case MetodoPago::credito: {
        const ClienteCobro c = cliente();
        return tieneCliente(c.nombre, c.telefono, c.idCliente);
    }
    case MetodoPago::efectivo: {
        // Zero stands for the exact amount, and confirmarCompleto then takes the amount owed as
        // received. With 180 owed, 200 passes here, while 50 was already accepted above as a
        // partial payment.
        const double r = recVal();
        return r == 0 || r >= totalBase();
    }
    default:
        return true;
    }
}

// Text that is not a finite number reads as 0. The decimal sign is the point, so "1,50" also gives
// 0.
double CobroState::leerMonto(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QList<double> CobroState::getSmartDenominations(double total) {
    QList<double> billetes;
    for (double b : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0})
        if (b > total) billetes.append(b);
    // Enough single notes exceed the total only below 100: for 80 the answer is 100, 200, 500 and
    // 1000.
    if (billetes.size() >= 4) return billetes.mid(0, 4);
    QList<double> conjunto = billetes;
    for (int i = 1; i <= 5; ++i) {
        for (double base : {50.0, 100.0, 200.0, 500.0, 1000.0}) {
            // Rounds up to the next multiples of each base. For 150, the notes 200, 500 and 1000
            // are joined by 250, 300, 400 and others, and the lowest four become 200, 250, 300 and
            // 400.
            const double monto = (std::floor(total / base) + i) * base;
            if (monto > total && !conjunto.contains(monto)) conjunto.append(monto);
        }
        if (conjunto.size() >= 10) break;
    }
    // Amounts were added base by base, not by size, so they must be sorted before the first four
    // are taken.
    std::sort(conjunto.begin(), conjunto.end());
    return conjunto.mid(0, 4);
}

// Suggests round amounts at or above the total. 230 gives 250, 300, 400 and 500; 500 gives just
// 500 and 600, because repeated values are dropped. Unlike getSmartDenominations, a total that is
// already round is itself offered.
QList<int> CobroState::montosRapidos(double total) {
    const auto arriba = [total](double base) { return int(std::ceil(total / base) * base); };
    QList<int> montos;
    for (int m : {arriba(50), arriba(100), arriba(100) + 100, arriba(500)})
        if (!montos.contains(m)) montos.append(m);
    std::sort(montos.begin(), montos.end());
    return montos;
}

std::optional<QString> CobroState::avisoRepartidor(double costoEnvio, double recibido, double total) {
    if (recibido <= 0) return std::nullopt;
    const double e = costoEnvio;
    // total includes the shipping, and the transfer is applied to the food first. With a total of
    // 250 and shipping of 40, the food is 210: receiving 150 leaves 60 of food unpaid, and
    // receiving 230 covers 20 of the shipping.
    const double comida = std::max(total - e, 0.0);
    const double pagadoEnvio = std::clamp(recibido - comida, 0.0, std::max(e, 0.0));
    const double falta = std::max(comida - recibido, 0.0);
    // Tested first because pagadoEnvio is also 0 when the food is not fully paid. In the example
    // with 150 received, the courier hands over 60 and collects 100 from the customer.
    if (falta > 0)
        return u"El cliente solo transfirió $"_s + pesosEnteros(recibido) + u" de $"_s + pesosEnteros(comida) +
               u" de la comida.\n• Debes COBRARLE $"_s + pesosEnteros(falta) +
               u" en EFECTIVO al repartidor por el restante de la comida.\n• El repartidor cobrará $"_s +
               pesosEnteros(falta + e) + u" ($"_s + pesosEnteros(falta) + u" comida + $"_s + pesosEnteros(e) +
               u" envío) al cliente en el domicilio."_s;
    // Must come before the next test, which would also hold for an order with no shipping cost,
    // where both sides are 0.
    if (pagadoEnvio == 0)
        return u"El cliente ya pagó la comida por transferencia.\n• No debes entregarle dinero de caja al "
               u"repartidor.\n• El repartidor cobrará sus $"_s +
               pesosEnteros(e) + u" de envío en efectivo directamente al cliente al entregar."_s;
    if (pagadoEnvio >= e)
        return u"El cliente pagó el pedido y el envío completos por transferencia.\n• Debes ENTREGARLE $"_s +
               pesosEnteros(e) + u" en EFECTIVO de la caja al repartidor.\n• El cliente no pagará nada en el domicilio."_s;
    return u"El cliente transfirió $"_s + pesosEnteros(pagadoEnvio) + u" del envío.\n• Debes ENTREGARLE $"_s +
           pesosEnteros(pagadoEnvio) + u" en EFECTIVO de la caja al repartidor.\n• El repartidor cobrará los $"_s +
           pesosEnteros(e - pagadoEnvio) + u" restantes de envío al cliente en el domicilio."_s;
}

// Returns the first reason that applies, or nullopt when the coupon can be used. A subtotal equal
// to the minimum purchase is accepted.
std::optional<QString> CobroState::motivoCuponNoAplica(const std::optional<Cupon>& cupon, bool isOnline,
                                                      double subtotal) {
    if (!cupon) return u"Cupón no encontrado"_s;
    if (!isOnline && cupon->idCliente) return u"Los cupones de cliente no son válidos offline"_s;
    if (!cupon->esVigente()) return u"El cupón ha expirado o está inactivo"_s;
    if (subtotal < cupon->compraMinima)
        return u"Compra mínima requerida: "_s + Formato::pesosEnteros(Money::roundPesos(cupon->compraMinima));
    if (cupon->calcularDescuento(subtotal) <= 0) return u"Este cupón no aplica descuento sobre este subtotal"_s;
    return std::nullopt;
}

QString CobroState::montoPantalla(double monto) {
    return Formato::dineroCompacto(std::max(monto, 0.0));
}

// Keeps at least one decimal in plain notation: 50 becomes "50.0" and 50.5 stays "50.5".
QString CobroState::numeroCorto(double monto) {
    QString t = QString::number(monto, 'g', 15);
    if (!t.contains(u'.') && !t.contains(u'e')) t += u".0"_s;
    return t;
}

QString CobroState::prefijo() const {
    return frente_ == Frente::dialogo ? u"[CobroDialog] "_s : u"[CobroScreen] "_s;
}

// New unit prices by line id, empty unless the sale was repriced at opening. Lines already paid
// keep their price and are left out, as are lines without an id.
QHash<QString, double> CobroState::precios() const {
    QHash<QString, double> out;
    if (!repreciada_ || !ventaActual_) return out;
    for (const DetalleVenta& d : ventaActual_->detalles)
        if (!d.pagado && !d.idDetalle.isEmpty()) out.insert(d.idDetalle, d.precioUnitario);
    return out;
}

// Confirmation ---------------------------------------------------------------

QCoro::Task<CobroState::Resultado> CobroState::confirmar(VentasProvider& ventas, CortesCajaProvider& cortes,
                                                         CatalogoProvider* catalogo, CartProvider* cart,
                                                         ServiciosCobro servicios) {
    // Nothing to charge or not allowed yet: an empty Resultado comes back and no state changes.
    if (!puedeConfirmar() || (!ventaActual_ && !apertura_.draft)) co_return Resultado{};
    Haptics::heavy();
    QPointer<CobroState> self(this);
    procesando_ = true;
    notificar();
    // Common exit while the charge is running: it releases procesando_, without which
    // puedeConfirmar() would keep refusing, and touches members only if the object still exists.
    const auto terminar = [&](Resultado r) {
        if (self) {
            procesando_ = false;
            notificar();
        }
        return r;
    };

    // Checked before the order is created, so a missing register does not leave behind an order
    // that could not be charged.
    const std::optional<CorteCaja> corte = cortes.corteOperativo();
    if (!corte) {
        Resultado r{Aviso::error, u"No hay ninguna caja activa seleccionada para registrar este cobro."_s, 4000};
        co_return terminar(std::move(r));
    }
    const QString idCorte = corte->idCorte;

    if (!ventaActual_) {
        const VentaDraft draft = *apertura_.draft;
        const std::optional<Venta> creada = co_await ventas.crearPedido(draft);
        if (!self) co_return Resultado{};
        if (!creada) {
            Resultado r{Aviso::error, u"Error al crear el pedido: "_s + ventas.state().error.value_or(QString()), 4000};
            co_return terminar(std::move(r));
        }
        if (catalogo) catalogo->descontarStockDeVenta(draft.detalles);
        // The order already exists at this point, so a kitchen printing failure is logged and the
        // charge goes on.
        if (imprimirComanda_ && servicios.imprimirComandas) {
            try {
                servicios.imprimirComandas(*creada);
            } catch (const std::exception& e) {
                qWarning().noquote() << prefijo() + u"Error al imprimir ticket de cocina: "_s + errorText(e);
            }
        }
        // Keeping the created sale means that a retry after a failed payment charges this same
        // order instead of creating a second one.
        ventaActual_ = creada;
        montoPagado_ = creada->montoPagado;
        notificar();
    }
    // A copy, because a partial payment replaces ventaActual_ while its routine is still using the
    // sale.
    const Venta venta = *ventaActual_;

    Resultado r;
    // Credit is tested first, so an amount left in the field does not turn it into a partial
    // payment.
    if (metodo_ == MetodoPago::credito)
        r = co_await confirmarCredito(ventas, idCorte, venta, cart, servicios);
    else if (esAbonoParcial())
        r = co_await confirmarAbono(ventas, idCorte, venta, cart, servicios);
    else
        r = co_await confirmarCompleto(ventas, idCorte, venta, cart, servicios);
    // With the object gone, the result is returned without using its members or the register
    // provider.
    if (!self) co_return r;
    // Movements are written by the charge itself; the register shows them again.
    cortes.recargarMovimientos(idCorte);
    co_return terminar(std::move(r));
}

QCoro::Task<CobroState::Resultado> CobroState::confirmarCredito(VentasProvider& ventas, QString idCorte, Venta venta,
                                                                CartProvider* cart, ServiciosCobro servicios) {
    QPointer<CobroState> self(this);
    const ClienteCobro c = cliente();
    // The opposite of tieneCliente, written out: with no usable phone, id or name, the debt is
    // filed under "Deuda General".
    const bool sinCliente = vacio(c.idCliente) && (!c.telefono || c.telefono->trimmed().size() < 7) &&
                            (vacio(c.nombre) || c.nombre->trimmed().toLower() == u"deuda general"_s ||
                             c.nombre->toLower().contains(u"mostrador"_s));
    const std::optional<QString> nombre = sinCliente ? std::optional<QString>(u"Deuda General"_s) : c.nombre;
    std::optional<CobroPedidoExtra> extra;
    // Prices are sent only if the sale was repriced; otherwise extra stays empty.
    if (repreciada_) extra = CobroPedidoExtra{.precios = precios(), .idsVentasAdicionales = {}};
    const std::optional<Venta> enviada =
        co_await ventas.mandarVentaACredito(c.idCliente, idCorte, venta.idVenta, nombre, c.telefono, extra);
    if (!self) co_return Resultado{};
    if (!enviada) {
        Resultado r{Aviso::error, u"Error al enviar a crédito: "_s + ventas.state().error.value_or(QString()), 4000};
        co_return r;
    }
    if (imprimirTicket_ && servicios.imprimirRecibo) {
        // The receipt shows the sale as pending on credit, with nothing paid and no points earned,
        // whatever the returned sale holds.
        Venta copia = enviada->copyWith(
            {.estadoVenta = EstadoVenta::pendientePago, .metodoPago = MetodoPago::credito, .montoPagado = 0.0,
             .puntosGanados = 0});
        try {
            co_await servicios.imprimirRecibo(std::move(copia));
        } catch (const std::exception& e) {
            qWarning().noquote() << prefijo() + u"Error al imprimir ticket a crédito: "_s + errorText(e);
        }
        if (!self) co_return Resultado{};
    }
    // Reached only once the credit was accepted, so a failure above leaves the cart as it was for
    // another try.
    if (cart) cart->clear();
    if (servicios.refrescarTablero) servicios.refrescarTablero();
    if (servicios.refrescarPedidos) servicios.refrescarPedidos();
    const QString quien = sinCliente        ? u"Deuda General"_s
                          : !vacio(c.nombre) ? *c.nombre
                                             : u"Cliente "_s + c.telefono.value_or(QString());
    Resultado r{Aviso::info,
                u"Venta #"_s + venta.folio + u" enviada a crédito exitosamente ("_s + quien + u")"_s, 3000, true};
    co_return r;
}

QCoro::Task<CobroState::Resultado> CobroState::confirmarAbono(VentasProvider& ventas, QString idCorte, Venta venta,
                                                              CartProvider* cart, ServiciosCobro servicios) {
    QPointer<CobroState> self(this);
    const double abono = recVal();
    const double nuevoPagado = montoPagadoPrevio() + abono;
    CobroPedidoExtra datos;
    if (repreciada_) datos.precios = precios();
    // A new id is generated for each partial payment and travels with it, together with the amount
    // owed before that payment.
    datos.idCobro = QUuid::createUuid().toString(QUuid::WithoutBraces);
    datos.totalEsperado = totalBase();
    const std::optional<CobroPedidoExtra> extra = datos;
    const QString metodoTexto = metodo_.toDb();
    const bool ok =
        co_await ventas.registrarAbono(u"pendiente_pago"_s, idCorte, venta.idVenta, metodoTexto, abono, extra);
    if (!self) co_return Resultado{};
    if (!ok) {
        Resultado r{Aviso::error, u"Error al registrar abono: "_s + ventas.state().error.value_or(QString()), 4000};
        co_return r;
    }
    // Worked out before ventaActual_ is replaced below, because totalBase() would then start from
    // the updated sale. With 300 owed and 100 paid, 200 remains.
    const double restante = std::max(totalBase() - abono, 0.0);
    const Venta copia = venta.copyWith({.montoPagado = nuevoPagado});
    montoPagado_ = nuevoPagado;
    ventaActual_ = copia;
    // The typed amount is cleared so that the next payment on the remaining balance starts from an
    // empty field.
    recibido_.clear();
    // Released here and not left to confirmar, so the charge is usable again while the receipt
    // prints.
    procesando_ = false;
    notificar();
    if (cart) cart->clear();
    if (imprimirTicket_ && servicios.imprimirRecibo) {
        try {
            co_await servicios.imprimirRecibo(copia);
        } catch (const std::exception& e) {
            qWarning().noquote() << prefijo() + u"Error al imprimir ticket con abono: "_s + errorText(e);
        }
        if (!self) co_return Resultado{};
    }
    if (servicios.refrescarPedidos) servicios.refrescarPedidos();
    const QString metodo = metodo_.toDb();
    QString texto = frente_ == Frente::dialogo
                        ? u"Abono de $"_s + numeroCorto(abono) + u" registrado ("_s + metodo +
                              u"). Saldo restante: $"_s + numeroCorto(restante)
                        : u"Abono de "_s + montoPantalla(abono) + u" registrado ("_s + metodo +
                              u"). Saldo restante: "_s + montoPantalla(restante);
    Resultado r{Aviso::exito, std::move(texto), 3000, false};
    co_return r;
}

QCoro::Task<CobroState::Resultado> CobroState::confirmarCompleto(VentasProvider& ventas, QString idCorte, Venta venta,
                                                                 CartProvider* cart, ServiciosCobro servicios) {
    QPointer<CobroState> self(this);
    const double base = totalBase();
    // Only a typed cash amount counts as received. With 210 owed, 500 in cash is recorded as 500;
    // an empty field or a transfer is recorded as 210.
    const double recibido = metodo_ == MetodoPago::efectivo && recVal() > 0 ? recVal() : base;
    // The same condition under which totalBase() leaves shipping out, so the sale is told which
    // part was not collected here.
    const std::optional<double> envioEfectivo =
        esDomicilio() && costoEnvio() > 0 && metodo_ == MetodoPago::efectivo ? std::optional<double>(costoEnvio())
                                                                            : std::nullopt;
    const double previo = montoPagadoPrevio();
    // The dialog can charge chosen lines only; an empty list means the whole sale.
    const bool seleccion = frente_ == Frente::dialogo && apertura_.idsDetallesACobrar &&
                           !apertura_.idsDetallesACobrar->isEmpty();
    const bool conCupon = frente_ == Frente::pantalla && cupon_.has_value();

    CobroPedidoExtra datos;
    datos.precios = precios();
    if (frente_ == Frente::dialogo)
        for (const Venta& a : apertura_.ventasAdicionales) datos.idsVentasAdicionales.append(a.idVenta);
    const std::optional<CobroPedidoExtra> extra = datos;

    std::optional<double> cambio;
    double totalRecibo = 0;
    if (seleccion) {
        // For chosen lines the change is worked out here and passed in: 500 received for 210 gives
        // 290.
        const double cambioSel = std::max(recVal() - base, 0.0);
        cambio = co_await ventas.cobrarSeleccion(idCorte, venta.idVenta, *apertura_.idsDetallesACobrar, metodo_,
                                                 cambioSel, recibido, base, extra);
        totalRecibo = base;
    } else {
        // The sale's own balance before coupon and cash shipping, which cobrar receives as
        // separate arguments; using totalBase() here would subtract them twice.
        const double propio = frente_ == Frente::dialogo && apertura_.totalACobrar ? *apertura_.totalACobrar
                                                                                  : venta.saldoPendiente();
        const double adicionales = frente_ == Frente::dialogo ? totalVentasAdicionales() : 0.0;
        const double descuento = conCupon ? descuentoCupon_ : 0.0;
        const std::optional<QString> idCupon = conCupon ? std::optional<QString>(cupon_->idCupon) : std::nullopt;
        cambio = co_await ventas.cobrar(idCorte, venta.idVenta, metodo_, descuento, previo, recibido,
                                        previo + propio + adicionales, envioEfectivo, idCupon, extra);
        // The receipt covers this sale alone, without the additional ones. With 100 already paid,
        // 200 pending and a coupon of 20, it shows 280.
        totalRecibo = std::max(previo + propio - descuento, 0.0);
    }
    if (!self) co_return Resultado{};
    // nullopt means the charge failed, while 0 is a successful charge without change.
    if (!cambio) {
        Resultado r{Aviso::error, u"Error al cobrar: "_s + ventas.state().error.value_or(QString()), 4000};
        co_return r;
    }

    // The sale was on credit before this payment, so the credit portfolio of its business has to
    // be loaded again.
    if (venta.metodoPago == MetodoPago::credito && base > 0 && !venta.idNegocio.isEmpty() &&
        servicios.recargarCartera)
        servicios.recargarCartera(venta.idNegocio);

    if (imprimirTicket_ && servicios.imprimirRecibo) {
        // The receipt is built from a patched local copy, since venta still holds the values from
        // before the payment.
        Venta::Patch p{.cambio = *cambio,
                       .estadoVenta = EstadoVenta::pagada,
                       .idCorte = venta.idCorte.value_or(idCorte),
                       .metodoPago = metodo_,
                       .montoPagado = totalRecibo,
                       .montoRecibido = recibido,
                       .redondeo = 0.0,
                       .total = totalRecibo};
        // A receipt for chosen lines lists just those, with their own subtotal and no shipping, so
        // that its figures match the lines printed.
        if (seleccion) {
            QList<DetalleVenta> lineas;
            double sub = 0;
            const QSet<QString> ids(apertura_.idsDetallesACobrar->begin(), apertura_.idsDetallesACobrar->end());
            for (const DetalleVenta& d : venta.detalles)
                if (ids.contains(d.idDetalle)) {
                    lineas.append(d);
                    sub += d.subtotal;
                }
            p.detalles = lineas;
            p.subtotal = sub;
            p.costoEnvio = 0.0;
        }
        if (conCupon) {
            p.idCupon = cupon_->idCupon;
            // Added to the discount the sale already had: 15 before plus a coupon of 20 prints 35.
            p.descuento = venta.descuento + descuentoCupon_;
        }
        Venta copia = venta.copyWith(p);
        // The payment is already registered, so a printing failure is logged and the charge still
        // ends as successful.
        try {
            co_await servicios.imprimirRecibo(std::move(copia));
        } catch (const std::exception& e) {
            qWarning().noquote() << prefijo() + (frente_ == Frente::dialogo ? u"Error en auto-impresión: "_s
                                                                           : u"Error al imprimir ticket de venta: "_s) +
                                        errorText(e);
        }
        if (!self) co_return Resultado{};
    }
    if (cart) cart->clear();
    if (frente_ == Frente::pantalla) ventas.reset();
    if (servicios.refrescarTablero) servicios.refrescarTablero();
    if (servicios.refrescarPedidos) servicios.refrescarPedidos();
    QString texto = u"Pedido #"_s + venta.folio + u" cobrado exitosamente"_s;
    // Change is mentioned only when there is some to hand back, in the number style of each front
    // end.
    if (*cambio > 0)
        texto += frente_ == Frente::dialogo ? u" · Cambio: $"_s + numeroCorto(*cambio)
                                            : u" · Cambio: "_s + montoPantalla(*cambio);
    Resultado r{Aviso::exito, std::move(texto), 3000, true};
    co_return r;
}
