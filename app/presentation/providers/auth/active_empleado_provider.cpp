/*
 * Holds one ActiveEmpleadoState and changes it by copying it, editing the copy and passing it to
 * setState, which stores it and emits changed(). init and initFlotilla restore the person whose id
 * is saved under kPrefActivo; the login methods establish who acts, save that id and, where there
 * is a row to watch, open a stream that feeds onFilasEmpleado or onFilasOperador. Coroutines keep
 * a QPointer to the provider and copy state_ again after waiting, since both the object and the
 * state may have changed meanwhile. sesion_ counts changes of the acting person, so that a waiting
 * init can tell its data is outdated.
 */
#include "presentation/providers/auth/active_empleado_provider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <QCoro/QCoroTimer>

#include <crypt.h>

#include "backendkit/backend_client.h"
#include "backendkit/row_stream.h"
#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"
#include "data/models/empleado_model.h"
#include "data/services/derechos_sin_conexion_service.h"
#include "domain/repositories/empleados_repository.h"
#include "presentation/providers/auth/fin_de_turno.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPinIncorrecto = u"PIN incorrecto."_s;
const QString kSinCaja = u"No hay ninguna caja abierta en el negocio. Espera a que se realice la apertura de caja."_s;
const QString kFueraTurno = u"No tiene acceso en este momento (caja cerrada o fuera de horario de turno)."_s;
// Refuses a login whose PIN matched; kDesactivado, in contrast, explains through kickedReason why
// a session already running was ended.
const QString kSuspendido = u"Acceso suspendido temporalmente por el administrador."_s;
const QString kDesactivado = u"Tu acceso fue desactivado por el administrador."_s;

// The pointer form of dynamic_cast yields null for other exception types instead of throwing, so
// the result serves directly as the answer.
bool esTransporte(const std::exception& e) { return dynamic_cast<const backendkit::BackendUnreachableError*>(&e); }

// The stored hash carries its own method and salt, so it is passed to crypt_r as the setting:
// hashing the right PIN with it gives back the same string. An empty PIN or hash never matches.
bool coincide(const QString& pin, const QString& hash) {
    if (pin.isEmpty() || hash.isEmpty()) return false;
    // crypt_r returns a pointer into this buffer, so it has to live until the comparison below is
    // done.
    crypt_data data{};
    const QByteArray h = hash.toLatin1();
    const char* out = crypt_r(pin.toUtf8().constData(), h.constData(), &data);
    // crypt_r reports failure with null or with a string starting with '*', depending on the
    // library; neither may count as a match.
    return out && out[0] != '*' && h == out;
}

}  // namespace

ActiveEmpleadoProvider::ActiveEmpleadoProvider(EmpleadosRepository& empleados, DevicePreferences& prefs,
                                               backendkit::BackendClient& client, QObject* parent)
    : QObject(parent), empleados_(empleados), prefs_(prefs), client_(client) {}

// Deletes the stream right away, so no further rows are delivered while the provider is being torn
// down.
ActiveEmpleadoProvider::~ActiveEmpleadoProvider() { cancelarSeguimiento(); }

// Listeners connected directly run inside this call and may read state() at once, so the copy
// passed in must already be complete and consistent.
void ActiveEmpleadoProvider::setState(ActiveEmpleadoState s) {
    state_ = std::move(s);
    emit changed();
}

// Stands in when the signed-in account has no employee row to load. The creation time is simply
// the moment of the call, not a stored date.
Empleado ActiveEmpleadoProvider::registroPropio(const UserProfile& profile, UserRole rol) {
    Empleado e;
    e.id = profile.id;
    e.nombre = profile.nombre;
    e.email = profile.email;
    e.telefono = profile.telefono;
    e.rol = rol;
    e.creadoEn = Clock::now();
    return e;
}

Empleado ActiveEmpleadoProvider::registroOperador(const QJsonObject& row) {
    Empleado e;
    // Going through QVariant accepts an id sent as a JSON number as well as one sent as a string;
    // toString() on a numeric QJsonValue would give an empty string.
    e.id = row.value("id"_L1).toVariant().toString();
    e.nombre = row.value("nombre"_L1).isString() ? row.value("nombre"_L1).toString() : u"Operador"_s;
    e.email = QString();
    e.telefono = row.value("telefono"_L1).isString() ? row.value("telefono"_L1).toString() : QString();
    e.rol = UserRole::fleetOperator;
    // A missing or unreadable date parses as invalid and is replaced by the current time; a valid
    // one is converted to local time.
    const QDateTime creado = QDateTime::fromString(row.value("creado_en"_L1).toString(), Qt::ISODateWithMs);
    e.creadoEn = creado.isValid() ? creado.toLocalTime() : Clock::now();
    return e;
}

