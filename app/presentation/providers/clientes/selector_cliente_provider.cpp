/*
 * Finds a customer by phone, lets the user pick, edit or write a delivery address, and puts both
 * into the ticket. A phone edit starts a timer that runs buscar, which lists the stored addresses
 * or opens the address form. A Maps link or the map picker sets coordinates, from which rellenar
 * fills blank street and colonia fields. Both endings, seleccionarDireccion and guardar, go
 * through asignar, which fills the ticket and marks the state closed. After a wait the coroutines
 * test vivo_ before they touch state_.
 */
#include "presentation/providers/clientes/selector_cliente_provider.h"

#include "core/utils/maps_url_parser.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/clientes_repository.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/clientes/identificar_cliente_provider.h"

using namespace Qt::StringLiterals;

namespace {
QString normalizar(const QString& t) { return IdentificarClienteProvider::normalizarTelefono(t); }

// An optional text left empty is stored as none. Callers trim first, so blanks count as empty too.
std::optional<QString> siHay(const QString& t) {
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// This fixed text names no street, so it must not land in the street field.
bool calleUtil(const QString& cn) { return !cn.isEmpty() && cn != u"Ubicación seleccionada"_s; }
}  // namespace

SelectorClienteProvider::SelectorClienteProvider(ClientesRepository& clientes, CartProvider* cart,
                                                 std::optional<SelectorClienteNegocio> negocio, Geocodificar geocodificar,
                                                 ElegirEnMapa elegirEnMapa, QObject* parent)
    : QObject(parent),
      clientes_(clientes),
      cart_(cart),
      negocio_(std::move(negocio)),
      geocodificar_(std::move(geocodificar)),
      elegirEnMapa_(std::move(elegirEnMapa)) {
    // Restarted by phone edits, so the search waits for a pause and uses the phone as it stands
    // then.
    timer_.setSingleShot(true);
    timer_.setInterval(kEsperaBusqueda);
    connect(&timer_, &QTimer::timeout, this, [this] { buscar(normalizar(state_.telefono)); });
}

SelectorClienteProvider::~SelectorClienteProvider() {
    *vivo_ = false;
    timer_.stop();
}

void SelectorClienteProvider::setState(SelectorClienteState s) {
    state_ = std::move(s);
    emit changed();
}

// Works on the caller's copy without notifying, so the clearing and the caller's other changes
// reach listeners in one setState.
void SelectorClienteProvider::limpiarDireccion(SelectorClienteState& s, bool tipoACasa) {
    s.calle.clear();
    s.colonia.clear();
    s.referencias.clear();
    s.linkMaps.clear();
    s.etiqueta.clear();
    if (tipoACasa) s.tipo = u"Casa"_s;
    s.latitud.reset();
    s.longitud.reset();
}

// A phone in the ticket takes precedence over the name. With ten digits or more it is searched at
// once, but only after it is in the state, since buscar compares against it. A shorter one is just
// shown.
void SelectorClienteProvider::abrir() {
    if (!cart_) return;
    const QString telefono = cart_->state().clienteTelefono.value_or(QString()).trimmed();
    if (!telefono.isEmpty()) {
        const QString d = normalizar(telefono);
        if (d.size() >= 10) {
            SelectorClienteState s = state_;
            s.telefono = d;
            setState(std::move(s));
            buscar(d);
        } else {
            telefonoCambiado(d);
        }
        return;
    }
    const QString nombre = cart_->state().clienteNombre.value_or(QString()).trimmed();
    if (!nombre.isEmpty()) setNombre(nombre);
}

// Drops the found customer at once, whatever the length, so the previous customer cannot be
// assigned an address while the new search is pending. The name and the address fields stay as
// typed.
void SelectorClienteProvider::telefonoCambiado(const QString& texto) {
    timer_.stop();
    const QString d = normalizar(texto);
    SelectorClienteState s = state_;
    s.telefono = texto;
    s.cliente.reset();
    s.puntos.reset();
    s.direcciones.clear();
    s.mostrarFormulario = false;
    s.editando.reset();
    s.error.reset();
    // A search still running is for another phone now: its answer will be dropped.
    s.buscando = false;
    setState(std::move(s));
    if (d.size() >= 10) timer_.start();
}

QCoro::Task<> SelectorClienteProvider::buscar(QString telefono) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Phones are compared normalised, so rewriting "5512345678" as "55 1234 5678" keeps a running
    // answer valid. *vivo is tested first because state_ cannot be read after destruction.
    auto vigente = [this, vivo, telefono] { return *vivo && normalizar(state_.telefono) == telefono; };
    {
        SelectorClienteState s = state_;
        s.buscando = true;
        setState(std::move(s));
    }
    const std::optional<QString> idNegocio = negocio_ ? std::optional<QString>(negocio_->id) : std::nullopt;
    std::optional<QString> fallo;
    try {
        const std::optional<Cliente> cliente = co_await clientes_.buscarPorTelefono(telefono, idNegocio);
        // An outdated search just leaves: telefonoCambiado has already switched buscando off.
        if (!vigente()) co_return;
        // For an unknown phone the form opens empty, with the type back at "Casa" and no
        // coordinates left over from another address.
        if (!cliente) {
            SelectorClienteState s = state_;
            s.cliente.reset();
            s.puntos.reset();
            s.direcciones.clear();
            s.mostrarFormulario = true;
            s.nombre.clear();
            limpiarDireccion(s, true);
            s.buscando = false;
            setState(std::move(s));
            co_return;
        }
        // Unlike the points below, a failure here ends the search with an error, because this list
        // decides whether the form opens.
        const QList<DireccionCliente> direcciones = co_await clientes_.getDirecciones(cliente->id);
        if (!vigente()) co_return;
        std::optional<PuntosClienteNegocio> puntos;
        if (idNegocio) {
            try {
                puntos = co_await clientes_.getPuntosClienteEnNegocio(cliente->id, *idNegocio);
            } catch (const std::exception&) {
                puntos.reset();
            }
            if (!vigente()) co_return;
        }
        // Copied after the last wait, so edits made meanwhile survive, and customer, points and
        // addresses appear together.
        SelectorClienteState s = state_;
        s.cliente = cliente;
        s.puntos = puntos;
        s.direcciones = direcciones;
        s.mostrarFormulario = direcciones.isEmpty();
        s.nombre = cliente->nombreCompleto;
        s.buscando = false;
        setState(std::move(s));
        co_return;
    } catch (const std::exception& e) {
        fallo = u"Error al buscar cliente: "_s + errorText(e);
    }
    if (!*vivo) co_return;
    SelectorClienteState s = state_;
    // The message is shown only while the phone is still the one searched.
    if (vigente()) s.error = fallo;
    s.buscando = false;
    setState(std::move(s));
}

