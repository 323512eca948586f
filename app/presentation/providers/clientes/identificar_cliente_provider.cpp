/*
 * Looks a customer up by phone while the user types, keeps what was found and chosen in one state
 * value, and on confirmation writes the outcome to the repositories and the ticket. A phone edit
 * restarts a timer that ends in buscar, whose answer fills name, points, debt, vehicles and
 * addresses and decides which forms open. confirmar then validates, uploads the photo and either
 * just names a walk-in or works with a stored customer, depending on the number of digits. The
 * object and the ticket can both disappear during a wait, hence vivo_ and the repeated tests of
 * cart_.
 */
#include "presentation/providers/clientes/identificar_cliente_provider.h"

#include <QtCore/QDebug>

#include "domain/errors/error_text.h"
#include "domain/repositories/clientes_repository.h"
#include "domain/repositories/vehiculos_repository.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/utils/subir_foto_vehiculo.h"

using namespace Qt::StringLiterals;

namespace {

// A blank plate becomes none instead of an empty text; " abc-12 " becomes "ABC-12".
std::optional<QString> placaLimpia(const QString& placa) {
    const QString p = placa.trimmed().toUpper();
    if (p.isEmpty()) return std::nullopt;
    return p;
}

}  // namespace

IdentificarClienteProvider::IdentificarClienteProvider(ClientesRepository& clientes, VehiculosRepository& vehiculos,
                                                       CartProvider* cart, std::optional<QString> idNegocio,
                                                       IdentificarClienteOpciones opciones, SubirFoto subirFoto,
                                                       QObject* parent)
    : QObject(parent),
      clientes_(clientes),
      vehiculos_(vehiculos),
      cart_(cart),
      idNegocio_(std::move(idNegocio)),
      opciones_(opciones),
      subirFoto_(std::move(subirFoto)) {
    // Single shot: telefonoCambiado stops and restarts it, so a search follows a pause in the
    // typing. The phone is read when the timer fires, not when it starts.
    timer_.setSingleShot(true);
    timer_.setInterval(kEsperaBusqueda);
    connect(&timer_, &QTimer::timeout, this, [this] { buscar(normalizarTelefono(state_.telefono)); });
}

// buscar and confirmar hold their own copy of this shared flag, so they can still read it after
// the object is gone and learn that state_ must not be touched.
IdentificarClienteProvider::~IdentificarClienteProvider() {
    *vivo_ = false;
    timer_.stop();
}

// The one place that replaces state_. Callers edit a copy and hand it over whole, so a listener of
// changed() does not see a half-made change.
void IdentificarClienteProvider::setState(IdentificarClienteState s) {
    state_ = std::move(s);
    emit changed();
}

// Keeps ASCII digits, so spaces, dashes and "+" fall away. "+52 55 1234 5678" gives twelve digits
// and becomes "5512345678"; "5212345678" has just ten and stays whole.
QString IdentificarClienteProvider::normalizarTelefono(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9') d += c;
    if (d.size() > 10 && d.startsWith(u"52"_s)) d = d.mid(2);
    return d;
}

// usaTicket() has to come before the call on cart_, because it also tests that pointer for null.
bool IdentificarClienteProvider::seccionVehiculo() const {
    return opciones_.forzarAutolavado || (usaTicket() && cart_->hasAutolavado());
}

bool IdentificarClienteProvider::seccionDireccion() const {
    return opciones_.pedirDireccion || (usaTicket() && cart_->state().modality == OrderModality::domicilio);
}

// A phone in the ticket takes precedence: its name is then not copied, since the search fills the
// name in. Without a phone the name alone is taken over.
void IdentificarClienteProvider::abrir() {
    if (!usaTicket()) return;
    const CartState& c = cart_->state();
    IdentificarClienteState s = state_;
    s.vehiculoSeleccionado = c.vehiculo;
    s.numeroTapetes = c.numeroTapetes;
    const QString telefono = c.clienteTelefono.value_or(QString()).trimmed();
    if (!telefono.isEmpty()) {
        s.telefono = telefono;
        setState(std::move(s));
        // The state must already hold this phone, because buscar drops an answer whose phone
        // differs from it. The ten-digit condition of telefonoCambiado does not apply here.
        buscar(normalizarTelefono(telefono));
        return;
    }
    const QString nombre = c.clienteNombre.value_or(QString()).trimmed();
    if (!nombre.isEmpty()) s.nombre = nombre;
    setState(std::move(s));
}

