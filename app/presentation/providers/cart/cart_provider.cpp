/*
 * Holds a sale under construction as one CartState and derives its amounts on demand instead of
 * storing totals. Mutators copy state_, edit the copy and hand it to commit, which replaces the
 * state and emits changed, so listeners see complete states. Line subtotals feed the discounts,
 * tip and extra charge; together with delivery they give the total before points, from which the
 * points discount is taken. The same state can be loaded from an existing sale, compared with it,
 * repriced at checkout, exported as JSON or overwritten from a remote copy.
 */
#include "presentation/providers/cart/cart_provider.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "core/utils/vehiculo_variant_matcher.h"

using namespace Qt::StringLiterals;

namespace {

bool blank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

// Lines get their own random id, so two lines of the same product can be edited separately.
QString nuevoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Product, variant, sorted option ids and note: the same article for the edit summaries.
QString firma(const CartItem& it) {
    // Sorting makes the order in which options were picked irrelevant. Product p1, variant v2,
    // options b and a and no note give "p1|v2|a,b|". Line id, quantity and price stay out, so they
    // do not make two articles differ.
    QStringList ids;
    for (const OpcionPersonalizacion& o : it.opciones) ids << o.id;
    ids.sort();
    return it.producto.id + u'|' + (it.variante ? it.variante->idVariante : QString()) + u'|' + ids.join(u',') +
           u'|' + it.notas.value_or(QString());
}

// QHash has no stable order, so orden remembers the order of first appearance. ultimo keeps a
// sample line per signature from which the names are printed.
struct Conteo {
    QStringList orden;
    QHash<QString, int> unidades;
    QHash<QString, CartItem> ultimo;
};

Conteo contar(const QList<CartItem>& items) {
    Conteo c;
    for (const CartItem& it : items) {
        const QString f = firma(it);
        // Has to run before the addition below: operator[] inserts the key with 0, so a later test
        // would find it present and orden would stay empty.
        if (!c.unidades.contains(f)) c.orden << f;
        c.unidades[f] += it.qty;
        c.ultimo.insert(f, it);
    }
    return c;
}

// Two units of "Café" in variant "Grande" give "2× Café (Grande)".
QString textoArticulo(int n, const CartItem& it) {
    QString s = QString::number(n) + u"× "_s + it.producto.nombre;
    if (it.variante) s += u" ("_s + it.variante->nombre + u')';
    return s;
}

}  // namespace

// The state is in place before the signal goes out, so a directly connected slot already reads the
// new one. There is no equality test here; a setter that wants to stay silent on an unchanged
// value has to return before calling. References into the former items are invalid afterwards.
void CartProvider::commit(CartState next) {
    state_ = std::move(next);
    emit changed();
}

// Returns the first match or -1, so callers have to test the result before indexing.
int CartProvider::indexOf(const QString& id) const {
    for (qsizetype i = 0; i < state_.items.size(); ++i) {
        if (state_.items[i].id == id) return int(i);
    }
    return -1;
}

std::optional<CartItem> CartProvider::item(const QString& id) const {
    const int i = indexOf(id);
    if (i < 0) return std::nullopt;
    return state_.items[i];
}

int CartProvider::count() const {
    int n = 0;
    for (const CartItem& it : state_.items) n += it.qty;
    return n;
}

// Counts the product across its variants, unlike unidadesEnCarrito, which keeps them apart.
int CartProvider::qtyOf(const QString& idProducto) const {
    int n = 0;
    for (const CartItem& it : state_.items) {
        if (it.producto.id == idProducto) n += it.qty;
    }
    return n;
}

bool CartProvider::hasAutolavado() const {
    return std::any_of(state_.items.cbegin(), state_.items.cend(),
                       [](const CartItem& it) { return it.producto.esAutolavado(); });
}

int CartProvider::unidadesEnCarrito(const QString& idProducto, const std::optional<QString>& idVariante) const {
    int n = 0;
    for (const CartItem& it : state_.items) {
        if (it.producto.id != idProducto) continue;
        // Without a variant id, lines that have a variant are left out, because a variant has its
        // own stock. With 2 of variant A, 1 of B and 3 plain, asking for A gives 2 and asking
        // without a variant gives 3.
        const bool coincide = idVariante ? (it.variante && it.variante->idVariante == *idVariante) : !it.variante;
        if (coincide) n += it.qty;
    }
    return n;
}

int CartProvider::stockDe(const Producto& producto, const std::optional<ProductoVariante>& variante) {
    // A variant's stock replaces the product's. Fractional product stock is cut to whole units, so
    // 2.9 counts as 2.
    return variante ? variante->stock : int(std::trunc(producto.enStock));
}

int CartProvider::getAvailableStock(const Producto& producto,
                                    const std::optional<ProductoVariante>& variante) const {
    // Products without stock control report a large fixed number in place of "no limit".
    if (!producto.controlarStock) return 9999;
    const std::optional<QString> idVar = variante ? std::optional<QString>(variante->idVariante) : std::nullopt;
    // Units already in the cart are subtracted, with zero as the floor: stock 3 with 5 in the cart
    // gives 0, not -2.
    return std::max(0, stockDe(producto, variante) - unidadesEnCarrito(producto.id, idVar));
}