// Deletes the stream immediately, so it must not be reached from one of that stream's own signals;
// terminarPorAccesoDesactivado covers that case with deleteLater. Calling it with no stream does
// nothing.
void ActiveEmpleadoProvider::cancelarSeguimiento() {
    if (stream_) delete stream_.data();
    stream_ = nullptr;
}

// One stream exists at a time, so the previous one is dropped first. If the subscription throws,
// the session goes on without live updates and the failure is just logged.
void ActiveEmpleadoProvider::seguirEmpleado(const QString& id, const QString& idNegocio) {
    cancelarSeguimiento();
    try {
        // The filter is on the person's id alone, so rows from several businesses can arrive;
        // filaDelNegocio picks the right one later.
        stream_ = client_.from(u"empleados_negocio"_s).stream({u"id"_s, u"id_negocio"_s}).eq(u"id"_s, id).listen(this);
        connect(stream_, &backendkit::RowStream::rowsChanged, this,
                [this, id, idNegocio](const QJsonArray& rows) { onFilasEmpleado(id, idNegocio, rows); });
        connect(stream_, &backendkit::RowStream::errorOccurred, this, [](const QString& message) {
            qDebug().noquote() << "[ActiveEmpleadoProvider] Error en realtime de empleado activo (posiblemente offline): " +
                                      message;
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ActiveEmpleadoProvider] No se pudo inicializar realtime de empleado (modo offline): " +
                                  QString::fromUtf8(e.what());
    }
}

// Same scheme as seguirEmpleado, but keyed by id alone, so no business has to be carried along to
// choose among the rows.
void ActiveEmpleadoProvider::seguirOperador(const QString& id) {
    cancelarSeguimiento();
    try {
        stream_ = client_.from(u"operadores_flotilla"_s).stream({u"id"_s}).eq(u"id"_s, id).listen(this);
        connect(stream_, &backendkit::RowStream::rowsChanged, this,
                [this, id](const QJsonArray& rows) { onFilasOperador(id, rows); });
        connect(stream_, &backendkit::RowStream::errorOccurred, this, [](const QString& message) {
            qDebug().noquote() << "[ActiveEmpleadoProvider] Error en realtime de operador activo (posiblemente offline): " +
                                      message;
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ActiveEmpleadoProvider] No se pudo suscribir a realtime de operador (modo offline): " +
                                  QString::fromUtf8(e.what());
    }
}

void ActiveEmpleadoProvider::terminarPorAccesoDesactivado() {
    // The stream is deleted later: this runs inside its own signal.
    if (stream_) stream_->deleteLater();
    // Clearing the pointer now makes a later cancelarSeguimiento skip this stream, which would
    // otherwise be deleted while its signal is still being delivered.
    stream_ = nullptr;
    // Makes an init that is still waiting discard its employee list, which may predate the loss of
    // access.
    ++sesion_;
    // Has to come before setState: it reads the grant's id from state_, and the copy stored below
    // no longer has one.
    terminarConcesion();
    ActiveEmpleadoState s = state_;
    s.empleadoActivo.reset();
    s.idConcesion.reset();
    s.kickedReason = kDesactivado;
    prefs_.remove(QString::fromLatin1(kPrefActivo));
    setState(std::move(s));
}

// Returns the first row that fits. With rows for businesses A and B and idNegocio B, the first is
// skipped and the second returned; with an empty idNegocio the row for A is returned. No fitting
// row gives nullopt.
std::optional<QJsonObject> ActiveEmpleadoProvider::filaDelNegocio(const QJsonArray& rows, const QString& idNegocio) {
    for (const QJsonValue& v : rows)
        if (idNegocio.isEmpty() || v.toObject().value("id_negocio"_L1).toString() == idNegocio) return v.toObject();
    return std::nullopt;
}

void ActiveEmpleadoProvider::onFilasEmpleado(const QString& id, const QString& idNegocio, const QJsonArray& rows) {
    // The id was captured when the stream was opened; rows for somebody who is no longer the
    // acting employee are dropped here.
    if (!state_.empleadoActivo || state_.empleadoActivo->id != id) return;
    const std::optional<QJsonObject> propia = filaDelNegocio(rows, idNegocio);
    // An answer without a row for this business leaves the session as it is; it is not read as a
    // loss of access.
    if (!propia) return;
    const QJsonObject row = *propia;
    const QJsonValue acceso = row.value("estado_acceso"_L1);
    // If the field is missing or not a boolean, the last known access stands, so an incomplete row
    // cannot end the session.
    const bool activo = acceso.isBool() ? acceso.toBool() : state_.empleadoActivo->estadoAcceso;
    if (!activo) {
        terminarPorAccesoDesactivado();
        return;
    }
    try {
        Empleado e = EmpleadoModel::fromJson(row);
        // Email and phone are carried over from the current record, so whatever fromJson made of
        // them for this row does not replace what is already known.
        e.email = state_.empleadoActivo->email;
        e.telefono = state_.empleadoActivo->telefono;
        ActiveEmpleadoState s = state_;
        s.empleadoActivo = e;
        setState(std::move(s));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ActiveEmpleadoProvider] Error en realtime de empleado activo (posiblemente offline): " +
                                  QString::fromUtf8(e.what());
    }
}

void ActiveEmpleadoProvider::onFilasOperador(const QString& id, const QJsonArray& rows) {
    // An empty answer is ignored just like one for a different operator: the session ends on an
    // explicit false in the row, not on its absence.
    if (!state_.empleadoActivo || state_.empleadoActivo->id != id || rows.isEmpty()) return;
    const QJsonObject row = rows.first().toObject();
    const QJsonValue activoV = row.value("activo"_L1);
    const bool activo = activoV.isBool() ? activoV.toBool() : state_.empleadoActivo->estadoAcceso;
    if (!activo) {
        terminarPorAccesoDesactivado();
        return;
    }
    const QString nombre = row.value("nombre"_L1).isString() ? row.value("nombre"_L1).toString()
                                                               : state_.empleadoActivo->nombre;
    // The name is the one field taken over from live rows, so other changes stop here and
    // listeners are not woken for nothing.
    if (nombre == state_.empleadoActivo->nombre) return;
    ActiveEmpleadoState s = state_;
    s.empleadoActivo = s.empleadoActivo->copyWith({.nombre = nombre});
    setState(std::move(s));
}

// Runs while init is online. Each successful answer replaces the business's whole stored list,
// which drops hashes that the back end no longer sends; if the request throws, the previous list
// stays usable.
QCoro::Task<> ActiveEmpleadoProvider::refrescarHashesOffline(QString idNegocio) {
    QPointer<ActiveEmpleadoProvider> self(this);
    if (derechos_) co_await derechos_->refrescar(idNegocio);
    // The provider may have been destroyed during the wait, and everything below uses its members.
    if (!self) co_return;
    // Slow hashes (one per employee) for PIN entry without a connection.
    try {
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}};
        const QJsonValue r = co_await client_.rpc(u"fn_obtener_hashes_pin_offline"_s, args);
        if (!self) co_return;
        QJsonArray filas;
        for (const QJsonValue& v : r.toArray()) {
            const QJsonObject o = v.toObject();
            const QString hash = o.value("pin_hash_offline"_L1).toString();
            // Employees without an offline hash are left out, so being present in the stored list
            // is enough for tienePinOffline to answer true.
            if (hash.isEmpty()) continue;
            filas.append(QJsonObject{{u"id"_s, o.value("id"_L1).toString()}, {u"pin_hash_offline"_s, hash}});
        }
        prefs_.setString(offlineKey(idNegocio), QString::fromUtf8(QJsonDocument(filas).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ActiveEmpleadoProvider] No se pudieron actualizar las credenciales sin conexión: " +
                                  QString::fromUtf8(e.what());
    }
}