// Below ten digits the found customer and the lists are emptied; from ten on they stay until the
// next answer replaces them. The name is cleared in both cases, while a selected vehicle or
// address is left for buscar to judge.
void IdentificarClienteProvider::telefonoCambiado(const QString& texto) {
    timer_.stop();
    const QString digitos = normalizarTelefono(texto);
    IdentificarClienteState s = state_;
    s.telefono = texto;
    s.errorTexto.reset();
    s.nombre.clear();
    if (digitos.size() < 10) {
        s.clienteEncontrado.reset();
        s.puntosCliente.reset();
        s.deudaCliente.reset();
        s.vehiculosCliente.clear();
        s.direccionesCliente.clear();
    } else {
        timer_.start();
    }
    setState(std::move(s));
}

// Without the equality test, a text field that writes back what it shows would cause another
// changed().
void IdentificarClienteProvider::setNombre(const QString& nombre) {
    if (state_.nombre == nombre) return;
    IdentificarClienteState s = state_;
    s.nombre = nombre;
    setState(std::move(s));
}

// Collects all the answers first and publishes them in one step. The phone is taken by value
// because the coroutine can outlive the caller's string.
QCoro::Task<> IdentificarClienteProvider::buscar(QString telefono) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Guards just the buscando flag at the end; whether an answer is used depends on the phone.
    const quint64 id = ++busqueda_;
    {
        IdentificarClienteState s = state_;
        s.buscando = true;
        setState(std::move(s));
    }
    // Answers for a phone no longer in the field are dropped.
    auto vigente = [this, vivo, telefono] { return *vivo && normalizarTelefono(state_.telefono) == telefono; };
    try {
        const std::optional<Cliente> cliente = co_await clientes_.buscarPorTelefono(telefono, idNegocio_);
        std::optional<PuntosClienteNegocio> puntos;
        std::optional<ResumenDeudaCliente> deuda;
        QList<ClienteVehiculo> vehiculos;
        QList<DireccionCliente> direcciones;
        if (idNegocio_) {
            const std::optional<QString> idCliente = cliente ? std::optional<QString>(cliente->id) : std::nullopt;
            // Looked up by phone as well as by id, so it is asked for even when nobody was found.
            // A failure here is not swallowed: it reaches the outer catch and the search ends in
            // an error text.
            deuda = co_await clientes_.getDeudaCliente(idCliente, *idNegocio_, telefono);
            if (cliente) {
                // Points, vehicles and addresses are extras: when one of them fails, that part
                // stays empty and the customer is still shown.
                try {
                    puntos = co_await clientes_.getPuntosClienteEnNegocio(cliente->id, *idNegocio_);
                } catch (const std::exception&) {
                    puntos.reset();
                }
            }
        }
        if (cliente) {
            try {
                vehiculos = co_await vehiculos_.getVehiculosByCliente(cliente->id);
            } catch (const std::exception&) {
                vehiculos.clear();
            }
            try {
                direcciones = co_await clientes_.getDirecciones(cliente->id);
            } catch (const std::exception&) {
                direcciones.clear();
            }
        }
        if (vigente()) {
            // Copied again after the waits, so that edits made meanwhile are not undone.
            IdentificarClienteState s = state_;
            s.clienteEncontrado = cliente;
            s.puntosCliente = puntos;
            s.deudaCliente = deuda;
            s.vehiculosCliente = vehiculos;
            s.direccionesCliente = direcciones;
            // Empty when nobody was found, so a selected vehicle or address that has an owner
            // fails the comparison and is dropped. One without an owner id stays.
            const QString idCliente = cliente ? cliente->id : QString();
            // A stored vehicle or address of another customer does not follow the phone.
            if (s.vehiculoSeleccionado && !s.vehiculoSeleccionado->idCliente.isEmpty() &&
                s.vehiculoSeleccionado->idCliente != idCliente)
                s.vehiculoSeleccionado.reset();
            if (s.direccionSeleccionada && !s.direccionSeleccionada->idCliente.isEmpty() &&
                s.direccionSeleccionada->idCliente != idCliente)
                s.direccionSeleccionada.reset();
            // For an unknown phone both forms open for new data, and a name typed while the search
            // ran is emptied too.
            if (!cliente) {
                s.nombre.clear();
                s.vehiculosCliente.clear();
                s.direccionesCliente.clear();
                s.mostrarFormularioVehiculo = true;
                s.mostrarFormularioDireccion = true;
            } else {
                s.nombre = cliente->nombreCompleto;
                if (!vehiculos.isEmpty()) {
                    // A vehicle already selected, from the ticket or by the user, wins over the
                    // first of the list.
                    if (!s.vehiculoSeleccionado) s.vehiculoSeleccionado = vehiculos.first();
                    s.mostrarFormularioVehiculo = false;
                } else {
                    s.mostrarFormularioVehiculo = true;
                }
                if (!direcciones.isEmpty()) {
                    if (!s.direccionSeleccionada) {
                        // The first address is the fallback and the first one marked as default
                        // replaces it: with A, B (default) and C (default) the choice is B.
                        s.direccionSeleccionada = direcciones.first();
                        for (const DireccionCliente& d : direcciones)
                            if (d.esPredeterminada) {
                                s.direccionSeleccionada = d;
                                break;
                            }
                    }
                    s.mostrarFormularioDireccion = false;
                } else {
                    s.mostrarFormularioDireccion = true;
                }
            }
            setState(std::move(s));
        }
    } catch (const std::exception& e) {
        if (vigente()) {
            IdentificarClienteState s = state_;
            s.errorTexto = u"Error al buscar: "_s + errorText(e);
            setState(std::move(s));
        }
    }
    // If search 1 ends while search 2 is running, its id 1 differs from busqueda_, now 2, and the
    // indicator stays on for the newer one.
    if (!*vivo || id != busqueda_) co_return;
    IdentificarClienteState s = state_;
    s.buscando = false;
    setState(std::move(s));
}

