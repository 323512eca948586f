/*
 * Reads and updates rows of `negocios`, keeping device copies so that reads can still answer when
 * the back end does not. The list reads store their result through guardarLista and fall back to
 * leerLista, while getNegocio keeps one copy per record and turns to it only after a BackendError.
 * The setters build a column map and hand it to actualizar, and none of them touches a copy, so
 * copies change only with a later read. Reads that use the copies hold vivo_ from before their
 * first wait and test it before touching prefs_, because the repository may be destroyed
 * meanwhile.
 */
#include "data/repositories/negocio_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "backendkit/backend_client.h"
#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "core/utils/with_timeout.h"
#include "data/models/negocio_model.h"
#include "domain/errors/error_text.h"
#include "domain/errors/state_exception.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Both guardarLista and getNegocio write under this key, so a record seen in a list can later be
// served by getNegocio without a connection.
QString cacheNegocio(const QString& id) { return u"cached_negocio_"_s + id; }
}  // namespace

NegocioRepositoryImpl::NegocioRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                                             RealtimeDatabase* realtime)
    : client_(client), prefs_(prefs), realtime_(realtime) {}

// Reads still waiting share this flag through their own shared_ptr, so they can see the change
// after the object is gone.
NegocioRepositoryImpl::~NegocioRepositoryImpl() { *vivo_ = false; }

namespace {
// Raised when a wait ends after the repository was destroyed. It is not a BackendError, so
// getNegocio's handler lets it through instead of reading the device copy.
struct RepositorioCerrado : std::runtime_error {
    RepositorioCerrado() : std::runtime_error("El repositorio ya no existe.") {}
};
}  // namespace

// Writes the list as one JSON array under key and each record again under its own key. An empty
// list is stored as [] and replaces the earlier copy. The writes are not awaited, so the caller
// gets its list without waiting for storage.
void NegocioRepositoryImpl::guardarLista(const QString& key, const QList<Negocio>& negocios) {
    QJsonArray rows;
    for (const Negocio& n : negocios) {
        const QJsonObject row = NegocioModel::toJson(n);
        rows.append(row);
        prefs_.setString(cacheNegocio(n.id), QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    }
    prefs_.setString(key, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
}

// Lenient on purpose of staying usable offline: a missing key or text that is not a JSON array
// gives an empty list, and a record that does not decode is skipped while the others are kept. The
// caller cannot tell a missing copy from a stored empty list.
QList<Negocio> NegocioRepositoryImpl::leerLista(const QString& key) const {
    QList<Negocio> out;
    const auto text = prefs_.getString(key);
    if (!text) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(text->toUtf8()).array()) {
        try {
            out.append(NegocioModel::fromJson(v.toObject()));
        } catch (...) {
        }
    }
    return out;
}

QCoro::Task<std::optional<Negocio>> NegocioRepositoryImpl::getNegocio(QString idNegocio) {
    // Copied before the first suspension into the coroutine's own frame, because vivo_ itself
    // disappears with the object and could not be tested afterwards.
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        const std::optional<QJsonObject> row =
            co_await client_.from(u"negocios"_s).select(u"*"_s).eq(u"id"_s, idNegocio).timeout(4s).maybeSingle();
        if (!*vivo) throw RepositorioCerrado();
        // A missing row is a real answer, so the result is empty and an older device copy is not
        // consulted.
        if (!row) co_return std::nullopt;
        QJsonObject r = *row;
        // Covers both a null column and an absent key. A fee of 0 is a value and stays 0; a null
        // fee becomes the platform's, say 40, or 35 if that second read fails, finds no row or
        // does not hold a JSON number.
        if (r.value("tarifa_envio_base"_L1).isNull() || r.value("tarifa_envio_base"_L1).isUndefined()) {
            double tarifa = 35;
            try {
                const auto conf = co_await client_.from(u"configuracion_plataforma"_s)
                                      .select(u"tarifa_envio_default"_s).eq(u"id"_s, 1).timeout(2s).maybeSingle();
                if (conf && conf->value("tarifa_envio_default"_L1).isDouble())
                    tarifa = conf->value("tarifa_envio_default"_L1).toDouble();
            } catch (...) {
            }
            r.insert("tarifa_envio_base"_L1, tarifa);
        }
        const Negocio negocio = NegocioModel::fromJson(r);
        // Tested again because the fee lookup may have suspended since the first test, and prefs_
        // is used next.
        if (!*vivo) throw RepositorioCerrado();
        // Storing the copy is optional: a failed write is logged and the record just read is still
        // returned.
        try {
            co_await prefs_.setString(cacheNegocio(negocio.id), QString::fromUtf8(QJsonDocument(
                                          NegocioModel::toJson(negocio)).toJson(QJsonDocument::Compact)));
        } catch (const std::exception& e) {
            qWarning().noquote() << "[NEGOCIO] no se pudo guardar la copia local:" << e.what();
        }
        co_return negocio;
    } catch (const backendkit::BackendError&) {
        if (!*vivo) throw RepositorioCerrado();
        // The copy is read synchronously, as it must be here: C++ does not allow co_await inside a
        // handler.
        const auto text = prefs_.getString(cacheNegocio(idNegocio));
        if (!text || text->trimmed().isEmpty()) throw;
        // A copy that does not decode leaves the read's own failure to the caller.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            qWarning().noquote() << "ERROR al decodificar caché local de negocio:"
                                 << (error.error != QJsonParseError::NoError ? error.errorString() : u"no es un objeto"_s);
            throw;
        }
        std::optional<Negocio> copia;
        try {
            copia = NegocioModel::fromJson(doc.object());
        } catch (const std::exception& e) {
            qWarning().noquote() << "ERROR al decodificar caché local de negocio:" << e.what();
        }
        // The inner handler has already ended, so this bare throw raises the BackendError of the
        // read again, not the decoding failure logged above.
        if (!copia) throw;
        qDebug().noquote() << u"[NegocioRepositoryImpl] Negocio cargado exitosamente desde caché local (%1)."_s.arg(idNegocio);
        co_return *copia;
    }
}