// Looks for the id without hashing anything, which makes it cheap enough to call during init.
bool ActiveEmpleadoProvider::tienePinOffline(const QString& idNegocio, const QString& idEmpleado) const {
    const auto text = prefs_.getString(offlineKey(idNegocio));
    if (!text) return false;
    for (const QJsonValue& v : QJsonDocument::fromJson(text->toUtf8()).array())
        if (v.toObject().value("id"_L1).toString() == idEmpleado) return true;
    return false;
}

// Separates two outcomes that the caller reports differently: no usable list throws kSinConexion,
// while a list in which no hash matches returns nullopt, meaning a wrong PIN. Since the salt is
// part of each hash, the PIN has to be hashed anew for every row until one matches.
QCoro::Task<std::optional<QString>> ActiveEmpleadoProvider::buscarPinOffline(QString idNegocio, QString pin) {
    QPointer<ActiveEmpleadoProvider> self(this);
    const auto text = prefs_.getString(offlineKey(idNegocio));
    if (!text) throw std::runtime_error(kSinConexion);
    const QJsonArray filas = QJsonDocument::fromJson(text->toUtf8()).array();
    if (filas.isEmpty()) throw std::runtime_error(kSinConexion);
    for (const QJsonValue& v : filas) {
        const QJsonObject o = v.toObject();
        if (coincide(pin, o.value("pin_hash_offline"_L1).toString())) co_return o.value("id"_L1).toString();
        // Each check is slow on purpose: let the interface breathe between them.
        QTimer pausa;
        pausa.setSingleShot(true);
        // A zero timeout fires on the next turn of the event loop, so pending events are handled
        // before the next hash starts.
        pausa.start(0);
        co_await pausa;
        // This nullopt does not mean a wrong PIN; the caller tests its own pointer before it looks
        // at the result.
        if (!self) co_return std::nullopt;
    }
    co_return std::nullopt;
}