// Choosing a vehicle takes over its own default number of mats. Passing none removes the selection
// and leaves the mats and the form as they are.
void IdentificarClienteProvider::elegirVehiculo(std::optional<ClienteVehiculo> vehiculo) {
    IdentificarClienteState s = state_;
    s.vehiculoSeleccionado = vehiculo;
    if (vehiculo) {
        s.numeroTapetes = vehiculo->numeroTapetesDefault;
        s.mostrarFormularioVehiculo = false;
    }
    setState(std::move(s));
}

void IdentificarClienteProvider::mostrarFormularioVehiculo(bool mostrar) {
    IdentificarClienteState s = state_;
    s.mostrarFormularioVehiculo = mostrar;
    setState(std::move(s));
}

// An empty size is ignored, so the last one is kept, "sedan" at the start.
void IdentificarClienteProvider::setTipoTamano(const QString& tipo) {
    if (tipo.isEmpty() || tipo == state_.tipoTamano) return;
    IdentificarClienteState s = state_;
    s.tipoTamano = tipo;
    setState(std::move(s));
}

void IdentificarClienteProvider::setNumeroTapetes(int n) {
    // Limited before the comparison: 25 becomes 20, and asking for 25 again changes nothing and
    // emits nothing.
    n = std::clamp(n, 0, 20);
    if (n == state_.numeroTapetes) return;
    IdentificarClienteState s = state_;
    s.numeroTapetes = n;
    setState(std::move(s));
}

void IdentificarClienteProvider::setFotoVehiculo(std::optional<QString> ruta) {
    IdentificarClienteState s = state_;
    s.fotoVehiculo = std::move(ruta);
    setState(std::move(s));
}

// Passing none does not reopen the form; that is left to mostrarFormularioDireccion.
void IdentificarClienteProvider::elegirDireccion(std::optional<DireccionCliente> direccion) {
    IdentificarClienteState s = state_;
    s.direccionSeleccionada = direccion;
    if (direccion) s.mostrarFormularioDireccion = false;
    setState(std::move(s));
}

void IdentificarClienteProvider::mostrarFormularioDireccion(bool mostrar) {
    IdentificarClienteState s = state_;
    s.mostrarFormularioDireccion = mostrar;
    setState(std::move(s));
}

