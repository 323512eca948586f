#include "presentation/providers/empleados/empleados_provider.h"

#include <QtCore/QDebug>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/empleados_repository.h"

using namespace Qt::StringLiterals;

EmpleadosProvider::EmpleadosProvider(EmpleadosRepository& repository, backendkit::BackendClient* client,
                                     QObject* parent)
    : QObject(parent), repository_(repository), client_(client) {}

EmpleadosProvider::~EmpleadosProvider() {
    *vivo_ = false;
    detener();
}

void EmpleadosProvider::setState(EmpleadosState s) {
    state_ = std::move(s);
    emit changed();
}

QList<Empleado> EmpleadosProvider::empleados() const {
    if (!profile_ || profile_->id.isEmpty()) return state_.empleados;
    QList<Empleado> out;
    out.reserve(state_.empleados.size());
    for (const Empleado& e : state_.empleados)
        if (e.rol != UserRole::superAdmin || e.id == profile_->id) out.append(e);
    return out;
}

void EmpleadosProvider::setProfile(std::optional<UserProfile> profile) {
    if (profile_ == profile) return;
    profile_ = std::move(profile);
    emit changed();
}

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
    const QString idNegocio = state_.idNegocio.value_or(QString());
    try {
        QList<Empleado> lista = co_await repository_.getEmpleados(idNegocio);
        if (!*vivo || generation != generation_) co_return;
        EmpleadosState s = state_;
        s.empleados = conSuperAdmin(std::move(lista));
        s.status = EmpleadosStatus::loaded;
        s.error.reset();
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
        if (state_.idNegocio != streamNegocio_) return;
        recargar(++generation_);
    });
    connect(stream_, &backendkit::RowStream::errorOccurred, this, [](const QString& message) {
        qDebug().noquote() << "[EmpleadosProvider] Error en stream de empleados: " + message;
    });
}

void EmpleadosProvider::detener() {
    if (stream_) delete stream_.data();
    stream_.clear();
    streamNegocio_.clear();
}

void EmpleadosProvider::clear() {
    ++generation_;
    detener();
    const bool cambio = state_.status != EmpleadosStatus::initial || !state_.empleados.isEmpty() || profile_;
    profile_.reset();
    state_ = EmpleadosState{};
    if (cambio) emit changed();
}