// Builds a setter that ignores an unchanged value, so a text field writing back what it shows does
// not cause another changed().
#define SETTER(nombre, campo)                                 \
    void SelectorClienteProvider::nombre(const QString& v) { \
        if (state_.campo == v) return;                        \
        SelectorClienteState s = state_;                      \
        s.campo = v;                                          \
        setState(std::move(s));                               \
    }
SETTER(setNombre, nombre)
SETTER(setCalle, calle)
SETTER(setColonia, colonia)
SETTER(setReferencias, referencias)
SETTER(setEtiqueta, etiqueta)
SETTER(setTipo, tipo)
#undef SETTER

QCoro::Task<> SelectorClienteProvider::rellenar(double lat, double lng, bool soloConColonia) {
    // The lookup is only a help: without a geocoder, or when it fails, the form stays as it is.
    if (!geocodificar_) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    std::optional<DireccionGeocodificada> d;
    try {
        d = co_await geocodificar_(lat, lng);
    } catch (const std::exception&) {
        co_return;
    }
    if (!*vivo || !d) co_return;
    // In this mode an answer without a colonia is dropped whole, its street included.
    if (soloConColonia && d->colonia.isEmpty()) co_return;
    // Taken after the wait, and just blank fields are filled, so text typed during the lookup is
    // not overwritten.
    SelectorClienteState s = state_;
    if (s.calle.trimmed().isEmpty() && calleUtil(d->calleNumero())) s.calle = d->calleNumero();
    if (s.colonia.trimmed().isEmpty() && !d->colonia.isEmpty()) s.colonia = d->colonia;
    if (s.calle != state_.calle || s.colonia != state_.colonia) setState(std::move(s));
}