// A photo picked earlier is not uploaded when the vehicle section does not apply, because no
// vehicle would carry it.
QCoro::Task<std::optional<QString>> IdentificarClienteProvider::subirFotoSiHay() {
    if (!seccionVehiculo() || !state_.fotoVehiculo) co_return std::nullopt;
    co_return co_await subirFotoVehiculo(subirFoto_, *state_.fotoVehiculo,
                                         u"Error subiendo foto de vehículo a Cloudflare R2: "_s);
}

// Gives back the vehicle with the uploaded photo and the current mats as its new default. Without
// a photo nothing is written, so a changed number of mats then reaches the ticket alone.
QCoro::Task<ClienteVehiculo> IdentificarClienteProvider::conFoto(ClienteVehiculo vehiculo, std::optional<QString> foto,
                                                                 QString registro) {
    if (!foto) co_return vehiculo;
    ClienteVehiculo::Patch p;
    p.fotoUrl = *foto;
    p.numeroTapetesDefault = state_.numeroTapetes;
    ClienteVehiculo copia = vehiculo.copyWith(p);
    try {
        co_return co_await vehiculos_.actualizarVehiculo(copia);
    } catch (const std::exception& e) {
        qDebug().noquote() << registro + errorText(e);
        // A failed write is just logged; the copy with the photo still goes on to the ticket and
        // the confirmation continues.
        co_return copia;
    }
}