// Two limits apply: 99 units per line, even without stock control, and the stock shared by the
// lines of the same product and variant. With stock 5 and two such lines of 3 and 2, neither can
// grow.
bool CartProvider::canIncrement(const QString& id) const {
    const int i = indexOf(id);
    if (i < 0) return false;
    const CartItem& it = state_.items[i];
    if (it.qty >= 99) return false;
    if (!it.producto.controlarStock) return true;
    const std::optional<QString> idVar = it.variante ? std::optional<QString>(it.variante->idVariante) : std::nullopt;
    return unidadesEnCarrito(it.producto.id, idVar) < stockDe(it.producto, it.variante);
}

// Amounts ------------------------------------------------------------------

double CartProvider::subtotal() const {
    double s = 0;
    for (const CartItem& it : state_.items) s += it.subtotal();
    return s;
}

// Coupon, percentage and fixed amount add up, and the percentage is taken from the full subtotal,
// not from what the others leave. A subtotal of 200 with 10 % and 30 off and no coupon gives 20 +
// 30 = 50.
double CartProvider::descuentoTotal() const {
    const double sub = subtotal();
    double d = 0;
    if (state_.cupon) d += state_.cupon->calcularDescuento(sub);
    if (state_.descuentoPorcentaje > 0) d += sub * state_.descuentoPorcentaje / 100.0;
    if (state_.descuentoMonto > 0) d += state_.descuentoMonto;
    // The cap is the subtotal, so delivery, tip and extra charge are not eaten by discounts. The
    // inner max keeps the upper bound from dropping below zero, since std::clamp is undefined when
    // its bounds cross.
    return std::clamp(d, 0.0, std::max(0.0, sub));
}

// An address id, a non-empty summary or a delivery sub-type is enough by itself. It takes the
// state as an argument, so it can judge a state that is not committed.
bool CartProvider::llevaDireccion(const CartState& s) {
    return (s.direccionId.has_value()) || !(s.direccionResumen.value_or(QString()).isEmpty()) ||
           s.subTipoEntrega == u"domicilio"_s || s.subTipoEntrega == u"envio"_s;
}

// Home delivery charges the business fee whatever the tier says. For take-away, a pick-up sub-type
// ends at 0 before the tier is considered; other modalities cost nothing.
double CartProvider::delivery() const {
    const auto m = state_.modality;
    if (m == OrderModality::domicilio) return state_.deliveryFee;
    if (m != OrderModality::llevar) return 0;
    if (state_.subTipoEntrega == u"pasa"_s || state_.subTipoEntrega == u"retiro"_s) return 0;
    switch (state_.tipoTarifaEnvio) {
    // A special tier chosen without an amount charges 0.
    case TipoTarifaEnvio::especial: return state_.costoEnvioEspecial.value_or(0);
    case TipoTarifaEnvio::gratis: return 0;
    // The standard take-away fee needs a sign of delivery; an order with no sub-type and no
    // address pays nothing.
    case TipoTarifaEnvio::estandar: return llevaDireccion(state_) ? state_.deliveryTakeawayFee : 0;
    }
    return 0;
}

double CartProvider::propina() const {
    // A percentage wins over a fixed amount and is taken from the subtotal before discounts: 10 %
    // of 200 is 20 even with 50 off.
    if (state_.propinaPorcentaje > 0) return subtotal() * state_.propinaPorcentaje / 100.0;
    return state_.propinaMonto;
}

// Unlike the tip, percentage and amount add up here: on a subtotal of 200, 5 % plus 15 gives 25.
double CartProvider::cargoExtraTotal() const {
    double c = 0;
    if (state_.cargoExtraPorcentaje > 0) c += subtotal() * state_.cargoExtraPorcentaje / 100.0;
    if (state_.cargoExtraMonto > 0) c += state_.cargoExtraMonto;
    return c;
}

double CartProvider::totalPrevioPuntos() const {
    // Leaves the points discount out on purpose: descuentoPuntos and the round-down proposal both
    // start from this figure, and including points would make them call each other without end. A
    // subtotal of 200 with 50 off, 30 delivery and 20 tip gives 200.
    return std::max(0.0, subtotal() - descuentoTotal() + delivery() + propina() + cargoExtraTotal());
}

// One point takes off one currency unit, up to the amount due before points. The amount is
// computed on reading, so it shrinks with the cart while puntosACanjear stays as set.
double CartProvider::descuentoPuntos() const {
    if (!state_.canjePuntosActivo || state_.puntosACanjear <= 0) return 0;
    const double previo = totalPrevioPuntos();
    double d = state_.puntosACanjear;
    // A round-down discounts what it proposed (the cents cost one point but are worth less).
    if (state_.esRedondeoConPuntos) d = std::min(d, calcularPuntosParaRedondeo().descuento);
    return std::clamp(d, 0.0, previo);
}

double CartProvider::total() const {
    return std::max(0.0, subtotal() - descuentoTotal() - descuentoPuntos() + delivery() + propina() +
                             cargoExtraTotal());
}