QCoro::Task<> ActiveEmpleadoProvider::init(QString idNegocio, UserProfile profile) {
    QPointer<ActiveEmpleadoProvider> self(this);
    const std::optional<QString> guardado = prefs_.getString(QString::fromLatin1(kPrefActivo));
    // True when the saved person is already acting in memory. The call is then a silent refresh:
    // the loading flag is not touched, so the interface does not flicker.
    const bool yaActivo = state_.empleadoActivo && guardado && state_.empleadoActivo->id == *guardado;
    // Remembered before the first wait and compared afterwards. If it was 4 here and a PIN entry
    // raised it to 5 meanwhile, the list and the saved id read above no longer decide who acts.
    const quint64 sesion = sesion_;
    if (!yaActivo) {
        ActiveEmpleadoState s = state_;
        s.isLoading = true;
        s.error.reset();
        setState(std::move(s));
    }
    try {
        const QList<Empleado> empleados = co_await empleados_.getEmpleados(idNegocio);
        if (!self) co_return;
        co_await refrescarHashesOffline(idNegocio);
        if (!self) co_return;
        if (sesion != sesion_) {
            // An entry or a logout happened meanwhile: it decides.
            ActiveEmpleadoState s = state_;
            // The loading flag raised by this call still has to come down, even though its result
            // is discarded.
            if (!yaActivo) s.isLoading = false;
            setState(std::move(s));
            co_return;
        }
        std::optional<Empleado> propio;
        for (const Empleado& e : empleados)
            if (e.id == profile.id) propio = e;
        ActiveEmpleadoState s = state_;
        // A superAdmin enters without a PIN when nobody is saved or the saved id is their own. If
        // another employee's id is saved, the general path below restores that employee instead,
        // so a reload does not swap the person acting.
        if (profile.rol == UserRole::superAdmin && (!guardado || *guardado == profile.id)) {
            s.necesitaConfigurarPin = false;
            s.empleadoActivo = propio ? *propio : registroPropio(profile, UserRole::superAdmin);
            prefs_.setString(QString::fromLatin1(kPrefActivo), s.empleadoActivo->id);
            if (propio) seguirEmpleado(propio->id, idNegocio);
            s.isLoading = false;
            setState(std::move(s));
            co_return;
        }
        if (profile.rol != UserRole::superAdmin) {
            // Either a PIN value in the record or a hash on the device proves that a PIN exists.
            // The hashes were refreshed a few lines earlier, so this order matters for a PIN set
            // recently.
            const bool tienePin = propio && (!propio->pinAcceso.value_or(QString()).trimmed().isEmpty() ||
                                             tienePinOffline(idNegocio, propio->id));
            s.necesitaConfigurarPin = !tienePin;
        } else {
            s.necesitaConfigurarPin = false;
        }
        std::optional<Empleado> encontrado;
        if (guardado)
            for (const Empleado& e : empleados)
                if (e.id == *guardado) encontrado = e;
        if (encontrado && encontrado->estadoAcceso) {
            s.empleadoActivo = encontrado;
            // During a silent refresh the running stream is kept; it is opened anew when there is
            // none or when the session is just being restored.
            if (!stream_ || !yaActivo) seguirEmpleado(encontrado->id, idNegocio);
        } else {
            // Reached when nobody was saved, the saved person is no longer listed or their access
            // is off. The saved id is removed so that the next start does not try it again.
            cancelarSeguimiento();
            if (guardado) prefs_.remove(QString::fromLatin1(kPrefActivo));
            s.empleadoActivo.reset();
            s.idConcesion.reset();
            ++sesion_;
        }
        if (!yaActivo) s.isLoading = false;
        setState(std::move(s));
    } catch (const std::exception& e) {
        if (!self) co_return;
        qDebug().noquote() << "[ActiveEmpleadoProvider] Error o advertencia inicializando empleado activo: " +
                                  QString::fromUtf8(e.what());
        // A failed load keeps both the acting employee and the saved id, so a lost connection does
        // not log anybody out and a later init can still restore the session.
        ActiveEmpleadoState s = state_;
        if (!yaActivo) s.isLoading = false;
        setState(std::move(s));
    }
}