// guardando turns away a second call while the first one waits. Only the error helper sets it
// back, so after a success further calls answer none.
QCoro::Task<std::optional<ClienteIdentificadoResult>> IdentificarClienteProvider::confirmar(
    FormularioIdentificacion f) {
    if (state_.guardando) co_return std::nullopt;
    const std::shared_ptr<bool> vivo = vivo_;
    const QString digitos = normalizarTelefono(state_.telefono);
    const QString nombre = state_.nombre.trimmed();
    const bool vehiculo = seccionVehiculo();
    const bool direccion = seccionDireccion();
    auto error = [this](const QString& texto) {
        IdentificarClienteState s = state_;
        s.errorTexto = texto;
        s.guardando = false;
        setState(std::move(s));
    };
    if (digitos.isEmpty() && nombre.isEmpty()) {
        error(u"Ingresa el teléfono o el nombre del cliente"_s);
        co_return std::nullopt;
    }
    // A typed vehicle needs both brand and colour, while the plate may stay blank. A selected
    // vehicle makes the typed fields irrelevant.
    if (vehiculo && !state_.vehiculoSeleccionado && (f.marcaModelo.trimmed().isEmpty() || f.color.trimmed().isEmpty())) {
        error(u"Debes seleccionar o ingresar marca y color del vehículo para el autolavado"_s);
        co_return std::nullopt;
    }
    // The street is enough for a typed address; colonia and references are optional.
    if (direccion && !state_.direccionSeleccionada && f.calle.trimmed().isEmpty()) {
        error(u"Debes seleccionar o ingresar la calle y número para entrega a domicilio"_s);
        co_return std::nullopt;
    }
    {
        IdentificarClienteState s = state_;
        s.guardando = true;
        s.errorTexto.reset();
        setState(std::move(s));
    }
    // Uploaded before the other writes, because its address goes into the vehicle or the ticket.
    const std::optional<QString> foto = co_await subirFotoSiHay();
    if (!*vivo) co_return std::nullopt;
    // Read after the upload, so a change made meanwhile counts; digitos and nombre were fixed
    // before it.
    const int tapetes = state_.numeroTapetes;

    // Too few digits to identify anyone, so no customer is fetched or created. "Ana" with "5512"
    // answers that name, "5512" and no id; with no name the answer says "Cliente".
    if (digitos.size() < 10) {
        if (usaTicket()) {
            cart_->setClienteNombreManual(nombre);
            if (vehiculo && !state_.vehiculoSeleccionado) {
                cart_->setClienteVehiculoManual(nombre, f.marcaModelo.trimmed(), f.color.trimmed(), placaLimpia(f.placa),
                                                state_.tipoTamano, tapetes, foto);
                cart_->setNumeroTapetes(tapetes);
            } else if (vehiculo) {
                const ClienteVehiculo v =
                    co_await conFoto(*state_.vehiculoSeleccionado, foto, u"Error actualizando foto de auto: "_s);
                if (!*vivo) co_return std::nullopt;
                // cart_ is a QPointer and turns null if the ticket was destroyed during the wait.
                if (cart_) {
                    cart_->setVehiculo(v, tapetes);
                    cart_->setNumeroTapetes(tapetes);
                }
            }
        }
        ClienteIdentificadoResult r{nombre.isEmpty() ? u"Cliente"_s : nombre,
                                    digitos.isEmpty() ? std::nullopt : std::optional<QString>(digitos), std::nullopt};
        co_return r;
    }

    try {
        Cliente cliente;
        // A customer found by the search is used as it is. Otherwise one is fetched or created by
        // phone, and without a name it is called, for example, "Cliente 5512345678".
        if (state_.clienteEncontrado) {
            cliente = *state_.clienteEncontrado;
        } else {
            const QString nombreNuevo = nombre.isEmpty() ? u"Cliente "_s + digitos : nombre;
            cliente = co_await clientes_.obtenerOCrearCliente(nombreNuevo, digitos);
        }
        if (!*vivo) co_return std::nullopt;
        if (usaTicket()) {
            // A selected address goes to the ticket even when the address section does not apply;
            // just the creation of a new one depends on direccion.
            std::optional<DireccionCliente> dir = state_.direccionSeleccionada;
            if (direccion && !dir && !f.calle.trimmed().isEmpty()) {
                DireccionCliente d;
                d.idCliente = cliente.id;
                d.tipoDomicilio = u"Casa"_s;
                d.calleNumero = f.calle.trimmed();
                d.colonia = f.colonia.trimmed();
                if (!f.referencias.trimmed().isEmpty()) d.referencias = f.referencias.trimmed();
                dir = co_await clientes_.crearDireccion(d);
                if (!*vivo || !cart_) co_return std::nullopt;
            }
            // The typed name wins over the stored one in the ticket; the stored customer is not
            // renamed here.
            cart_->setClienteYDireccion(cliente.id, nombre.isEmpty() ? cliente.nombreCompleto : nombre, cliente.telefono,
                                        dir ? std::optional<QString>(dir->idDireccion) : std::nullopt,
                                        dir ? std::optional<QString>(dir->resumen()) : std::nullopt);
            if (state_.puntosCliente) cart_->setPuntosFidelidadCliente(state_.puntosCliente->puntosSaldo);
            if (state_.deudaCliente) cart_->setDeudaCliente(*state_.deudaCliente);
            if (vehiculo && !state_.vehiculoSeleccionado) {
                // The vehicle needs the id of the customer obtained above, so this step has to
                // come after it. The ticket receives the repository's answer, not this draft.
                ClienteVehiculo nuevo;
                nuevo.marcaModelo = f.marcaModelo.trimmed();
                nuevo.color = f.color.trimmed();
                nuevo.tipoTamano = state_.tipoTamano;
                nuevo.idCliente = cliente.id;
                nuevo.placa = placaLimpia(f.placa);
                nuevo.numeroTapetesDefault = tapetes;
                nuevo.fotoUrl = foto;
                const ClienteVehiculo guardado = co_await vehiculos_.crearVehiculo(nuevo);
                if (!*vivo || !cart_) co_return std::nullopt;
                cart_->setVehiculo(guardado, tapetes);
                cart_->setNumeroTapetes(tapetes);
            } else if (vehiculo) {
                const ClienteVehiculo v =
                    co_await conFoto(*state_.vehiculoSeleccionado, foto, u"Error actualizando foto de auto en Supabase: "_s);
                if (!*vivo || !cart_) co_return std::nullopt;
                cart_->setVehiculo(v, tapetes);
                cart_->setNumeroTapetes(tapetes);
            }
        }
        // Typed name, then stored name, then "Cliente", so the result is not left without a name.
        QString nombreFinal = nombre;
        if (nombreFinal.isEmpty()) nombreFinal = cliente.nombreCompleto;
        if (nombreFinal.isEmpty()) nombreFinal = u"Cliente"_s;
        co_return ClienteIdentificadoResult{nombreFinal, digitos, cliente.id};
    } catch (const std::exception& e) {
        if (*vivo) error(u"Error al guardar cliente: "_s + errorText(e));
        co_return std::nullopt;
    }
}
