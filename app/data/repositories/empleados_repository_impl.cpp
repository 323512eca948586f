#include "data/repositories/empleados_repository_impl.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "data/models/empleado_model.h"

using namespace Qt::StringLiterals;

namespace {

// Named columns: the PIN columns never travel with the list.
constexpr const char* kColumnas =
    "id, id_negocio, acceso_erp, hora_inicio, hora_fin, restringir_fuera_horario, estado_acceso, nombre_pos, "
    "filtro_kds, rol, impresora, telefono, sueldo_base, periodo_pago, id_grupo, tope_retencion, creado_en, "
    "profiles(id, display_name, email, telefono, rol)";

}  // namespace

EmpleadosRepositoryImpl::EmpleadosRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                                                 RealtimeDatabase* realtime)
    : client_(client), prefs_(prefs), realtime_(realtime) {}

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

EmpleadosRepositoryImpl::~EmpleadosRepositoryImpl() { *vivo_ = false; }

QCoro::Task<QList<Empleado>> EmpleadosRepositoryImpl::getEmpleados(QString idNegocio) {
    // An answer arriving after the repository is gone touches no preferences.
    const std::shared_ptr<bool> vivo = vivo_;
    QJsonArray rows;
    try {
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
                bool ok = true;
                try {
                    for (const QJsonValue& v : doc.array()) out.append(EmpleadoModel::fromJson(v.toObject()));
                } catch (...) {
                    ok = false;
                }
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

QCoro::Task<> EmpleadosRepositoryImpl::guardarEmpleado(Empleado empleado, QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        std::optional<QJsonObject> existente;
        const QString telefono = empleado.telefono.value_or(QString()).trimmed();
        if (!telefono.isEmpty())
            existente = co_await client_.from(u"profiles"_s).select(u"id"_s).eq(u"telefono"_s, telefono).limit(1)
                            .maybeSingle();
        if (!existente)
            existente = co_await client_.from(u"profiles"_s).select(u"id"_s).eq(u"id"_s, empleado.id).limit(1)
                            .maybeSingle();
        if (existente) {
            empleado.id = existente->value("id"_L1).toString();
            QJsonObject perfil{{u"id"_s, empleado.id}};
            if (!telefono.isEmpty()) perfil.insert(u"telefono"_s, telefono);
            if (!empleado.rol.esAdministrador()) {
                perfil.insert(u"rol"_s, empleado.rol.value());
                perfil.insert(u"id_negocio"_s, idNegocio);
            }
            co_await client_.from(u"profiles"_s).upsert(perfil);
        } else {
            co_await client_.from(u"profiles"_s).upsert(EmpleadoModel::toProfilesJson(empleado, idNegocio));
        }
        backendkit::UpsertOptions options;
        options.onConflict = u"id,id_negocio"_s;
        co_await client_.from(u"empleados_negocio"_s)
            .upsert(EmpleadoModel::toEmpleadosNegocioJson(empleado, idNegocio), options);

        if (realtime_) {
            const DatabaseReference nodo =
                realtime_->ref(u"negocios/%1/configuracion_cocinas/%2"_s.arg(idNegocio, empleado.id));
            if (empleado.rol == UserRole::cocinero) {
                const QJsonObject filtro = empleado.filtroKds.value_or(
                    QJsonObject{{u"categorias"_s, QJsonArray()}, {u"productos"_s, QJsonArray()}});
                co_await nodo.set(filtro.toVariantMap());
            } else {
                co_await nodo.remove();
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "Error en guardarEmpleado: " + QString::fromUtf8(e.what());
        throw;
    }
    if (!*vivo) co_return;

    try {
        const auto cached = prefs_.getString(cacheKey(idNegocio));
        if (cached) {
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
        qDebug().noquote() << "[EmpleadosRepositoryImpl] No se pudo actualizar la caché: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> EmpleadosRepositoryImpl::actualizarEstadoAcceso(QString idEmpleado, bool estadoAcceso) {
    QJsonObject values;
    values.insert(u"estado_acceso"_s, estadoAcceso);
    co_await client_.from(u"empleados_negocio"_s).update(values).eq(u"id"_s, idEmpleado);
}