// Keeps the text as typed, then tries to read coordinates from it. A text without any leaves the
// earlier coordinates in place.
QCoro::Task<> SelectorClienteProvider::linkMapsCambiado(QString link) {
    if (state_.linkMaps != link) {
        SelectorClienteState s = state_;
        s.linkMaps = link;
        setState(std::move(s));
    }
    const QString t = link.trimmed();
    if (t.isEmpty()) co_return;
    const auto c = MapsUrlParser::tryExtractCoordinates(t);
    if (!c) co_return;
    // The same place again, for instance after a trailing space, needs no second lookup.
    if (state_.latitud == c->first && state_.longitud == c->second) co_return;
    SelectorClienteState s = state_;
    s.latitud = c->first;
    s.longitud = c->second;
    // Worked out before s is moved away. With both fields filled, rellenar would have nothing to
    // add.
    const bool llenos = !s.calle.trimmed().isEmpty() && !s.colonia.trimmed().isEmpty();
    setState(std::move(s));
    if (llenos) co_return;
    co_await rellenar(c->first, c->second, false);
}

QCoro::Task<> SelectorClienteProvider::abrirMapa() {
    if (!elegirEnMapa_) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    // Latitude and longitude fall back separately when the business lacks one. They are passed
    // beside the address's own coordinates, which may be unset.
    const double lat = negocio_ && negocio_->latitud ? *negocio_->latitud : 19.432608;
    const double lng = negocio_ && negocio_->longitud ? *negocio_->longitud : -99.133208;
    const QString nombre = negocio_ && !negocio_->nombre.isEmpty() ? negocio_->nombre : u"Tu Negocio"_s;
    std::optional<WebMapPickerResult> r;
    try {
        r = co_await elegirEnMapa_(nombre, state_.nombre.trimmed(), state_.telefono.trimmed(), state_.latitud,
                                   state_.longitud, lat, lng);
    } catch (const std::exception&) {
        co_return;
    }
    if (!*vivo || !r) co_return;
    SelectorClienteState s = state_;
    s.latitud = r->lat;
    s.longitud = r->lng;
    // Unlike rellenar, the picker's texts replace typed ones; an empty text from it keeps what was
    // there.
    if (!r->calle.isEmpty()) s.calle = r->calle;
    if (!r->colonia.isEmpty()) s.colonia = r->colonia;
    const bool sinColonia = s.colonia.trimmed().isEmpty();
    setState(std::move(s));
    if (sinColonia) co_await rellenar(r->lat, r->lng, true);
}

// Resetting editando is what makes guardar create an address instead of updating one.
void SelectorClienteProvider::nuevaDireccion() {
    SelectorClienteState s = state_;
    s.mostrarFormulario = true;
    s.editando.reset();
    limpiarDireccion(s, true);
    setState(std::move(s));
}

// Only "Casa" and "Trabajo" are kept as types. A stored "Oficina" becomes type "Otro" with the
// label "Oficina", and guardar turns that pair back into "Oficina".
void SelectorClienteProvider::editarDireccion(const DireccionCliente& d) {
    SelectorClienteState s = state_;
    s.mostrarFormulario = false;
    s.editando = d;
    s.calle = d.calleNumero;
    s.colonia = d.colonia;
    s.referencias = d.referencias.value_or(QString());
    s.linkMaps = d.linkMaps.value_or(QString());
    s.latitud = d.latitud;
    s.longitud = d.longitud;
    if (d.tipoDomicilio == u"Casa"_s || d.tipoDomicilio == u"Trabajo"_s) {
        s.tipo = d.tipoDomicilio;
        s.etiqueta.clear();
    } else {
        s.tipo = u"Otro"_s;
        s.etiqueta = d.tipoDomicilio;
    }
    setState(std::move(s));
}

// Leaves both creating and editing, and empties the fields but keeps the chosen type.
void SelectorClienteProvider::cancelarEdicion() {
    SelectorClienteState s = state_;
    s.mostrarFormulario = false;
    s.editando.reset();
    limpiarDireccion(s, false);
    setState(std::move(s));
}