// Follows the cases of delivery(): take-away allows a fee adjustment when it has an address or a
// delivery sub-type and is not a pick-up.
bool CartProvider::permiteAjusteEnvio() const {
    const auto m = state_.modality;
    if (m == OrderModality::domicilio) return true;
    if (m != OrderModality::llevar) return false;
    if (state_.subTipoEntrega == u"pasa"_s || state_.subTipoEntrega == u"retiro"_s) return false;
    return llevaDireccion(state_);
}

// Lets clear and clearItemsOnly see whether there is something to reset. A concept text counts
// even without a charge amount.
bool CartProvider::tieneAjustes() const {
    return state_.tipoTarifaEnvio != TipoTarifaEnvio::estandar || state_.descuentoMonto > 0 ||
           state_.descuentoPorcentaje > 0 || state_.cupon.has_value() || propina() > 0 ||
           (state_.canjePuntosActivo && state_.puntosACanjear > 0) || cargoExtraTotal() > 0 ||
           !blank(state_.cargoExtraConcepto);
}

// Proposes the next lower round total and its cost in points. Cents go first: 123.40 becomes 123
// for 1 point. A whole total drops to the multiple of five below: 123 becomes 120 for 3 points,
// and 120, already a multiple, becomes 115 for 5. With nothing due or no balance it returns zeros
// and the unchanged total.
CartProvider::PropuestaRedondeo CartProvider::calcularPuntosParaRedondeo() const {
    const double p = totalPrevioPuntos();
    const PropuestaRedondeo nada{0, 0, p};
    if (p <= 0 || state_.puntosSaldo <= 0) return nada;
    double descuento = 0;
    double nuevo = 0;
    const double centavos = Money::roundCents(p - std::floor(p));
    // The threshold lies just under one cent, so the smallest real fraction, 0.01, still counts as
    // cents.
    if (centavos > 0.009) {
        descuento = centavos;
        nuevo = std::floor(p);
    } else {
        const double t = Money::roundPesos(p);
        const long long ti = static_cast<long long>(t);
        if (ti % 5 != 0) {
            descuento = double(ti % 5);
            nuevo = double(ti - ti % 5);
        } else {
            descuento = 5;
            nuevo = t - 5;
        }
    }
    // Catches a tiny total that rounds to zero, where the step of five would lead to -5.
    if (descuento <= 0 || nuevo < 0) return nada;
    // The minimum of 1 matters for small cents, which would otherwise round to zero points and
    // come free.
    int puntos = std::max(1, int(Money::roundPesos(descuento)));
    // With too small a balance the proposal shrinks to what the points cover and may miss the
    // round figure: 124 due needs 4 points, and a balance of 2 gives 2 off and a new total of 122.
    if (puntos > state_.puntosSaldo) {
        descuento = std::clamp(double(state_.puntosSaldo), 0.0, p);
        nuevo = std::max(0.0, p - descuento);
        puntos = state_.puntosSaldo;
    }
    return {descuento, puntos, nuevo};
}

// Lines --------------------------------------------------------------------

std::optional<ProductoVariante> CartProvider::varianteParaVehiculo(const Producto& producto,
                                                                   const std::optional<ProductoVariante>& dada,
                                                                   const CartState& s) const {
    // For car-wash products the size of the vehicle decides and overrides the variant passed in.
    // If the matcher finds none, the given variant stays.
    if (producto.esAutolavado() && s.vehiculo) {
        if (auto v = VehiculoVariantMatcher::encontrarVariantePara(producto, s.vehiculo->tipoTamano)) return v;
    }
    return dada;
}

void CartProvider::addConfiguracion(const Producto& producto, const QList<OpcionPersonalizacion>& opciones, int qty,
                                    std::optional<ProductoVariante> variante, std::optional<QString> notas,
                                    std::optional<double> pesoGramos, std::optional<double> precioUnitarioAjustado) {
    // The variant has to be settled before the stock check, since the stock looked up is that of
    // the variant.
    const std::optional<ProductoVariante> elegida = varianteParaVehiculo(producto, variante, state_);
    // Lines sold by weight skip the unit check. Otherwise a request for 5 with 3 left adds 3, and
    // with none left the method returns without a signal, so a caller that needs to know has to
    // compare the cart.
    if (producto.controlarStock && !pesoGramos) {
        const int disponible = getAvailableStock(producto, elegida);
        if (disponible < 1) return;
        qty = std::min(qty, disponible);
    }
    // Appends a new line even when the same article is already there; nothing is merged.
    CartState s = state_;
    CartItem it;
    it.id = nuevoId();
    it.producto = producto;
    it.variante = elegida;
    it.opciones = opciones;
    it.qty = qty;
    it.pesoGramos = pesoGramos;
    it.notas = notas;
    it.precioUnitarioAjustado = precioUnitarioAjustado;
    s.items.append(it);
    commit(std::move(s));
}

