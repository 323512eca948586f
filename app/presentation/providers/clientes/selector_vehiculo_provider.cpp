/*
 * Backs the form and list where a vehicle is picked, registered or edited for the current ticket.
 * After construction, state changes go through setState, which replaces the whole state and emits
 * changed(). abrir loads the customer's vehicles, nuevo and editar prepare the form, and guardar
 * validates it and stores the vehicle when there is a customer. Both ways out, asignar and
 * alTicket, write into the cart and then set cerrado. The coroutines keep a copy of vivo_ and test
 * it after each wait before touching members.
 */
#include "presentation/providers/clientes/selector_vehiculo_provider.h"

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/vehiculos_repository.h"
#include "presentation/utils/subir_foto_vehiculo.h"

using namespace Qt::StringLiterals;

// A blank customer id becomes nullopt here, so the other methods need only test idCliente_. The
// mat count starts from the ticket: a ticket with 0 mats opens with sinTapetes on.
SelectorVehiculoProvider::SelectorVehiculoProvider(VehiculosRepository& vehiculos, CartProvider& cart,
                                                   std::optional<QString> idCliente, SubirFoto subirFoto,
                                                   AvisarError avisar, QObject* parent)
    : QObject(parent),
      vehiculos_(vehiculos),
      cart_(&cart),
      idCliente_(idCliente && !idCliente->trimmed().isEmpty() ? idCliente : std::nullopt),
      subirFoto_(std::move(subirFoto)),
      avisar_(std::move(avisar)) {
    state_.numeroTapetes = cart.state().numeroTapetes;
    state_.sinTapetes = state_.numeroTapetes == 0;
}

// Coroutines still waiting hold their own shared_ptr to this flag, so it outlives the object and
// tells them to stop when they resume.
SelectorVehiculoProvider::~SelectorVehiculoProvider() { *vivo_ = false; }

// The new state is in place before changed() is emitted, so a listener that calls state() reads
// the new values.
void SelectorVehiculoProvider::setState(SelectorVehiculoState s) {
    state_ = std::move(s);
    emit changed();
}

QString SelectorVehiculoProvider::notasIniciales() const {
    return cart_ ? cart_->state().observacionesRecepcion.value_or(QString()) : QString();
}

QCoro::Task<> SelectorVehiculoProvider::abrir() {
    // Without a customer there is no list to load, so the form opens directly and the repository
    // is not asked.
    if (!idCliente_) {
        SelectorVehiculoState s = state_;
        s.mostrarFormulario = true;
        setState(std::move(s));
        co_return;
    }
    // Copied into the coroutine before the first wait, because after it vivo_ itself may be gone
    // along with the object.
    const std::shared_ptr<bool> vivo = vivo_;
    {
        SelectorVehiculoState s = state_;
        s.cargando = true;
        setState(std::move(s));
    }
    QList<ClienteVehiculo> lista = co_await vehiculos_.getVehiculosByCliente(*idCliente_);
    if (!*vivo) co_return;
    // The state is copied afresh after the wait, so what changed while the list was loading is
    // kept and only the list and its flags are replaced.
    SelectorVehiculoState s = state_;
    s.vehiculos = std::move(lista);
    s.cargando = false;
    // The form is switched on for an empty list but not switched off otherwise, so one opened
    // during the load stays open.
    if (s.vehiculos.isEmpty()) s.mostrarFormulario = true;
    setState(std::move(s));
}

// Overwrites the size and mat count taken from the ticket or from an earlier edit with the
// defaults, and drops vehiculoEditando so that guardar registers instead of updating.
void SelectorVehiculoProvider::nuevo() {
    SelectorVehiculoState s = state_;
    s.vehiculoEditando.reset();
    s.tipoTamano = u"sedan"_s;
    s.numeroTapetes = 4;
    s.sinTapetes = false;
    s.mostrarFormulario = true;
    s.errorMarca.reset();
    s.errorColor.reset();
    setState(std::move(s));
}

