/*
 * Loads and saves a business's employees through the back end client and keeps a JSON copy of the
 * list in the device preferences. A list read asks the server first, rewrites the copy on success
 * and falls back to it on failure. A save also goes to the server first, then publishes or clears
 * the employee's kitchen filter, then patches the copy; those two later steps only log their
 * failures, because the row is already stored. The coroutines that need members after a wait share
 * the vivo_ flag with the destructor and check it before touching them.
 */
#include "data/repositories/empleados_repository_impl.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "data/models/empleado_model.h"
#include "domain/errors/state_exception.h"

using namespace Qt::StringLiterals;

namespace {

// Named columns: the PIN columns never travel with the list (pay lives in empleados_salarios).
constexpr const char* kColumnas =
    "id, id_negocio, acceso_erp, hora_inicio, hora_fin, restringir_fuera_horario, estado_acceso, nombre_pos, "
    "filtro_kds, rol, impresora, telefono, creado_en, "
    "profiles(id, display_name, email, telefono, rol)";

}  // namespace

EmpleadosRepositoryImpl::EmpleadosRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                                                 RealtimeDatabase* realtime)
    : client_(client), prefs_(prefs), realtime_(realtime) {}

// Works on copies, so the caller's rows keep their fields. Count and order stay the same, and
// removing a key that is absent does nothing: {"id":"a","pin_erp":"1"} becomes {"id":"a"}, and a
// second pass changes nothing more.
QJsonArray EmpleadosRepositoryImpl::sinPines(const QJsonArray& rows) {
    QJsonArray out;
    for (const QJsonValue& v : rows) {
        QJsonObject row = v.toObject();
        row.remove("pin_acceso"_L1);
        row.remove("pin_erp"_L1);
        out.append(row);
    }
    return out;
}

// Suspended coroutines hold their own shared_ptr to this flag, so they can still read it after the
// members are destroyed.
EmpleadosRepositoryImpl::~EmpleadosRepositoryImpl() { *vivo_ = false; }

QCoro::Task<QList<Empleado>> EmpleadosRepositoryImpl::getEmpleados(QString idNegocio) {
    // An answer arriving after the repository is gone touches no preferences.
    const std::shared_ptr<bool> vivo = vivo_;
    QJsonArray rows;
    try {
        // Past this try block rows holds a server answer, since the catch below either returns the
        // device copy or rethrows.
        rows = co_await client_.from(u"empleados_negocio"_s).select(QLatin1String(kColumnas)).eq(u"id_negocio"_s, idNegocio)
                   .order(u"creado_en"_s, false);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[EmpleadosRepositoryImpl] Error al cargar empleados: " + QString::fromUtf8(e.what());
        if (!*vivo) throw;
        const auto cached = prefs_.getString(cacheKey(idNegocio));
        if (cached) {
            const QJsonDocument doc = QJsonDocument::fromJson(cached->toUtf8());
            if (doc.isArray()) {
                QList<Empleado> out;
                // One unreadable row discards the whole copy, so a shortened list is not shown as
                // complete. The flag carries that result out of the inner handler, and the throw
                // further down then reports the original request error, not the parsing one.
                bool ok = true;
                try {
                    for (const QJsonValue& v : doc.array()) out.append(EmpleadoModel::fromJson(v.toObject()));
                } catch (...) {
                    ok = false;
                }
                // A stored empty array counts as a valid copy and returns an empty list; a missing
                // or unreadable copy lets the request error reach the caller.
                if (ok) {
                    qDebug().noquote() << u"[EmpleadosRepositoryImpl] Modo offline activo: %1 empleados cargados desde caché local."_s
                                              .arg(out.size());
                    co_return out;
                }
            }
        }
        throw;
    }
    const QJsonArray limpias = sinPines(rows);
    // The write is optional: when it fails, the fetched employees are still returned.
    if (*vivo) {
        try {
            co_await prefs_.setString(cacheKey(idNegocio),
                                      QString::fromUtf8(QJsonDocument(limpias).toJson(QJsonDocument::Compact)));
        } catch (const std::exception& e) {
            qDebug().noquote() << "[EmpleadosRepositoryImpl] No se pudo guardar la caché: " + QString::fromUtf8(e.what());
        }
    }
    QList<Empleado> out;
    for (const QJsonValue& v : rows) out.append(EmpleadoModel::fromJson(v.toObject()));
    co_return out;
}