void CartProvider::editConfiguracion(const QString& id, const Producto& producto,
                                     const QList<OpcionPersonalizacion>& opciones, std::optional<QString> notas,
                                     std::optional<ProductoVariante> variante, std::optional<double> pesoGramos,
                                     std::optional<double> precioUnitarioAjustado) {
    // Rebuilds the line from the arguments but keeps its id, position and quantity. Fields not
    // assigned here fall back to the CartItem defaults, so a new field has to be carried over
    // explicitly.
    const int i = indexOf(id);
    if (i < 0) return;
    CartState s = state_;
    CartItem it;
    it.id = id;
    it.producto = producto;
    it.variante = varianteParaVehiculo(producto, variante, s);
    it.opciones = opciones;
    it.qty = s.items[i].qty;
    it.pesoGramos = pesoGramos;
    it.notas = notas;
    it.precioUnitarioAjustado = precioUnitarioAjustado;
    s.items[i] = it;
    commit(std::move(s));
}

bool CartProvider::incrByKey(const QString& id) {
    if (!canIncrement(id)) return false;
    CartState s = state_;
    // The index is valid because canIncrement has just found the id in the same state. Non-const
    // access detaches the list of the copy, so state_ stays unchanged until commit.
    CartItem& it = s.items[indexOf(id)];
    it = it.copyWith({.qty = it.qty + 1});
    commit(std::move(s));
    return true;
}

void CartProvider::decByKey(const QString& id) {
    const int i = indexOf(id);
    if (i < 0) return;
    // The last unit goes through remove instead of leaving a line with quantity 0, so the vehicle
    // rule there applies too.
    if (state_.items[i].qty > 1) {
        CartState s = state_;
        s.items[i] = s.items[i].copyWith({.qty = s.items[i].qty - 1});
        commit(std::move(s));
        return;
    }
    remove(id);
}

void CartProvider::remove(const QString& id) {
    const int i = indexOf(id);
    if (i < 0) return;
    CartState s = state_;
    s.items.removeAt(i);
    const bool quedaLavado = std::any_of(s.items.cbegin(), s.items.cend(),
                                         [](const CartItem& it) { return it.producto.esAutolavado(); });
    // The vehicle lives only as long as a car-wash line does. The test looks at what remains, so
    // removing another product also drops the vehicle when no wash line is left.
    if (!quedaLavado) s.vehiculo.reset();
    commit(std::move(s));
}

// Context ------------------------------------------------------------------

void CartProvider::setModality(std::optional<OrderModality> m) {
    // Choosing the current modality again returns early; otherwise the reset below would wipe the
    // sub-type already picked.
    if (m == state_.modality) return;
    CartState s = state_;
    s.modality = m;
    // Table data belongs to local orders and a scheduled time to the others, so a change drops
    // what no longer fits. Customer and address stay.
    if (m != OrderModality::local) {
        s.mesa.reset();
        s.mesaId.reset();
    }
    if (m == OrderModality::local) s.scheduled.reset();
    s.subTipoEntrega.reset();
    commit(std::move(s));
}

void CartProvider::setSubModalityLlevar(std::optional<QString> sub) {
    if (sub == state_.subTipoEntrega) return;
    CartState s = state_;
    s.subTipoEntrega = sub;
    // An empty sub also differs from "domicilio", so clearing the sub-type drops the address as
    // well. A leftover address would make llevaDireccion report a delivery.
    if (sub != u"domicilio"_s) {
        s.direccionId.reset();
        s.direccionResumen.reset();
    }
    commit(std::move(s));
}

void CartProvider::setScheduled(std::optional<QString> scheduled) {
    if (scheduled == state_.scheduled) return;
    CartState s = state_;
    s.scheduled = scheduled;
    commit(std::move(s));
}

void CartProvider::setMesa(std::optional<QString> mesa, std::optional<QString> id) {
    if (mesa == state_.mesa && id == state_.mesaId) return;
    CartState s = state_;
    s.mesa = mesa;
    s.mesaId = id;
    // A table implies a local order, but a cart with no modality keeps none, and clearing the
    // table does not change the modality.
    if (mesa && (s.modality == OrderModality::domicilio || s.modality == OrderModality::llevar))
        s.modality = OrderModality::local;
    commit(std::move(s));
}

void CartProvider::setClienteYDireccion(std::optional<QString> id, std::optional<QString> nombre,
                                        std::optional<QString> telefono, std::optional<QString> direccionId,
                                        std::optional<QString> direccionResumen) {
    CartState s = state_;
    // The five fields are replaced together, so an argument left empty clears its field and
    // nothing of the previous customer remains among them.
    s.clienteId = id;
    s.clienteNombre = nombre;
    s.clienteTelefono = telefono;
    s.direccionId = direccionId;
    s.direccionResumen = direccionResumen;
    // For take-away the sub-type follows the address id: with one it becomes a delivery, without
    // one a pick-up, for which delivery() returns 0.
    if (s.modality == OrderModality::llevar) s.subTipoEntrega = direccionId ? u"domicilio"_s : u"pasa"_s;
    commit(std::move(s));
}

