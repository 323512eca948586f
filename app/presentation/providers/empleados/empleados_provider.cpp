/*
 * Holds the active business's employee list in one state value that is replaced as a whole, with
 * changed() telling listeners to read again. Lists arrive by two paths: cargarEmpleados with
 * recargar for quiet reads, and recargarVisible for reads that show progress. Both carry a number
 * from generation_, so an answer overtaken by a later load does not replace the list. Access
 * changes show at once and go back to a snapshot when the write fails. The row stream only signals
 * that the list must be read again.
 */
#include "presentation/providers/empleados/empleados_provider.h"

#include <QtCore/QDebug>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/empleados_repository.h"
#include "core/utils/search_utils.h"

using namespace Qt::StringLiterals;

EmpleadosProvider::EmpleadosProvider(EmpleadosRepository& repository, backendkit::BackendClient* client,
                                     QObject* parent)
    : QObject(parent), repository_(repository), client_(client) {}

// The flag goes down before anything else. Suspended coroutines hold their own share of it and may
// resume after this object is gone, so they test it before touching members.
EmpleadosProvider::~EmpleadosProvider() {
    *vivo_ = false;
    detener();
}

void EmpleadosProvider::setState(EmpleadosState s) {
    state_ = std::move(s);
    emit changed();
}

// Filters on reading rather than on loading, so a profile set later takes effect without a reload.
// Without a profile, or with one lacking an id, the list goes out whole. With profile id "a",
// super admins "a" and "b" come out as "a" alone.
QList<Empleado> EmpleadosProvider::empleados() const {
    if (!profile_ || profile_->id.isEmpty()) return state_.empleados;
    QList<Empleado> out;
    out.reserve(state_.empleados.size());
    for (const Empleado& e : state_.empleados)
        if (e.rol != UserRole::superAdmin || e.id == profile_->id) out.append(e);
    return out;
}

QList<Empleado> EmpleadosProvider::empleadosFiltrados() const {
    const QString q = state_.queryBusqueda.trimmed();
    QList<Empleado> out;
    // Starting from empleados() keeps hidden super admins out of search results too. Name and
    // phone are matched in separate calls, so one of them has to satisfy the query by itself.
    for (const Empleado& e : empleados()) {
        if (state_.filtroRol != u"todos"_s && e.rol.value() != state_.filtroRol) continue;
        if (!q.isEmpty() && !SearchUtils::matches(q, {e.nombre}) &&
            !SearchUtils::matches(q, {e.telefono.value_or(QString())}))
            continue;
        out.append(e);
    }
    return out;
}

void EmpleadosProvider::setFiltroRol(const QString& filtroRol) {
    if (state_.filtroRol == filtroRol) return;
    EmpleadosState s = state_;
    s.filtroRol = filtroRol;
    setState(std::move(s));
}

void EmpleadosProvider::setQueryBusqueda(const QString& query) {
    if (state_.queryBusqueda == query) return;
    EmpleadosState s = state_;
    s.queryBusqueda = query;
    setState(std::move(s));
}

void EmpleadosProvider::ponerCargando(bool cargando) {
    // Keeps nested use quiet: guardarEmpleado raises the flag, recargarVisible asks for it again
    // without a second notification, and it drops when that reload ends.
    if (state_.isLoading == cargando) return;
    EmpleadosState s = state_;
    s.isLoading = cargando;
    setState(std::move(s));
}

void EmpleadosProvider::restaurar(const QList<Empleado>& lista) {
    EmpleadosState s = state_;
    s.empleados = lista;
    setState(std::move(s));
}

QCoro::Task<> EmpleadosProvider::forzarRecarga(QString idNegocio) {
    co_await recargarVisible(std::move(idNegocio), false);
}