QCoro::Task<QList<Negocio>> NegocioRepositoryImpl::getNegociosPorPerfil(QString idProfile) {
    const QString key = u"cached_negocios_profile_"_s + idProfile;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        const QJsonArray rows = co_await client_.from(u"negocios"_s).select(u"*"_s).eq(u"id_profile"_s, idProfile)
                                    .order(u"nombre"_s).timeout(4s);
        if (!*vivo) throw RepositorioCerrado();
        QList<Negocio> out;
        // One record that does not decode throws, which drops the whole answer and serves the
        // stored list instead. Nothing has been written by then, so the old copy is intact.
        for (const QJsonValue& v : rows) out.append(NegocioModel::fromJson(v.toObject()));
        guardarLista(key, out);
        co_return out;
    } catch (...) {
        if (!*vivo) throw RepositorioCerrado();
        co_return leerLista(key);
    }
}

// Tries three sources in order: the back-end function, the plain table, then the device copy.
// Either of the first two refreshes the copy; the last one is returned without being written back.
QCoro::Task<QList<Negocio>> NegocioRepositoryImpl::getTodosLosNegociosSoporte() {
    const QString key = u"cached_negocios_soporte"_s;
    const std::shared_ptr<bool> vivo = vivo_;
    // Throws on the first record that does not decode, so a source counts only if its whole list
    // can be read.
    const auto registros = [](const QJsonArray& rows) {
        QList<Negocio> out;
        for (const QJsonValue& v : rows) out.append(NegocioModel::fromJson(v.toObject()));
        return out;
    };
    // An empty list is an answer too; anything but a list falls back to the table.
    std::optional<QList<Negocio>> leidos;
    try {
        const QJsonValue r = co_await client_.rpc(u"fn_superadmin_obtener_negocios_soporte"_s).timeout(4s);
        if (r.isArray()) leidos = registros(r.toArray());
    } catch (...) {
    }
    // The second attempt stands outside the handler because co_await is not allowed inside one; an
    // empty leidos carries the failure over to here.
    if (!leidos) {
        try {
            leidos = registros(co_await client_.from(u"negocios"_s).select(u"*"_s).order(u"nombre"_s).timeout(4s));
        } catch (const std::exception& e) {
            qWarning().noquote() << "ERROR [NegocioRepositoryImpl.getTodosLosNegociosSoporte]:" << errorText(e)
                                 << ", recuperando de caché...";
        }
    }
    if (!*vivo) throw RepositorioCerrado();
    // Empty optional means both sources failed. A list with no elements does not come this way: it
    // is stored and returned as the current answer.
    if (!leidos) co_return leerLista(key);
    guardarLista(key, *leidos);
    co_return *leidos;
}