void CartProvider::setClienteNombreManual(const QString& nombre) {
    CartState s = state_;
    // A typed name has no customer record behind it, so id, phone and address of the former
    // customer have to go. A blank name leaves no name at all.
    s.clienteId.reset();
    s.clienteTelefono.reset();
    s.direccionId.reset();
    s.direccionResumen.reset();
    const QString t = nombre.trimmed();
    s.clienteNombre = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    commit(std::move(s));
}

// Edits the state passed in without committing, so the caller publishes vehicle and variants in
// one step. Lines that are not car washes, or for which no variant matches, keep what they have.
void CartProvider::adaptarAVehiculo(CartState& s) {
    if (!s.vehiculo) return;
    for (CartItem& it : s.items) {
        if (!it.producto.esAutolavado()) continue;
        if (auto v = VehiculoVariantMatcher::encontrarVariantePara(it.producto, s.vehiculo->tipoTamano))
            it = it.copyWith({.variante = v});
    }
}

void CartProvider::setVehiculo(std::optional<ClienteVehiculo> vehiculo, std::optional<int> tapetes) {
    CartState s = state_;
    s.vehiculo = vehiculo;
    if (vehiculo) {
        // An explicit count wins over the vehicle's own default. Passing no vehicle leaves the
        // count and the variants of the lines alone.
        s.numeroTapetes = tapetes.value_or(vehiculo->numeroTapetesDefault);
        adaptarAVehiculo(s);
    }
    commit(std::move(s));
}

void CartProvider::setClienteVehiculoManual(const QString& nombre, const QString& marcaModelo, const QString& color,
                                            std::optional<QString> placa, const QString& tipoTamano, int tapetes,
                                            std::optional<QString> fotoUrl) {
    // This and setVehiculo commit separately, so changed fires twice and listeners briefly see the
    // new name with the previous vehicle.
    setClienteNombreManual(nombre);
    ClienteVehiculo v;
    v.marcaModelo = marcaModelo.trimmed().isEmpty() ? u"Vehículo"_s : marcaModelo.trimmed();
    v.color = color.trimmed().isEmpty() ? u"S/C"_s : color.trimmed();
    // A blank plate is stored as none; " abc-12 " becomes "ABC-12".
    v.placa = blank(placa) ? std::nullopt : std::optional<QString>(placa->trimmed().toUpper());
    v.tipoTamano = tipoTamano;
    v.fotoUrl = fotoUrl;
    v.numeroTapetesDefault = tapetes;
    setVehiculo(v, tapetes);
}

void CartProvider::clearCliente() {
    CartState s = state_;
    s.clienteId.reset();
    s.clienteNombre.reset();
    s.clienteTelefono.reset();
    s.direccionId.reset();
    s.direccionResumen.reset();
    s.vehiculo.reset();
    s.observacionesRecepcion.reset();
    // The same starting count that cargarDesdeVenta uses when a sale has none.
    s.numeroTapetes = 4;
    s.puntosSaldo = 0;
    // The balance belonged to the customer, so a redemption based on it has to end as well. Cart
    // lines and the other adjustments stay.
    apagarCanje(s);
    s.deudaCliente.reset();
    if (s.modality == OrderModality::llevar) s.subTipoEntrega.reset();
    commit(std::move(s));
}

void CartProvider::actualizarTipoVehiculo(const QString& tipoTamano) {
    CartState s = state_;
    // Without a vehicle, one with placeholder colour and model is created so that the size has
    // somewhere to live; an existing one changes its size and nothing else. Either way the wash
    // lines are matched again.
    if (!s.vehiculo) {
        ClienteVehiculo v;
        v.color = u"S/C"_s;
        v.marcaModelo = u"Vehículo"_s;
        v.tipoTamano = tipoTamano;
        s.vehiculo = v;
    } else {
        s.vehiculo = s.vehiculo->copyWith({.tipoTamano = tipoTamano});
    }
    adaptarAVehiculo(s);
    commit(std::move(s));
}

void CartProvider::setNumeroTapetes(int n) {
    CartState s = state_;
    // Out-of-range counts are pulled in, so 25 becomes 20 and -1 becomes 0.
    s.numeroTapetes = std::clamp(n, 0, 20);
    commit(std::move(s));
}

void CartProvider::setObservacionesRecepcion(std::optional<QString> texto) {
    CartState s = state_;
    s.observacionesRecepcion = texto;
    commit(std::move(s));
}

void CartProvider::setDeudaCliente(std::optional<ResumenDeudaCliente> deuda) {
    CartState s = state_;
    s.deudaCliente = deuda;
    commit(std::move(s));
}

// The three fields change together: descuentoPuntos reads them as one setting, and a leftover
// round-down flag would alter the next redemption.
void CartProvider::apagarCanje(CartState& s) {
    s.canjePuntosActivo = false;
    s.puntosACanjear = 0;
    s.esRedondeoConPuntos = false;
}

void CartProvider::setPuntosFidelidadCliente(int puntos) {
    CartState s = state_;
    s.puntosSaldo = puntos;
    // An active redemption was limited by the old balance, so it is switched off instead of being
    // carried over.
    apagarCanje(s);
    commit(std::move(s));
}