// Reads the business's list showing progress; a failure leaves the list and, when
// errorFalla, reaches the caller.
QCoro::Task<> EmpleadosProvider::recargarVisible(QString idNegocio, bool errorFalla) {
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = ++generation_;
    ponerCargando(true);
    try {
        QList<Empleado> lista = co_await repository_.getEmpleados(idNegocio);
        if (!*vivo) co_return;
        // Copied after the wait, so a filter or search changed meanwhile survives. Progress ends
        // even for a stale answer: if this load is number 5 and generation_ is now 6, isLoading
        // drops but the list stays.
        EmpleadosState s = state_;
        s.isLoading = false;
        if (generation == generation_) {
            s.empleados = conSuperAdmin(std::move(lista));
            s.idNegocio = idNegocio;
            s.status = EmpleadosStatus::loaded;
            s.error.reset();
        }
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo) throw;
        EmpleadosState s = state_;
        s.isLoading = false;
        // The error goes either into the state or to the caller: with errorFalla the status stays
        // as it was and the exception is rethrown below.
        if (!errorFalla && generation == generation_) {
            s.status = EmpleadosStatus::error;
            s.error = errorText(e);
        }
        setState(std::move(s));
        if (errorFalla) throw;
    }
}

QCoro::Task<QString> EmpleadosProvider::guardarEmpleado(Empleado empleado, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    ponerCargando(true);
    QString id;
    try {
        id = co_await repository_.guardarEmpleado(std::move(empleado), idNegocio);
    } catch (...) {
        if (*vivo) ponerCargando(false);
        throw;
    }
    if (!*vivo) co_return id;
    // Does nothing if the stream already follows this business. The reload after it can fail as
    // well, and its error then reaches the caller although the save went through.
    suscribir(idNegocio);
    co_await recargarVisible(idNegocio, true);
    co_return id;
}

QCoro::Task<> EmpleadosProvider::alternarEstadoAcceso(Empleado empleado) {
    const std::shared_ptr<bool> vivo = vivo_;
    const QList<Empleado> antes = state_.empleados;
    const auto it = std::find_if(antes.begin(), antes.end(), [&](const Empleado& e) { return e.id == empleado.id; });
    // An id that is not in the list ends the call without a write.
    if (it == antes.end()) co_return;
    const bool nuevo = !empleado.estadoAcceso;
    QList<Empleado> lista = antes;
    Empleado cambiado = empleado;
    cambiado.estadoAcceso = nuevo;
    // lista is a copy of antes in the same order, so the offset found in one is valid in the
    // other.
    lista[it - antes.begin()] = cambiado;
    restaurar(lista);
    try {
        co_await repository_.actualizarEstadoAcceso(empleado.id, nuevo, state_.idNegocio.value_or(QString()));
    } catch (...) {
        if (*vivo) restaurar(antes);
        throw;
    }
}

QCoro::Task<> EmpleadosProvider::cambiarAccesoTodos(bool estadoAcceso) {
    const std::shared_ptr<bool> vivo = vivo_;
    const QList<Empleado> antes = state_.empleados;
    QList<Empleado> lista = antes;
    for (Empleado& e : lista)
        if (!e.rol.esAdministrador()) e.estadoAcceso = estadoAcceso;
    restaurar(lista);
    try {
        co_await repository_.actualizarEstadoAccesoTodos(state_.idNegocio.value_or(QString()), estadoAcceso);
    } catch (...) {
        if (*vivo) restaurar(antes);
        throw;
    }
}

void EmpleadosProvider::setProfile(std::optional<UserProfile> profile) {
    if (profile_ == profile) return;
    profile_ = std::move(profile);
    // state_ is unchanged, but empleados() depends on the profile, so listeners must read again.
    // The synthetic super admin row is not recomputed here; conSuperAdmin runs when a list is
    // loaded.
    emit changed();
}

// Gives a signed-in super admin missing from the business's rows a row built from the profile, at
// the front. A list that already holds that id comes back unchanged, so the person is not doubled.
QList<Empleado> EmpleadosProvider::conSuperAdmin(QList<Empleado> lista) const {
    if (!profile_ || profile_->rol != UserRole::superAdmin || profile_->id.isEmpty()) return lista;
    for (const Empleado& e : lista)
        if (e.id == profile_->id) return lista;
    Empleado sintetico;
    sintetico.id = profile_->id;
    sintetico.nombre = profile_->nombre;
    sintetico.email = profile_->email;
    sintetico.telefono = profile_->telefono;
    sintetico.rol = UserRole::superAdmin;
    sintetico.estadoAcceso = true;
    lista.prepend(sintetico);
    return lista;
}

