/*
 * Keeps one compact JSON copy of the identity's refused actions in the device preferences and
 * answers from it without a connection. refrescar writes the copy from the back end's answer;
 * rechazo parses it again at each call and lets it count only for the uid and business it names.
 */
#include "data/services/derechos_sin_conexion_service.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"

using namespace Qt::StringLiterals;

DerechosSinConexionService::DerechosSinConexionService(backendkit::BackendClient& client, DevicePreferences& prefs,
                                                       UidActual uid)
    : client_(client), prefs_(prefs), uid_(std::move(uid)) {}

QCoro::Task<> DerechosSinConexionService::refrescar(QString idNegocio) {
    // The coroutine can still be waiting when the service is destroyed, so this is taken before
    // the co_await and checked after it, before prefs_ is touched.
    const std::weak_ptr<bool> vivo = vivo_;
    try {
        const QJsonObject args{{u"p_id_negocio"_s, idNegocio}};
        const QJsonValue r = co_await client_.rpc(u"fn_derechos_identidad"_s, args);
        if (vivo.expired() || !r.isObject()) co_return;
        const QString copia = QString::fromUtf8(QJsonDocument(r.toObject()).toJson(QJsonDocument::Compact));
        co_await prefs_.setString(QString::fromLatin1(kClave), copia);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[DerechosSinConexion] No se pudieron actualizar los permisos sin conexión: " +
                                  QString::fromUtf8(e.what());
    }
}

std::optional<QString> DerechosSinConexionService::rechazo(const QString& idNegocio, const QString& accion) const {
    const auto texto = prefs_.getString(QString::fromLatin1(kClave));
    if (!texto) return std::nullopt;
    const QJsonObject copia = QJsonDocument::fromJson(texto->toUtf8()).object();
    const std::optional<QString> uid = uid_ ? uid_() : std::nullopt;
    // A copy kept for another uid says nothing about this one, so it refuses nothing.
    if (!uid || copia.value("uid"_L1).toString() != *uid) return std::nullopt;
    if (!idNegocio.isEmpty() && copia.value("id_negocio"_L1).toString().compare(idNegocio, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A missing list or action ends as an undefined value, which is no string and so no refusal.
    const QJsonValue mensaje = copia.value("rechazadas"_L1).toObject().value(accion);
    if (!mensaje.isString()) return std::nullopt;
    return mensaje.toString();
}