// Adjustments ----------------------------------------------------------------

void CartProvider::setTarifaEnvioTipo(TipoTarifaEnvio tipo, std::optional<double> monto) {
    CartState s = state_;
    s.tipoTarifaEnvio = tipo;
    if (tipo == TipoTarifaEnvio::especial) {
        // Choosing the special tier without an amount keeps the cost set earlier; the other tiers
        // erase it.
        if (monto) s.costoEnvioEspecial = monto;
    } else {
        s.costoEnvioEspecial.reset();
    }
    commit(std::move(s));
}

void CartProvider::setDescuentoManual(double monto, double porcentaje) {
    CartState s = state_;
    // Both values are kept side by side, since descuentoTotal adds them.
    s.descuentoMonto = monto;
    s.descuentoPorcentaje = porcentaje;
    commit(std::move(s));
}

void CartProvider::setCupon(std::optional<Cupon> cupon) {
    CartState s = state_;
    s.cupon = cupon;
    commit(std::move(s));
}

void CartProvider::setPropinaManual(double monto, double porcentaje, std::optional<QString> idEmpleado,
                                    std::optional<QString> nombreEmpleado) {
    CartState s = state_;
    // Tip percentage and amount exclude each other, so the one not used is zeroed; a leftover
    // percentage would win in propina().
    if (porcentaje > 0) {
        s.propinaPorcentaje = porcentaje;
        s.propinaMonto = 0;
    } else {
        s.propinaMonto = monto;
        s.propinaPorcentaje = 0;
    }
    s.idEmpleado = idEmpleado;
    s.nombreEmpleado = nombreEmpleado;
    commit(std::move(s));
}

void CartProvider::setCargoExtra(const QString& concepto, double monto, double porcentaje) {
    CartState s = state_;
    s.cargoExtraMonto = monto;
    s.cargoExtraPorcentaje = porcentaje;
    const QString t = concepto.trimmed();
    s.cargoExtraConcepto = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    commit(std::move(s));
}

void CartProvider::setCanjePuntos(bool activo, bool esRedondeo, int puntos) {
    CartState s = state_;
    // The balance test also protects the clamp below, whose upper bound must not be under 1. A
    // request that fails a condition switches redemption off.
    if (activo && s.puntosSaldo > 0 && puntos > 0) {
        s.canjePuntosActivo = true;
        s.esRedondeoConPuntos = esRedondeo;
        // The ceiling is the amount due rounded up, within the balance. With 87.40 due, a balance
        // of 200 and 150 points asked, 88 points are kept, and descuentoPuntos then takes off
        // 87.40.
        const int techo = std::clamp(int(std::ceil(totalPrevioPuntos())), 1, s.puntosSaldo);
        s.puntosACanjear = std::clamp(puntos, 1, techo);
    } else {
        apagarCanje(s);
    }
    commit(std::move(s));
}

// Leaves the points balance, the business fees and the employee tied to the tip untouched;
// limpiarAjustes clears the employee itself.
void CartProvider::resetAjustes(CartState& s) {
    s.tipoTarifaEnvio = TipoTarifaEnvio::estandar;
    s.costoEnvioEspecial.reset();
    s.descuentoMonto = 0;
    s.descuentoPorcentaje = 0;
    s.cupon.reset();
    s.propinaMonto = 0;
    s.propinaPorcentaje = 0;
    s.cargoExtraMonto = 0;
    s.cargoExtraPorcentaje = 0;
    s.cargoExtraConcepto.reset();
    apagarCanje(s);
}

void CartProvider::limpiarAjustes() {
    CartState s = state_;
    resetAjustes(s);
    s.idEmpleado.reset();
    s.nombreEmpleado.reset();
    commit(std::move(s));
}

void CartProvider::setDeliveryFee(double fee) {
    if (fee == state_.deliveryFee) return;
    CartState s = state_;
    s.deliveryFee = fee;
    commit(std::move(s));
}

void CartProvider::setDeliveryTakeawayFee(double fee) {
    if (fee == state_.deliveryTakeawayFee) return;
    CartState s = state_;
    s.deliveryTakeawayFee = fee;
    commit(std::move(s));
}

// Editing, summaries, repricing, clearing ------------------------------------