QCoro::Task<> EmpleadosProvider::cargarEmpleados(QString idNegocio) {
    const bool mismo = state_.idNegocio == idNegocio && state_.status == EmpleadosStatus::loaded;
    const quint64 generation = ++generation_;
    if (!mismo) {
        // A fresh state, so the role filter and the search return to their defaults. A retry after
        // an error on the same business also passes here, but keeps its old list while loading.
        EmpleadosState s;
        s.status = EmpleadosStatus::loading;
        s.idNegocio = idNegocio;
        // Another business: its list is not this one's.
        if (state_.idNegocio == idNegocio) s.empleados = state_.empleados;
        setState(std::move(s));
    }
    suscribir(idNegocio);
    co_await recargar(generation);
}

QCoro::Task<> EmpleadosProvider::recargar(quint64 generation) {
    const std::shared_ptr<bool> vivo = vivo_;
    // The business is taken from the state, so callers must have set it there before calling.
    const QString idNegocio = state_.idNegocio.value_or(QString());
    try {
        QList<Empleado> lista = co_await repository_.getEmpleados(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        EmpleadosState s = state_;
        s.empleados = conSuperAdmin(std::move(lista));
        s.status = EmpleadosStatus::loaded;
        s.error.reset();
        // A reload that finds the same list on a loaded, error-free state notifies nobody.
        if (s.empleados == state_.empleados && state_.status == EmpleadosStatus::loaded && !state_.error) co_return;
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        qDebug().noquote() << "[EmpleadosProvider] Error al cargar empleados: " + errorText(e);
        EmpleadosState s = state_;
        s.status = EmpleadosStatus::error;
        s.error = errorText(e);
        setState(std::move(s));
    }
}

void EmpleadosProvider::suscribir(const QString& idNegocio) {
    if (!client_ || idNegocio.isEmpty()) return;
    if (stream_ && streamNegocio_ == idNegocio) return;
    // Must come before the assignment below, because detener() clears streamNegocio_.
    detener();
    streamNegocio_ = idNegocio;
    stream_ = client_->from(u"empleados_negocio"_s).stream({u"id"_s, u"id_negocio"_s}).eq(u"id_negocio"_s, idNegocio)
                  .listen(this);
    // The stream's rows lack the person's columns: any change reloads the joined list.
    auto primera = std::make_shared<bool>(true);
    connect(stream_, &backendkit::RowStream::rowsChanged, this, [this, primera](const QJsonArray&) {
        if (*primera) {
            *primera = false;  // the initial rows: the load already running covers them
            return;
        }
        // guardarEmpleado can subscribe to a business before the state holds it, and recargar
        // reads the state's business. Until the two agree, the event is ignored.
        if (state_.idNegocio != streamNegocio_) return;
        // Not awaited: a QCoro task starts at once and keeps running after its handle is dropped.
        recargar(++generation_);
    });
    connect(stream_, &backendkit::RowStream::errorOccurred, this, [](const QString& message) {
        qDebug().noquote() << "[EmpleadosProvider] Error en stream de empleados: " + message;
    });
}

void EmpleadosProvider::detener() {
    // Deleting the sender also removes its connections, so the old business's events stop here.
    // The QPointer is null if the stream was already destroyed.
    if (stream_) delete stream_.data();
    stream_.clear();
    streamNegocio_.clear();
}

void EmpleadosProvider::clear() {
    ++generation_;
    detener();
    // Worked out before the reset below, so clearing an already empty provider emits nothing.
    const bool cambio = state_.status != EmpleadosStatus::initial || !state_.empleados.isEmpty() || profile_;
    profile_.reset();
    state_ = EmpleadosState{};
    if (cambio) emit changed();
}