// Shared by all the setters. Asking for the id back makes the update return the rows it changed,
// so an unknown idNegocio also answers none and raises the same StateException. operacion only
// names the caller in the log.
QCoro::Task<> NegocioRepositoryImpl::actualizar(QString operacion, QString idNegocio, QJsonObject values) {
    try {
        // A write the back end filtered away answers no row: that is a refusal, not a save.
        const QJsonArray rows =
            co_await client_.from(u"negocios"_s).update(values).eq(u"id"_s, idNegocio).select(u"id"_s);
        if (rows.isEmpty()) throw StateException(u"Solo un administrador del negocio puede cambiar sus ajustes."_s);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"ERROR [NegocioRepositoryImpl.%1]:"_s.arg(operacion) << errorText(e);
        throw;
    }
}

QCoro::Task<> NegocioRepositoryImpl::marcarOnboardingCompletado(QString idNegocio) {
    QJsonObject values;
    values.insert(u"onboarding_completado"_s, true);
    co_await actualizar(u"marcarOnboardingCompletado"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::updatePerfilNegocio(QString idNegocio, QString nombre,
                                                         std::optional<QString> urlLogo,
                                                         std::optional<QString> urlPortada) {
    QJsonObject values{{u"nombre"_s, nombre}};
    // An absent optional leaves its column out of the update, so the stored image address
    // survives. A present but empty string is written as given.
    if (urlLogo) values.insert(u"url_logo"_s, *urlLogo);
    if (urlPortada) values.insert(u"url_portada"_s, *urlPortada);
    co_await actualizar(u"updatePerfilNegocio"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::updateTarifaEnvioLlevar(QString idNegocio, double tarifa) {
    QJsonObject values;
    values.insert(u"tarifa_envio_llevar"_s, tarifa);
    co_await actualizar(u"updateTarifaEnvioLlevar"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::setB2cHabilitado(QString idNegocio, bool habilitado) {
    QJsonObject values;
    values.insert(u"b2c_habilitado"_s, habilitado);
    co_await actualizar(u"setB2cHabilitado"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::updateAnticipoReservaObligatorio(QString idNegocio, bool obligatorio) {
    QJsonObject values;
    values.insert(u"anticipo_reserva_obligatorio"_s, obligatorio);
    co_await actualizar(u"updateAnticipoReservaObligatorio"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::updatePorcentajeAnticipoReserva(QString idNegocio, int porcentaje) {
    QJsonObject values;
    values.insert(u"porcentaje_anticipo_reserva"_s, porcentaje);
    co_await actualizar(u"updatePorcentajeAnticipoReserva"_s, idNegocio, values);
}

// Sends all seven columns together, including the two deposit settings that
// updatePorcentajeAnticipoReserva and updateAnticipoReservaObligatorio also write, so d must carry
// their current values or they are overwritten.
QCoro::Task<> NegocioRepositoryImpl::updateDatosTransferencia(QString idNegocio, DatosTransferencia d) {
    const QJsonObject values{{u"transferencia_activa"_s, d.transferenciaActiva},
                             {u"transferencia_banco"_s, d.banco.trimmed()},
                             {u"transferencia_cuenta_clabe"_s, d.cuentaClabe.trimmed()},
                             {u"transferencia_beneficiario"_s, d.beneficiario.trimmed()},
                             {u"transferencia_instrucciones"_s,
                              d.instrucciones && !d.instrucciones->trimmed().isEmpty()
                                  ? QJsonValue(d.instrucciones->trimmed()) : QJsonValue()},
                             {u"porcentaje_anticipo_reserva"_s, d.porcentajeAnticipoReserva},
                             {u"anticipo_reserva_obligatorio"_s, d.anticipoReservaObligatorio}};
    co_await actualizar(u"updateDatosTransferencia"_s, idNegocio, values);
}

QCoro::Task<> NegocioRepositoryImpl::updateConfiguracionFidelidad(QString idNegocio, bool activa,
                                                                  double porcentajeAcumulacion, double valorPunto,
                                                                  int vencimientoMeses, int minimoPuntosCanje) {
    // The five settings travel in one update, so they change together or not at all. No range is
    // checked here; the numbers go out as given.
    const QJsonObject values{{u"fidelidad_activa"_s, activa},
                             {u"fidelidad_porcentaje_acumulacion"_s, porcentajeAcumulacion},
                             {u"fidelidad_valor_punto"_s, valorPunto},
                             {u"fidelidad_vencimiento_meses"_s, vencimientoMeses},
                             {u"fidelidad_minimo_puntos_canje"_s, minimoPuntosCanje}};
    co_await actualizar(u"updateConfiguracionFidelidad"_s, idNegocio, values);
}

namespace {
// Gives the write a result, so that withTimeout can answer with an optional whose empty state
// means the time ran out. Both parameters are taken by value and live in the coroutine's frame
// while it waits.
QCoro::Task<bool> escribirNodo(DatabaseReference nodo, QString valor) {
    co_await nodo.set(valor);
    co_return true;
}
}  // namespace

// Saves the row first and mirrors the level only after that succeeded. A refused or failed update
// is raised and leaves the mirror untouched, whereas a mirror that fails or takes too long is only
// logged.
QCoro::Task<> NegocioRepositoryImpl::actualizarDemandaActual(QString idNegocio, QString demanda) {
    QJsonObject values;
    values.insert(u"demanda_actual"_s, demanda);
    try {
        co_await actualizar(u"actualizarDemandaActual"_s, idNegocio, values);
    } catch (const std::exception& e) {
        qWarning().noquote() << "ERROR al actualizar demanda_actual en el negocio: " + errorText(e);
        throw;
    }
    if (!realtime_) co_return;
    // The tree's mirror is best effort: the row already holds the level.
    try {
        QCoro::Task<bool> escritura = escribirNodo(realtime_->ref(u"negocios/%1/demanda_actual"_s.arg(idNegocio)), demanda);
        const std::optional<bool> hecho = co_await withTimeout(std::move(escritura), kEsperaEspejoDemanda);
        if (!hecho) qWarning().noquote() << "ERROR best-effort al actualizar demanda_actual en el árbol: tiempo agotado";
    } catch (const std::exception& e) {
        qWarning().noquote() << "ERROR best-effort al actualizar demanda_actual en el árbol: " + errorText(e);
    }
}

// A failed call is logged and gives an empty list, as does an answer that is not an array, so the
// caller sees both as having no statistics.
QCoro::Task<QList<QJsonObject>> NegocioRepositoryImpl::getEstadisticasDemandaHistorica(QString idNegocio) {
    QJsonObject params;
    params.insert(QStringLiteral("p_id_negocio"), idNegocio);
    QJsonValue r;
    try {
        r = co_await client_.rpc(QStringLiteral("fn_obtener_estadisticas_demanda_historica"), params);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[NEGOCIO] estadísticas de demanda no disponibles:" << e.what();
        co_return {};
    }
    QList<QJsonObject> out;
    for (const QJsonValue& row : r.toArray()) {
        QJsonObject o = row.toObject();
        // numeric arrives as text or number depending on the gateway
        const QString key = QStringLiteral("promedio_pedidos");
        const QJsonValue p = o.value(key);
        // Leaves a number under the key in each row: "12.50" becomes 12.5, 12.5 stays, and a
        // missing, null or unreadable value becomes 0.
        o.insert(key, p.isString() ? p.toString().toDouble() : p.toDouble());
        out.append(o);
    }
    co_return out;
}