void SelectorClienteProvider::seleccionarDireccion(const DireccionCliente& d) {
    if (state_.cliente) asignar(*state_.cliente, d);
}

// Common end of picking and saving. Without an address the customer is assigned alone, and without
// a ticket the state still closes.
void SelectorClienteProvider::asignar(const Cliente& c, const std::optional<DireccionCliente>& d) {
    if (cart_)
        cart_->setClienteYDireccion(c.id, c.nombreCompleto, c.telefono,
                                    d ? std::optional<QString>(d->idDireccion) : std::nullopt,
                                    d ? std::optional<QString>(d->resumen()) : std::nullopt);
    const bool autolavado = cart_ && cart_->hasAutolavado();
    SelectorClienteState s = state_;
    s.cerrado = true;
    setState(std::move(s));
    // Emitted after the closed state is published, so listeners of changed() learn of the closing
    // first.
    if (autolavado) emit abrirSelectorVehiculo(c.id, c.telefono);
}

// Obtains the customer by phone, then updates the address being edited or creates a new one.
// guardando turns away a second call and stays set after a success; a failure clears it.
QCoro::Task<> SelectorClienteProvider::guardar(bool soloIdentificar) {
    if (state_.guardando) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const QString telefono = normalizar(state_.telefono);
    const QString nombre = state_.nombre.trimmed();
    const QString calle = state_.calle.trimmed();
    const QString colonia = state_.colonia.trimmed();
    const QString referencias = state_.referencias.trimmed();
    const QString link = state_.linkMaps.trimmed();
    if (telefono.size() < 10) {
        SelectorClienteState s = state_;
        s.error = u"Teléfono inválido (mínimo 10 dígitos)"_s;
        setState(std::move(s));
        co_return;
    }
    {
        SelectorClienteState s = state_;
        s.guardando = true;
        s.error.reset();
        setState(std::move(s));
    }
    QString fallo;
    try {
        const Cliente cliente = co_await clientes_.obtenerOCrearCliente(nombre, telefono);
        if (!*vivo) co_return;
        // Whatever was typed in the address form is ignored here and not stored.
        if (soloIdentificar) {
            asignar(cliente, std::nullopt);
            co_return;
        }
        QString tipo = state_.tipo;
        // "Otro" with the label "Bodega" is stored as "Bodega"; with a blank label it stays
        // "Otro".
        if (tipo == u"Otro"_s) {
            const QString e = state_.etiqueta.trimmed();
            tipo = e.isEmpty() ? u"Otro"_s : e;
        }
        if (state_.editando) {
            // Starts from the stored address, so its id and the fields not set below are kept.
            DireccionCliente d = *state_.editando;
            d.tipoDomicilio = tipo;
            d.calleNumero = calle;
            d.colonia = colonia;
            d.referencias = siHay(referencias);
            d.linkMaps = siHay(link);
            // When the form holds no coordinates, the stored ones remain.
            if (state_.latitud) d.latitud = state_.latitud;
            if (state_.longitud) d.longitud = state_.longitud;
            const DireccionCliente guardada = co_await clientes_.actualizarDireccion(d);
            if (!*vivo) co_return;
            asignar(cliente, guardada);
            co_return;
        }
        DireccionCliente d;
        // The new address needs the customer's id, which is why the customer is obtained first.
        d.idCliente = cliente.id;
        d.tipoDomicilio = tipo;
        d.calleNumero = calle;
        d.colonia = colonia;
        d.referencias = siHay(referencias);
        d.latitud = state_.latitud;
        d.longitud = state_.longitud;
        d.linkMaps = siHay(link);
        const DireccionCliente creada = co_await clientes_.crearDireccion(d);
        if (!*vivo) co_return;
        // The ticket takes the id from the repository's answer, not from the draft.
        asignar(cliente, creada);
        co_return;
    } catch (const std::exception& e) {
        fallo = u"Error al guardar: "_s + errorText(e);
    }
    // Reached only after an exception, since the successful paths return above. Releasing
    // guardando lets the user try again with the fields still filled.
    if (!*vivo) co_return;
    SelectorClienteState s = state_;
    s.guardando = false;
    s.error = fallo;
    setState(std::move(s));
}
