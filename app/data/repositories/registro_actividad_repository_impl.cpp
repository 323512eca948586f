/*
 * Reads the activity log straight from the remote source and writes to it with a fallback queue, a
 * JSON array under one preferences key. registrarActividad tries the server first and queues the
 * entry only when it cannot be reached. enviarPendientes later replays the queue in order and
 * takes out what was sent or refused.
 */
#include "data/repositories/registro_actividad_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include "core/storage/device_preferences.h"
#include "data/datasources/remote/backend_failure.h"
#include "data/datasources/remote/registro_actividad_remote_data_source.h"
#include "data/models/registro_actividad_model.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<RegistroActividad>> RegistroActividadRepositoryImpl::getRegistros(QString idNegocio) {
    co_return co_await remote_.getRegistros(std::move(idNegocio), 100);
}

Stream<QList<RegistroActividad>> RegistroActividadRepositoryImpl::streamRegistros(QString idNegocio) {
    return remote_.streamRegistros(std::move(idNegocio));
}

// A missing key or text that does not parse gives an empty array, because the null document that
// fromJson then returns has one.
QJsonArray RegistroActividadRepositoryImpl::pendientes() const {
    if (!prefs_) return {};
    return QJsonDocument::fromJson(prefs_->getString(QString::fromLatin1(kPendientes)).value_or(QString()).toUtf8()).array();
}

QCoro::Task<> RegistroActividadRepositoryImpl::registrarActividad(RegistroActividad registro) {
    // The id is fixed before the first attempt, so a queued entry is resent under the same id and
    // the comparisons by id_registro have something to work with.
    if (registro.idRegistro.trimmed().isEmpty()) registro.idRegistro = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::exception_ptr fallo;
    try {
        co_await remote_.registrarActividad(registro);
        co_return;
    } catch (...) {
        // The exception is carried out of the handler because co_await is not allowed inside a
        // catch block, and the queueing below awaits setString.
        fallo = std::current_exception();
    }
    if (!prefs_ || !esFalloDeTransporte(fallo)) std::rethrow_exception(fallo);
    QJsonArray cola = pendientes();
    for (const QJsonValue& v : cola)
        if (v.toObject().value("id_registro"_L1).toString() == registro.idRegistro) co_return;
    cola.append(RegistroActividadModel::toMap(registro));
    co_await prefs_->setString(QString::fromLatin1(kPendientes),
                               QString::fromUtf8(QJsonDocument(cola).toJson(QJsonDocument::Compact)));
    qDebug().noquote() << "[RegistroActividadRepositoryImpl] Sin conexión: registro guardado para enviarse después.";
}

QCoro::Task<> RegistroActividadRepositoryImpl::enviarPendientes() {
    // enviando_ turns away a second call made while this one is suspended, which would otherwise
    // send the same queue twice.
    if (!prefs_ || enviando_) co_return;
    enviando_ = true;
    const QJsonArray cola = pendientes();
    QStringList enviados;
    for (const QJsonValue& v : cola) {
        const QJsonObject fila = v.toObject();
        std::exception_ptr fallo;
        try {
            co_await remote_.registrarActividad(RegistroActividadModel::fromMap(fila));
        } catch (...) {
            fallo = std::current_exception();
        }
        if (fallo && esFalloDeTransporte(fallo)) break;  // still unreachable: the rest waits
        if (fallo) {
            // Refused for good (a business left, a role lost): it would never go in.
            qDebug().noquote() << "[RegistroActividadRepositoryImpl] Registro pendiente rechazado: " + errorText(fallo);
        }
        enviados << fila.value("id_registro"_L1).toString();
    }
    // Entries queued while sending stay for the next round.
    QJsonArray resto;
    // The queue is read again because registrarActividad may have added to it during the awaits
    // above, and writing back the first copy would lose that. With A and B read, A sent, B
    // unreachable and C added meanwhile, resto holds B and C.
    for (const QJsonValue& v : pendientes())
        if (!enviados.contains(v.toObject().value("id_registro"_L1).toString())) resto.append(v);
    if (resto.isEmpty())
        co_await prefs_->remove(QString::fromLatin1(kPendientes));
    else
        co_await prefs_->setString(QString::fromLatin1(kPendientes),
                                   QString::fromUtf8(QJsonDocument(resto).toJson(QJsonDocument::Compact)));
    enviando_ = false;
}