void CartProvider::cargarDesdeVenta(const CargaVenta& v) {
    // Starting from the present state keeps the delivery fees, which the loaded sale does not
    // carry.
    CartState s = state_;
    s.items.clear();
    for (const CartItem& it : v.items) {
        bool repetido = false;
        // A repeated id replaces the earlier line in place, so ids stay unique; indexOf would
        // otherwise reach just the first of the two.
        for (CartItem& e : s.items) {
            if (e.id == it.id) {
                e = it;
                repetido = true;
                break;
            }
        }
        if (!repetido) s.items.append(it);
    }
    // Taken after duplicates are resolved, this is the baseline that the added and removed
    // summaries compare against.
    s.originalItems = s.items;
    s.editingVentaId = v.idVenta;
    s.editingFolio = v.folio;
    s.modality = v.modality.value_or(OrderModality::local);
    s.mesa = v.mesa;
    s.mesaId = v.mesaId;
    s.clienteId = v.clienteId;
    s.clienteNombre = v.clienteNombre;
    s.clienteTelefono = v.clienteTelefono;
    s.direccionId = v.direccionId;
    s.direccionResumen = v.direccionResumen;
    s.subTipoEntrega = v.subTipoEntrega;
    s.vehiculo = v.vehiculo;
    s.observacionesRecepcion = v.observacionesRecepcion;
    s.numeroTapetes = v.numeroTapetes.value_or(4);
    s.scheduled.reset();
    if (v.agendadoPara && v.agendadoPara->isValid()) {
        // Stored as days from today and the time: on the 10th, an appointment on the 12th at 18:30
        // gives "2|18:30". Both dates are local, so calendar days count, not 24-hour spans: from
        // 23:00 to 01:00 the next day is 1.
        const QDateTime cita = v.agendadoPara->toLocalTime();
        s.scheduled = QString::number(Clock::now().toLocalTime().date().daysTo(cita.date())) + u'|' +
                      cita.time().toString(u"HH:mm"_s);
    }
    s.tipoTarifaEnvio = TipoTarifaEnvio::estandar;
    s.costoEnvioEspecial.reset();
    // A take-away fee is the cart's own tier; the home-delivery fee is the business's.
    if (v.costoEnvio && s.modality == OrderModality::llevar) {
        // A fee of 35 becomes the special tier with 35 and a fee of 0 the free tier. A sale
        // without a fee keeps the standard tier set above.
        s.tipoTarifaEnvio = *v.costoEnvio > 0 ? TipoTarifaEnvio::especial : TipoTarifaEnvio::gratis;
        if (*v.costoEnvio > 0) s.costoEnvioEspecial = *v.costoEnvio;
    }
    // Discount and tip come back as fixed amounts with their percentages at zero, so later line
    // changes do not scale them. Negative values count as none.
    s.descuentoMonto = std::max(0.0, v.descuento);
    s.descuentoPorcentaje = 0;
    s.propinaMonto = std::max(0.0, v.propina);
    s.propinaPorcentaje = 0;
    s.cupon.reset();
    apagarCanje(s);
    s.cargoExtraMonto = v.cargoExtra;
    s.cargoExtraPorcentaje = v.cargoExtraPorcentaje;
    s.cargoExtraConcepto = v.cargoExtraConcepto;
    commit(std::move(s));
}

QStringList CartProvider::itemsAgregadosResumen() const {
    // Outside an edit there is no baseline to compare with.
    if (!state_.editingVentaId) return {};
    const Conteo antes = contar(state_.originalItems);
    const Conteo ahora = contar(state_.items);
    QStringList out;
    for (const QString& f : ahora.orden) {
        // Units are compared per signature, so one line of 2 equals two lines of 1. Going from 2
        // to 5 reports 3 added. A changed note alters the signature and appears as one article
        // added and another removed.
        const int diff = ahora.unidades.value(f) - antes.unidades.value(f, 0);
        if (diff > 0) out << textoArticulo(diff, ahora.ultimo.value(f));
    }
    return out;
}

QStringList CartProvider::itemsEliminadosResumen() const {
    if (!state_.editingVentaId) return {};
    const Conteo antes = contar(state_.originalItems);
    const Conteo ahora = contar(state_.items);
    QStringList out;
    for (const QString& f : antes.orden) {
        const int diff = antes.unidades.value(f) - ahora.unidades.value(f, 0);
        // The text comes from the original lines, because a fully removed article has no line in
        // the present cart.
        if (diff > 0) out << textoArticulo(diff, antes.ultimo.value(f));
    }
    return out;
}

void CartProvider::recalcularPreciosDinamicosAlCobrar(const ReglaActiva& reglaActiva) {
    if (state_.items.isEmpty() || !reglaActiva) return;
    // Read once, so the rules for the whole cart are evaluated at the same moment.
    const QDateTime ahora = Clock::now();
    CartState s = state_;
    bool cambio = false;
    for (CartItem& it : s.items) {
        const auto regla = reglaActiva(it.producto.id, it.producto.idCategoria, ahora);
        // A line without an active rule keeps its price, including an adjusted one it already had.
        if (!regla) continue;
        // Starts from the list price, not the adjusted one, so repeated runs do not compound: a
        // rule taking 10 % off 100 gives 90 again, not 81.
        const double base = it.variante ? it.variante->precio : it.producto.precioBase;
        if (base <= 0) continue;
        const double precio = regla->aplicarAjuste(base);
        // An unchanged price leaves cambio false, so a second run with the same result emits no
        // signal.
        if (it.precioUnitarioAjustado && *it.precioUnitarioAjustado == precio) continue;
        it = it.copyWith({.precioUnitarioAjustado = precio});
        cambio = true;
    }
    if (cambio) commit(std::move(s));
}