QCoro::Task<> ActiveEmpleadoProvider::initFlotilla(QString idFlotilla, UserProfile profile) {
    QPointer<ActiveEmpleadoProvider> self(this);
    const std::optional<QString> guardado = prefs_.getString(QString::fromLatin1(kPrefActivo));
    const bool yaActivo = state_.empleadoActivo && guardado && state_.empleadoActivo->id == *guardado;
    if (!yaActivo) {
        ActiveEmpleadoState s = state_;
        s.isLoading = true;
        s.error.reset();
        setState(std::move(s));
    }
    ActiveEmpleadoState s;
    try {
        const auto flotilla = co_await client_.from(u"flotillas"_s).select(u"tiene_pin, nombre"_s)
                                  .eq(u"id"_s, idFlotilla).limit(1).maybeSingle();
        if (!self) co_return;
        // Copied again after the wait, so that changes made to the state meanwhile are not
        // overwritten with old values.
        s = state_;
        if (!flotilla) {
            s.error = u"Flotilla no encontrada."_s;
        } else {
            s.necesitaConfigurarPin = !flotilla->value("tiene_pin"_L1).toBool();
            // Three cases while the fleet has a PIN: a saved id other than the profile's is looked
            // up as an operator, the profile's own id restores the manager, and no saved id leaves
            // the acting person unchanged, to be decided by a PIN entry.
            if (!s.necesitaConfigurarPin && guardado && *guardado != profile.id) {
                const auto op = co_await client_.from(u"operadores_flotilla"_s).select(u"id, nombre, telefono, activo, creado_en"_s).eq(u"id"_s, *guardado)
                                    .limit(1).maybeSingle();
                if (!self) co_return;
                s = state_;
                // Restoring demands an explicit true: a missing operator or a null or absent flag
                // removes the saved id.
                if (op && op->value("activo"_L1) == QJsonValue(true)) {
                    s.empleadoActivo = registroOperador(*op);
                    seguirOperador(s.empleadoActivo->id);
                } else {
                    prefs_.remove(QString::fromLatin1(kPrefActivo));
                    s.empleadoActivo.reset();
                }
            } else if (!s.necesitaConfigurarPin && guardado) {
                s.empleadoActivo = registroPropio(profile, UserRole::fleetManager);
            }
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        s = state_;
        s.error = "Error de conexión: " + QString::fromUtf8(e.what());
    }
    s.isLoading = false;
    setState(std::move(s));
}

// Common exit of the PIN logins: it lowers the loading flag and hands ok back, so a caller can
// store the outcome and return it in one statement.
bool ActiveEmpleadoProvider::finalizarLogin(const ActiveEmpleadoState& s, bool ok) {
    ActiveEmpleadoState out = s;
    out.isLoading = false;
    setState(std::move(out));
    return ok;
}

QCoro::Task<bool> ActiveEmpleadoProvider::loginEmpleadoConPin(QString idNegocio, QString pin, bool hayCajaAbierta) {
    QPointer<ActiveEmpleadoProvider> self(this);
    {
        ActiveEmpleadoState s = state_;
        s.isLoading = true;
        s.error.reset();
        s.ultimoResultado = ResultadoPin::ninguno;
        setState(std::move(s));
    }
    // Builds on state_ as it is at the moment of failure and leaves the acting employee, the saved
    // id and the stream alone, so a failed entry does not disturb a session already open.
    auto falla = [&](ResultadoPin tipo, const QString& texto) {
        ActiveEmpleadoState s = state_;
        s.error = texto;
        s.ultimoResultado = tipo;
        return finalizarLogin(s, false);
    };

    std::optional<Empleado> candidato;
    bool esConsola = false;
    std::optional<QString> concesion;
    try {
        std::optional<QJsonObject> coincidencia;
        bool sinRed = false;
        try {
            const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_pin"_s, pin}};
            const QJsonValue r = co_await client_.rpc(u"fn_verificar_pin_empleado"_s, args);
            if (r.isObject()) coincidencia = r.toObject();
        } catch (const backendkit::BackendUnreachableError&) {
            // Just sets a flag, because C++ does not allow co_await inside a catch handler; the
            // offline check runs after the try block.
            sinRed = true;
        } catch (const backendkit::BackendRequestError& e) {
            if (!self) co_return false;
            // This code is reported as a block by the back end, with its message shown unchanged.
            // Other request errors are rethrown to the outer handler, which adds the connection
            // prefix.
            if (e.code() == u"P0001"_s) co_return falla(ResultadoPin::bloqueoServidor, e.message());
            throw;
        }
        if (!self) co_return false;

        if (!sinRed) {
            // With the back end reached, an answer that is not an object means no employee has
            // this PIN. The offline hashes are not consulted in that case.
            if (!coincidencia) co_return falla(ResultadoPin::pinIncorrecto, kPinIncorrecto);
            esConsola = coincidencia->value("es_pin_erp"_L1).toBool();
            if (coincidencia->value("id_concesion"_L1).isString())
                concesion = coincidencia->value("id_concesion"_L1).toString();
            const QString id = coincidencia->value("id"_L1).toString();
            // The full record (printers, kitchen filter) from the employee list, which
            // also refreshes the device's copy; the answer of the check otherwise.
            try {
                const QList<Empleado> empleados = co_await empleados_.getEmpleados(idNegocio);
                if (!self) co_return false;
                for (const Empleado& e : empleados)
                    if (e.id == id) candidato = e;
            } catch (const std::exception&) {
                if (!self) co_return false;
            }
            // Covers both a list that could not be loaded and one without this id: the PIN was
            // already confirmed, so the login goes on with the fields of the check itself.
            if (!candidato) {
                QJsonObject fila = *coincidencia;
                // The check returns display_name at the top level; it is copied into a nested
                // profiles object before the row goes to EmpleadoModel::fromJson.
                fila.insert(u"profiles"_s, QJsonObject{{u"display_name"_s, coincidencia->value("display_name"_L1)}});
                candidato = EmpleadoModel::fromJson(fila);
            }
            // The row's current state decides, as the check just read it.
            if (coincidencia->value("estado_acceso"_L1).isBool())
                candidato->estadoAcceso = coincidencia->value("estado_acceso"_L1).toBool();
        } else {
            const std::optional<QString> id = co_await buscarPinOffline(idNegocio, pin);
            if (!self) co_return false;
            if (!id) co_return falla(ResultadoPin::pinIncorrecto, kPinIncorrecto);
            const QList<Empleado> empleados = co_await empleados_.getEmpleados(idNegocio);
            if (!self) co_return false;
            for (const Empleado& e : empleados)
                if (e.id == *id) candidato = e;
            // The PIN matched a stored hash but the employee list has no record for that id, so
            // there is nothing to act with. It is reported as a missing connection rather than as
            // a wrong guess.
            if (!candidato) co_return falla(ResultadoPin::sinConexion, QString::fromUtf8(kSinConexion));
        }
    } catch (const std::exception& e) {
        if (!self) co_return false;
        const QString texto = QString::fromUtf8(e.what());
        // buscarPinOffline throws a plain runtime_error, recognisable by its text alone; changing
        // how either side builds that text would turn this case into a generic error.
        if (texto == QString::fromUtf8(kSinConexion) || esTransporte(e))
            co_return falla(ResultadoPin::sinConexion, QString::fromUtf8(kSinConexion));
        co_return falla(ResultadoPin::error, "Error de conexión: " + texto);
    }

    Empleado emp = *candidato;
    // The acting record carries no PIN value of any kind.
    emp.pinAcceso.reset();
    emp.pinErp.reset();
    // A console PIN skips the cash register and shift rules but not the access check after them.
    if (!esConsola) {
        const bool sinReglaCaja = emp.rol == UserRole::admin || emp.rol == UserRole::superAdmin || emp.rol == UserRole::cajero;
        // The register is tested before the shift, so its more specific message wins. With
        // hayCajaAbierta false, a cajero passes this line and is judged by estaEnTurno, while a
        // role outside the three exempt ones stops here with kSinCaja.
        if (!sinReglaCaja && !hayCajaAbierta) co_return falla(ResultadoPin::pinCorrectoRechazado, kSinCaja);
        if (!emp.rol.esAdministrador() && !emp.estaEnTurno(Clock::now(), hayCajaAbierta))
            co_return falla(ResultadoPin::pinCorrectoRechazado, kFueraTurno);
    }
    if (!emp.estadoAcceso) co_return falla(ResultadoPin::pinCorrectoRechazado, kSuspendido);

    // From here the entry is accepted; an init still waiting will see the new number and leave
    // this employee in place.
    ++sesion_;
    ActiveEmpleadoState s = state_;
    s.empleadoActivo = emp;
    // Empty after an offline entry, which also drops the id of a grant held by the previous
    // employee.
    s.idConcesion = concesion;
    negocioConcesion_ = idNegocio;
    // Business and fleet ids exclude each other: terminarConcesion uses whichever is set to choose
    // the call that ends the grant.
    flotillaConcesion_.clear();
    s.modoErp = esConsola;
    s.kickedReason.reset();
    s.error.reset();
    s.ultimoResultado = ResultadoPin::exito;
    prefs_.setString(QString::fromLatin1(kPrefActivo), emp.id);
    seguirEmpleado(emp.id, idNegocio);
    co_return finalizarLogin(s, true);
}

QCoro::Task<bool> ActiveEmpleadoProvider::loginOperadorFlotillaConPin(QString idFlotilla, QString pin,
                                                                     UserProfile profile) {
    QPointer<ActiveEmpleadoProvider> self(this);
    {
        ActiveEmpleadoState s = state_;
        s.isLoading = true;
        s.error.reset();
        s.ultimoResultado = ResultadoPin::ninguno;
        setState(std::move(s));
    }
    ActiveEmpleadoState s;
    try {
        const QJsonObject args{{u"p_id_flotilla"_s, idFlotilla}, {u"p_pin"_s, pin}};
        const QJsonValue r = co_await client_.rpc(u"fn_verificar_pin_flotilla"_s, args);
        if (!self) co_return false;
        s = state_;
        if (!r.isObject()) {
            s.error = kPinIncorrecto;
            s.ultimoResultado = ResultadoPin::pinIncorrecto;
            co_return finalizarLogin(s, false);
        }
        const QJsonObject o = r.toObject();
        if (o.value("tipo"_L1).toString() == u"administrador"_s) {
            // The manager's record is built from the signed-in profile and has no operator row to
            // follow, so the stream of a previous operator is closed.
            s.empleadoActivo = registroPropio(profile, UserRole::fleetManager);
            cancelarSeguimiento();
        } else {
            // Here an explicit false alone refuses the entry; an answer without the flag is
            // accepted, unlike in initFlotilla, which asks for an explicit true.
            if (o.value("activo"_L1) == QJsonValue(false)) {
                s.error = kSuspendido;
                s.ultimoResultado = ResultadoPin::pinCorrectoRechazado;
                co_return finalizarLogin(s, false);
            }
            s.empleadoActivo = registroOperador(o);
            seguirOperador(s.empleadoActivo->id);
        }
        ++sesion_;
        s.idConcesion.reset();
        if (o.value("id_concesion"_L1).isString()) s.idConcesion = o.value("id_concesion"_L1).toString();
        // Must be emptied, since terminarConcesion looks at the business first and would otherwise
        // end this fleet grant through the business call.
        negocioConcesion_.clear();
        flotillaConcesion_ = idFlotilla;
        s.kickedReason.reset();
        s.error.reset();
        s.ultimoResultado = ResultadoPin::exito;
        prefs_.setString(QString::fromLatin1(kPrefActivo), s.empleadoActivo->id);
        co_return finalizarLogin(s, true);
    } catch (const backendkit::BackendRequestError& e) {
        if (!self) co_return false;
        s = state_;
        // With code P0001 the message is shown as the back end wrote it and the result is
        // bloqueoServidor; other codes get the connection prefix and the result error.
        s.error = e.code() == u"P0001"_s ? e.message() : "Error de conexión: " + e.message();
        s.ultimoResultado = e.code() == u"P0001"_s ? ResultadoPin::bloqueoServidor : ResultadoPin::error;
    } catch (const std::exception& e) {
        if (!self) co_return false;
        s = state_;
        s.error = "Error de conexión: " + QString::fromUtf8(e.what());
        s.ultimoResultado = esTransporte(e) ? ResultadoPin::sinConexion : ResultadoPin::error;
    }
    co_return finalizarLogin(s, false);
}

// Does not look at profile.rol, and the fallback record gets superAdmin regardless, so the caller
// must have established the role beforehand. If the list cannot be loaded, the acting employee
// stays as it was and just the error is set.
QCoro::Task<> ActiveEmpleadoProvider::loginSuperAdminSinPin(QString idNegocio, UserProfile profile) {
    QPointer<ActiveEmpleadoProvider> self(this);
    {
        ActiveEmpleadoState s = state_;
        s.isLoading = true;
        s.error.reset();
        setState(std::move(s));
    }
    ActiveEmpleadoState s;
    try {
        const QList<Empleado> empleados = co_await empleados_.getEmpleados(idNegocio);
        if (!self) co_return;
        s = state_;
        std::optional<Empleado> propio;
        for (const Empleado& e : empleados)
            if (e.id == profile.id) propio = e;
        ++sesion_;
        // The listed record is preferred because it is the full one; the record built from the
        // profile serves a superAdmin who has no row in this business.
        s.empleadoActivo = propio ? *propio : registroPropio(profile, UserRole::superAdmin);
        s.idConcesion.reset();
        s.kickedReason.reset();
        prefs_.setString(QString::fromLatin1(kPrefActivo), s.empleadoActivo->id);
        if (propio) seguirEmpleado(propio->id, idNegocio);
        s.error.reset();
    } catch (const std::exception& e) {
        if (!self) co_return;
        s = state_;
        s.error = "Error de conexión: " + QString::fromUtf8(e.what());
    }
    s.isLoading = false;
    setState(std::move(s));
}

// A QCoro task starts running when called, and there is no co_await here, so the new employee is
// already active when the call returns.
QCoro::Task<> ActiveEmpleadoProvider::activarEmpleadoRecienCreado(Empleado empleado, QString idNegocio) {
    ++sesion_;
    ActiveEmpleadoState s = state_;
    s.necesitaConfigurarPin = false;
    empleado.pinAcceso.reset();  // the PIN is not kept in memory
    s.empleadoActivo = empleado;
    s.idConcesion.reset();
    s.kickedReason.reset();
    s.error.reset();
    prefs_.setString(QString::fromLatin1(kPrefActivo), empleado.id);
    // idNegocio may be empty, as it is by default; filaDelNegocio then accepts the first row that
    // arrives for this id.
    seguirEmpleado(empleado.id, idNegocio);
    setState(std::move(s));
    co_return;
}

void ActiveEmpleadoProvider::actualizarEmpleadoActivo(const Empleado& empleado) {
    // An edit to some other employee is ignored. With nobody acting the record is accepted, but
    // neither the saved id nor the stream is touched, so this does not replace a login.
    if (state_.empleadoActivo && state_.empleadoActivo->id != empleado.id) return;
    ActiveEmpleadoState s = state_;
    s.empleadoActivo = empleado;
    setState(std::move(s));
}

// Call it while state_ still holds the grant. Without one, as after an offline entry, there is
// nothing to end and no request is sent.
void ActiveEmpleadoProvider::terminarConcesion() {
    if (!state_.idConcesion) return;
    // Only this grant: sent late, after the next PIN opened another, it leaves that one alone.
    if (!negocioConcesion_.isEmpty())
        (void)fin_de_turno::avisar(this, &client_, u"fn_terminar_empleado_actuante"_s,
                                   QJsonObject{{u"p_id_negocio"_s, negocioConcesion_},
                                               {u"p_id_concesion"_s, *state_.idConcesion}});
    else if (!flotillaConcesion_.isEmpty())
        (void)fin_de_turno::avisar(this, &client_, u"fn_terminar_flotilla_actuante"_s,
                                   QJsonObject{{u"p_id_flotilla"_s, flotillaConcesion_},
                                               {u"p_id_concesion"_s, *state_.idConcesion}});
}

QCoro::Task<> ActiveEmpleadoProvider::logoutEmpleado(std::optional<QString> reason) {
    cancelarSeguimiento();
    ++sesion_;
    // The request goes out before the state is cleared below, because the grant's id is read from
    // state_. It is not awaited, so logging out does not wait for the network.
    terminarConcesion();
    ActiveEmpleadoState s = state_;
    s.empleadoActivo.reset();
    s.idConcesion.reset();
    s.modoErp = false;
    // Without a reason this also wipes an earlier notice, so an ordinary logout shows no
    // explanation.
    s.kickedReason = reason;
    s.error.reset();
    prefs_.remove(QString::fromLatin1(kPrefActivo));
    setState(std::move(s));
    co_return;
}

void ActiveEmpleadoProvider::setModoErp(bool value) {
    // Returning early on an unchanged value avoids a needless changed(), which could loop if a
    // listener sets the mode again.
    if (value == state_.modoErp) return;
    ActiveEmpleadoState s = state_;
    s.modoErp = value;
    setState(std::move(s));
}

// Hashes once, against the acting employee's own row, so it can run without pauses, though it
// blocks the calling thread meanwhile. False also covers the cases where nobody is acting or no
// hash is stored, so it does not prove that the PIN is wrong.
bool ActiveEmpleadoProvider::esPinPropio(const QString& idNegocio, const QString& pin) const {
    if (!state_.empleadoActivo) return false;
    const auto text = prefs_.getString(offlineKey(idNegocio));
    if (!text) return false;
    for (const QJsonValue& v : QJsonDocument::fromJson(text->toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        if (o.value("id"_L1).toString() == state_.empleadoActivo->id)
            return coincide(pin, o.value("pin_hash_offline"_L1).toString());
    }
    return false;
}

// Meant to be called once the notice has been shown; with none pending it returns without waking
// listeners.
void ActiveEmpleadoProvider::clearKickedReason() {
    if (!state_.kickedReason) return;
    ActiveEmpleadoState s = state_;
    s.kickedReason.reset();
    setState(std::move(s));
}

void ActiveEmpleadoProvider::clearError() {
    if (!state_.error) return;
    ActiveEmpleadoState s = state_;
    s.error.reset();
    setState(std::move(s));
}