// Setting vehiculoEditando is what sends guardar down its update path. A saved default of 0 mats
// is shown as sinTapetes.
void SelectorVehiculoProvider::editar(const ClienteVehiculo& v) {
    SelectorVehiculoState s = state_;
    s.vehiculoEditando = v;
    s.tipoTamano = v.tipoTamano;
    s.numeroTapetes = v.numeroTapetesDefault;
    s.sinTapetes = v.numeroTapetesDefault == 0;
    s.mostrarFormulario = true;
    s.errorMarca.reset();
    s.errorColor.reset();
    setState(std::move(s));
}

void SelectorVehiculoProvider::verLista() {
    SelectorVehiculoState s = state_;
    s.mostrarFormulario = false;
    s.vehiculoEditando.reset();
    setState(std::move(s));
}

// Mats and notes come as separate arguments because they belong to the ticket as well as to the
// vehicle. The cart is written first, so whoever reacts to cerrado finds the ticket already
// filled.
void SelectorVehiculoProvider::alTicket(const ClienteVehiculo& v, int tapetes, const std::optional<QString>& notas) {
    if (!cart_) return;
    cart_->setVehiculo(v);
    cart_->setNumeroTapetes(tapetes);
    cart_->setObservacionesRecepcion(notas);
    SelectorVehiculoState s = state_;
    s.cerrado = true;
    s.guardando = false;
    setState(std::move(s));
}

// Takes a saved vehicle as it is, with its own default mats. Unlike alTicket it leaves the
// ticket's reception notes untouched.
void SelectorVehiculoProvider::asignar(const ClienteVehiculo& v) {
    if (!cart_) return;
    cart_->setVehiculo(v);
    cart_->setNumeroTapetes(v.numeroTapetesDefault);
    SelectorVehiculoState s = state_;
    s.cerrado = true;
    setState(std::move(s));
}

void SelectorVehiculoProvider::setTipoTamano(const QString& tipo) {
    if (tipo.isEmpty() || tipo == state_.tipoTamano) return;
    SelectorVehiculoState s = state_;
    s.tipoTamano = tipo;
    setState(std::move(s));
}

void SelectorVehiculoProvider::setNumeroTapetes(int n) {
    // A count above 10 brought from the ticket steps down; it never steps up past 10.
    const bool baja = n < state_.numeroTapetes;
    // From 12, a step to 11 passes because it goes down; from 10, a step to 11 is refused. 0 is
    // refused too, as having no mats is expressed by sinTapetes.
    if (n == state_.numeroTapetes || n < 1 || (!baja && n > 10)) return;
    SelectorVehiculoState s = state_;
    s.numeroTapetes = n;
    setState(std::move(s));
}

// numeroTapetes is kept while this is on, so turning it off brings back the previous count.
void SelectorVehiculoProvider::setSinTapetes(bool sin) {
    if (sin == state_.sinTapetes) return;
    SelectorVehiculoState s = state_;
    s.sinTapetes = sin;
    setState(std::move(s));
}

void SelectorVehiculoProvider::setFotoVehiculo(std::optional<QString> ruta) {
    SelectorVehiculoState s = state_;
    s.fotoVehiculo = std::move(ruta);
    setState(std::move(s));
}

// registro is the log text handed on to the upload helper. With no photo chosen the result is
// nullopt and nothing is uploaded.
QCoro::Task<std::optional<QString>> SelectorVehiculoProvider::subirFoto(QString registro) {
    if (!state_.fotoVehiculo) co_return std::nullopt;
    co_return co_await subirFotoVehiculo(subirFoto_, *state_.fotoVehiculo, registro);
}

