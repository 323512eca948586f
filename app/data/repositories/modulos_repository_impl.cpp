/*
 * Reads and changes a business's module switches, with a copy in the device preferences for when
 * the server fails. A read tries the server, stores what it got and returns it; if that throws,
 * the stored copy answers, and default switches are the last resort. A change needs the server,
 * and its reply, not the patch, becomes the result and the new copy. Both paths check the shared
 * vivo_ flag after waiting, before they use the preferences.
 */
#include "data/repositories/modulos_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"
#include "domain/errors/error_text.h"
#include "data/models/configuracion_modulos_model.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

ModulosRepositoryImpl::ModulosRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs)
    : client_(client), prefs_(prefs) {}

ModulosRepositoryImpl::~ModulosRepositoryImpl() { *vivo_ = false; }

QCoro::Task<ConfiguracionModulos> ModulosRepositoryImpl::getConfiguracion(QString idNegocio) {
    // An answer arriving after the repository is gone touches neither preferences nor client.
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        const QJsonObject row = co_await client_.from(u"negocios"_s)
                                    .select(u"configuracion_modulos"_s)
                                    .eq(u"id"_s, idNegocio)
                                    .timeout(5s)
                                    .single();
        if (!*vivo) co_return ConfiguracionModulos{};
        QJsonValue value = row.value("configuracion_modulos"_L1);
        // The column may arrive as an object or as a string holding the object's JSON text. A
        // string that does not parse to an object stays a string and ends as defaults just below.
        if (value.isString()) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
            if (error.error != QJsonParseError::NoError)
                qDebug().noquote() << "[ModulosRepository] error parseando configuracion_modulos JSON string:"
                                   << error.errorString();
            else if (doc.isObject())
                value = doc.object();
        }
        // An answer without usable switches is not a failure: defaults are returned, and the
        // device copy is neither read nor overwritten.
        if (!value.isObject()) co_return ConfiguracionModulos{};
        const ConfiguracionModulos config = ConfiguracionModulosModel::fromJson(value.toObject());
        try {
            // This inner try keeps a failed write from reaching the outer handler, which would
            // return the old copy instead of the fresh switches.
            co_await prefs_.setString(cacheKey(idNegocio), QString::fromUtf8(QJsonDocument(
                                          ConfiguracionModulosModel::toJson(config)).toJson(QJsonDocument::Compact)));
        } catch (const std::exception& e) {
            // The fetched switches still hold; only the device copy is stale.
            qDebug().noquote() << "[ModulosRepository] no se pudo guardar la copia local:" << errorText(e);
        }
        co_return config;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ModulosRepository] fallo remoto en getConfiguracion, usando caché local:"
                           << errorText(e);
    }
    if (!*vivo) co_return ConfiguracionModulos{};
    const auto copia = prefs_.getString(cacheKey(idNegocio));
    if (!copia) co_return ConfiguracionModulos{};
    try {
        QJsonDocument doc = QJsonDocument::fromJson(copia->toUtf8());
        if (doc.isNull()) {
            // A copy written as a JSON text of the object.
            const QJsonDocument wrapped = QJsonDocument::fromJson("[" + copia->toUtf8() + "]");
            if (wrapped.isArray() && wrapped.array().first().isString())
                doc = QJsonDocument::fromJson(wrapped.array().first().toString().toUtf8());
        }
        if (doc.isObject()) co_return ConfiguracionModulosModel::fromJson(doc.object());
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ModulosRepository] error decodificando caché de modulos:" << errorText(e);
    }
    co_return ConfiguracionModulos{};
}

// Errors from the server call are not caught, so a change made offline fails and nothing is stored
// for later.
QCoro::Task<ConfiguracionModulos> ModulosRepositoryImpl::guardarCambios(QString idNegocio,
                                                                       ConfiguracionModulos::Patch cambios) {
    const std::shared_ptr<bool> vivo = vivo_;
    const QJsonObject params{{u"p_id_negocio"_s, idNegocio},
                             {u"p_cambios"_s, ConfiguracionModulosModel::toJson(cambios)}};
    const QJsonValue respuesta = co_await client_.rpc(u"fn_guardar_modulos"_s, params);
    const ConfiguracionModulos guardada = ConfiguracionModulosModel::fromJson(respuesta.toObject());
    // The save already took place, so its result is still returned; only the device copy is
    // skipped.
    if (!*vivo) co_return guardada;
    try {
        co_await prefs_.setString(cacheKey(idNegocio), QString::fromUtf8(QJsonDocument(
                                      ConfiguracionModulosModel::toJson(guardada)).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[ModulosRepository] no se pudo guardar la copia local:" << errorText(e);
    }
    co_return guardada;
}