QCoro::Task<QString> EmpleadosRepositoryImpl::guardarEmpleado(Empleado empleado, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        QJsonObject fila = EmpleadoModel::toEmpleadosNegocioJson(empleado, idNegocio);
        // A missing email and an empty one are both sent as an explicit JSON null, so the key is
        // present in p_empleado either way.
        fila.insert(u"email"_s, empleado.email && !empleado.email->isEmpty() ? QJsonValue(*empleado.email) : QJsonValue());
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_empleado"_s, fila}};
        const QJsonValue r = co_await client_.rpc(u"fn_guardar_empleado"_s, args);
        // A reply that is not an object, has no id or has an id that is not a string all end here
        // as an empty string, and the save is reported as failed.
        const QString id = r.toObject().value("id"_L1).toString();
        if (id.isEmpty()) throw StateException(u"El servidor no devolvió el empleado guardado."_s);
        // The steps below need the server's id: it names the kitchen node and finds the row in the
        // device copy.
        empleado.id = id;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error en guardarEmpleado: " + QString::fromUtf8(e.what());
        throw;
    }
    if (!*vivo) co_return empleado.id;

    // The kitchen's filter node: the save stands when it fails.
    if (realtime_) {
        try {
            const DatabaseReference nodo =
                realtime_->ref(u"negocios/%1/configuracion_cocinas/%2"_s.arg(idNegocio, empleado.id));
            // A cook without a filter gets empty categorias and productos lists. For another role
            // the node is removed, so someone who stops being a cook leaves no old filter behind.
            if (empleado.rol == UserRole::cocinero) {
                const QJsonObject filtro = empleado.filtroKds.value_or(
                    QJsonObject{{u"categorias"_s, QJsonArray()}, {u"productos"_s, QJsonArray()}});
                co_await nodo.set(filtro.toVariantMap());
            } else {
                co_await nodo.remove();
            }
        } catch (const std::exception& e) {
            qDebug().noquote() << "[EmpleadosRepositoryImpl] Error al publicar el filtro de cocina: " +
                                      QString::fromUtf8(e.what());
        }
        if (!*vivo) co_return empleado.id;
    }

    try {
        const auto cached = prefs_.getString(cacheKey(idNegocio));
        // The copy is patched only if one exists. Starting it here would leave a list with a
        // single employee, which an offline read would return as the whole business.
        if (cached && !cached->isEmpty()) {
            QJsonArray rows = QJsonDocument::fromJson(cached->toUtf8()).array();
            QJsonObject fila = EmpleadoModel::toEmpleadosNegocioJson(empleado, idNegocio);
            fila.insert(u"profiles"_s, EmpleadoModel::toProfilesJson(empleado, idNegocio));
            bool reemplazada = false;
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i].toObject().value("id"_L1).toString() == empleado.id) {
                    rows[i] = fila;
                    reemplazada = true;
                }
            }
            if (!reemplazada) rows.append(fila);
            co_await prefs_.setString(cacheKey(idNegocio),
                                      QString::fromUtf8(QJsonDocument(sinPines(rows)).toJson(QJsonDocument::Compact)));
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "[EmpleadosRepositoryImpl] Error al actualizar caché local en guardarEmpleado: " +
                                  QString::fromUtf8(e.what());
    }
    co_return empleado.id;
}

QCoro::Task<> EmpleadosRepositoryImpl::actualizarEstadoAcceso(QString idEmpleado, bool estadoAcceso, QString idNegocio) {
    try {
        const QJsonObject values{{u"estado_acceso"_s, estadoAcceso}};
        // Both conditions must match, so an id belonging to another business changes no row.
        co_await client_.from(u"empleados_negocio"_s).update(values).eq(u"id"_s, idEmpleado).eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error en actualizarEstadoAcceso: " + QString::fromUtf8(e.what());
        throw;
    }
}

QCoro::Task<> EmpleadosRepositoryImpl::actualizarEstadoAccesoTodos(QString idNegocio, bool estadoAcceso) {
    try {
        // One statement: a refused row leaves every row as it was.
        const QJsonObject values{{u"estado_acceso"_s, estadoAcceso}};
        const QStringList administradores{u"admin"_s, u"super_admin"_s};
        // Rows with an administrator role are left out, so switching access off for the whole
        // business does not switch it off for them.
        co_await client_.from(u"empleados_negocio"_s).update(values).eq(u"id_negocio"_s, idNegocio)
            .notIn(u"rol"_s, administradores);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error en actualizarEstadoAcceso: " + QString::fromUtf8(e.what());
        throw;
    }
}