QCoro::Task<bool> SelectorVehiculoProvider::guardar(FormularioVehiculo f) {
    // Ignores a second call while a vehicle is being stored, which would otherwise register it
    // twice.
    if (state_.guardando) co_return false;
    const std::shared_ptr<bool> vivo = vivo_;
    const QString marca = f.marcaModelo.trimmed();
    const QString color = f.color.trimmed();
    {
        // Both fields are checked before returning, so two missing values show two messages; a
        // corrected field has its old message cleared.
        SelectorVehiculoState s = state_;
        s.errorMarca = marca.isEmpty() ? std::optional<QString>(u"Ingresa la marca y modelo"_s) : std::nullopt;
        s.errorColor = color.isEmpty() ? std::optional<QString>(u"Requerido"_s) : std::nullopt;
        const bool invalido = s.errorMarca || s.errorColor;
        setState(std::move(s));
        if (invalido) co_return false;
    }
    // sinTapetes wins over the count: with 4 still in numeroTapetes, the saved value is 0.
    const int tapetes = state_.sinTapetes ? 0 : state_.numeroTapetes;
    const QString notasTexto = f.notas.trimmed();
    const std::optional<QString> notas = notasTexto.isEmpty() ? std::nullopt : std::optional<QString>(notasTexto);
    // The plate is stored trimmed and in capitals, so " abc-12 " becomes "ABC-12"; blank text
    // becomes nullopt.
    const QString placaTexto = f.placa.trimmed().toUpper();
    const std::optional<QString> placa = placaTexto.isEmpty() ? std::nullopt : std::optional<QString>(placaTexto);

    if (!state_.vehiculoEditando) {
        ClienteVehiculo nuevo;
        nuevo.marcaModelo = marca;
        nuevo.color = color;
        nuevo.placa = placa;
        nuevo.tipoTamano = state_.tipoTamano;
        nuevo.numeroTapetesDefault = tapetes;
        nuevo.notas = notas;
        // With no customer the photo is still uploaded, but the vehicle goes straight to the
        // ticket without a repository call.
        if (!idCliente_) {
            nuevo.fotoUrl = co_await subirFoto(u"Error subiendo foto temporal de auto a R2: "_s);
            if (!*vivo) co_return false;
            alTicket(nuevo, tapetes, notas);
            co_return true;
        }
        {
            SelectorVehiculoState s = state_;
            s.guardando = true;
            setState(std::move(s));
        }
        nuevo.idCliente = *idCliente_;
        nuevo.fotoUrl = co_await subirFoto(u"Error subiendo foto de auto a R2: "_s);
        if (!*vivo) co_return false;
        try {
            // The ticket receives the record the repository returned, not the local one that was
            // sent.
            const ClienteVehiculo guardado = co_await vehiculos_.crearVehiculo(nuevo);
            if (!*vivo) co_return false;
            alTicket(guardado, tapetes, notas);
            co_return true;
        } catch (const std::exception& e) {
            // The failure may also arrive after the object is gone, so the flag is tested before
            // avisar_ is used. Otherwise guardando is released and the form stays open for another
            // try.
            if (!*vivo) co_return false;
            if (avisar_) avisar_(u"Error al registrar vehículo: "_s + errorText(e));
            SelectorVehiculoState s = state_;
            s.guardando = false;
            setState(std::move(s));
            co_return false;
        }
    }

    ClienteVehiculo::Patch p;
    p.marcaModelo = marca;
    p.color = color;
    p.placa = placa;
    p.tipoTamano = state_.tipoTamano;
    p.numeroTapetesDefault = tapetes;
    p.notas = notas;
    p.actualizadoEn = Clock::now();
    ClienteVehiculo editado = state_.vehiculoEditando->copyWith(p);
    // An emptied plate or note enters the patch as nullopt; these resets make sure the old text
    // does not survive in the copy.
    if (!placa) editado.placa.reset();
    if (!notas) editado.notas.reset();
    if (editado.idCliente.isEmpty()) editado.idCliente = idCliente_.value_or(QString());
    // A vehicle without its own id or a customer has no stored record to update, so the edit
    // applies to the ticket alone.
    if (editado.id.isEmpty() || editado.idCliente.isEmpty()) {
        alTicket(editado, tapetes, notas);
        co_return true;
    }
    {
        SelectorVehiculoState s = state_;
        s.guardando = true;
        setState(std::move(s));
    }
    try {
        const ClienteVehiculo guardado = co_await vehiculos_.actualizarVehiculo(editado);
        if (!*vivo) co_return false;
        alTicket(guardado, tapetes, notas);
        co_return true;
    } catch (const std::exception& e) {
        if (!*vivo) co_return false;
        if (avisar_) avisar_(u"Error al actualizar vehículo: "_s + errorText(e));
        SelectorVehiculoState s = state_;
        s.guardando = false;
        setState(std::move(s));
        co_return false;
    }
}