void CartProvider::clear() {
    // A cart that is already blank returns without a signal. A new CartState field that makes a
    // cart non-blank has to be added to this test, or clear could skip it.
    const CartState& c = state_;
    if (c.items.isEmpty() && c.originalItems.isEmpty() && c.modality == OrderModality::local && !c.scheduled &&
        !c.mesa && !c.mesaId && !c.clienteId && !c.clienteNombre && !c.vehiculo && !c.subTipoEntrega &&
        !c.editingVentaId && !c.deudaCliente && !tieneAjustes())
        return;
    // Begins from defaults instead of resetting field by field; the two fees are copied over
    // because they are settings and not part of the sale.
    CartState s;
    s.deliveryFee = c.deliveryFee;
    s.deliveryTakeawayFee = c.deliveryTakeawayFee;
    commit(std::move(s));
}

void CartProvider::clearItemsOnly() {
    // Empties lines and adjustments but keeps customer, table, modality and vehicle, so the next
    // lines join the same order.
    if (state_.items.isEmpty() && state_.originalItems.isEmpty() && !tieneAjustes()) return;
    CartState s = state_;
    s.items.clear();
    s.originalItems.clear();
    resetAjustes(s);
    commit(std::move(s));
}

// Shared cart --------------------------------------------------------------

QJsonObject CartProvider::toSyncMap() const {
    const CartState& c = state_;
    QJsonObject m;
    auto put = [&m](const char* key, const std::optional<QString>& v) {
        // An empty optional writes no key, so absence in the map means "no value".
        if (v) m.insert(QLatin1String(key), *v);
    };
    if (c.modality) m.insert(u"modality"_s, OrderModalities::name(*c.modality));
    put("scheduled", c.scheduled);
    put("mesa", c.mesa);
    put("mesaId", c.mesaId);
    put("clienteId", c.clienteId);
    put("clienteNombre", c.clienteNombre);
    put("clienteTelefono", c.clienteTelefono);
    put("direccionId", c.direccionId);
    put("direccionResumen", c.direccionResumen);
    put("editingVentaId", c.editingVentaId);
    put("editingFolio", c.editingFolio);
    m.insert(u"tipoTarifaEnvio"_s, c.tipoTarifaEnvio.toDb());
    if (c.costoEnvioEspecial) m.insert(u"costoEnvioEspecial"_s, *c.costoEnvioEspecial);
    m.insert(u"descuentoMonto"_s, c.descuentoMonto);
    m.insert(u"descuentoPorcentaje"_s, c.descuentoPorcentaje);
    // Sent as the computed amount, whether it was set as a percentage or not; applyRemoteState
    // stores it accordingly.
    m.insert(u"propina"_s, propina());
    m.insert(u"cargoExtraMonto"_s, c.cargoExtraMonto);
    m.insert(u"cargoExtraPorcentaje"_s, c.cargoExtraPorcentaje);
    put("cargoExtraConcepto", c.cargoExtraConcepto);
    QJsonObject items;
    // Lines are keyed by their id and refer to product, variant and options by id, so a reader has
    // to resolve them to full items. QJsonObject sorts its keys, so the order of the lines is not
    // carried.
    for (const CartItem& it : c.items) {
        QJsonObject l{{u"p"_s, it.producto.id}, {u"q"_s, it.qty}};
        if (it.variante) l.insert(u"v"_s, it.variante->idVariante);
        if (!it.opciones.isEmpty()) {
            QJsonArray o;
            for (const OpcionPersonalizacion& op : it.opciones) o.append(op.id);
            l.insert(u"o"_s, o);
        }
        if (it.notas) l.insert(u"n"_s, *it.notas);
        items.insert(it.id, l);
    }
    // An empty cart has no "items" key at all.
    if (!items.isEmpty()) m.insert(u"items"_s, items);
    return m;
}

void CartProvider::applyRemoteState(const CartRemoteState& r) {
    CartState s = state_;
    // Lines, modality, customer, table and edit data are overwritten even when the remote value is
    // empty, so a value cleared elsewhere clears here too. State that is not assigned, such as the
    // vehicle, coupon and points, keeps its local value.
    s.items = r.items;
    s.modality = r.modality;
    s.scheduled = r.scheduled;
    s.mesa = r.mesa;
    s.mesaId = r.mesaId;
    s.clienteId = r.clienteId;
    s.clienteNombre = r.clienteNombre;
    s.clienteTelefono = r.clienteTelefono;
    s.direccionId = r.direccionId;
    s.direccionResumen = r.direccionResumen;
    s.editingVentaId = r.editingVentaId;
    s.editingFolio = r.editingFolio;
    s.costoEnvioEspecial = r.costoEnvioEspecial;
    // From here on a missing value means "not sent" and leaves the local one in place.
    if (r.tipoTarifaEnvio) s.tipoTarifaEnvio = *r.tipoTarifaEnvio;
    if (r.descuentoMonto) s.descuentoMonto = *r.descuentoMonto;
    if (r.descuentoPorcentaje) s.descuentoPorcentaje = *r.descuentoPorcentaje;
    if (r.propina) {
        s.propinaMonto = *r.propina;
        // The tip arrives as an amount; a local percentage left standing would take precedence in
        // propina() and hide it.
        s.propinaPorcentaje = 0;
    }
    commit(std::move(s));
}
