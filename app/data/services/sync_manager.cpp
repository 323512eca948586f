#include "data/services/sync_manager.h"

#include "domain/repositories/registro_actividad_repository.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "backendkit/backend_request_error.h"
#include "core/utils/time_limit.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/models/cobro_encolado_model.h"
#include "data/models/local/offline_draft_format.h"
#include "domain/entities/venta_draft.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;
using backendkit::BackendRequestError;

namespace {


// A kitchen ticket that does not land in time does not hold up the queue.
constexpr std::chrono::seconds kLimiteKds{3};

bool tieneDraft(const VentaCache& row) {
    const QString d = row.draftJson.trimmed();
    return !d.isEmpty() && d != u"{}"_s;
}

VentaDraft draftDe(const VentaCache& row) {
    const QJsonDocument doc = QJsonDocument::fromJson(row.draftJson.toUtf8());
    if (!doc.isObject()) throw FormatException(u"borrador ilegible de la venta "_s + row.idVenta);
    return draftFromMap(doc.object());
}

// The queued session does not exist in the back end (foreign key of ventas.id_corte).
bool corteInexistente(const BackendRequestError& e) {
    return e.code() == u"23503"_s &&
           (e.message().contains(u"ventas_id_corte_fkey"_s) || e.message().contains(u"cortes_caja"_s) ||
            e.details().contains(u"cortes_caja"_s));
}

// A sale whose replay is its creation and its charge only: bookings and redeemed
// points take further calls, and an unreadable draft is reported by the single path.
bool enviableEnLote(const VentaCache& row) {
    if (!tieneDraft(row)) return true;
    try {
        const VentaDraft d = draftDe(row);
        return d.tipoEntrega != TipoEntrega::agendar && d.puntosCanjeados <= 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The charge a row queued, as the charge call takes it.
VentasRemoteDataSource::Cobro cobroEncolado(const VentaCache& row) {
    const CobroEncolado c = CobroEncoladoModel::fromText(*row.cobroJson);
    return VentasRemoteDataSource::Cobro{.idVenta = row.idVenta,
                                         .metodoPago = c.metodoPago,
                                         .montoRecibido = c.montoRecibido,
                                         .redondeo = c.redondeo,
                                         .cambio = c.cambio,
                                         .idCorte = c.idCorte,
                                         .idCupon = c.idCupon,
                                         .descuento = c.descuento,
                                         .total = c.total,
                                         .idCobro = c.idCobro,
                                         .precios = c.precios,
                                         .idsVentasAdicionales = c.idsVentasAdicionales};
}

}  // namespace

SyncManager::SyncManager(VentasLocalDataSource& local, VentasRemoteDataSource& remote, KdsRealtimeDataSource& kds,
                         CortesCajaRepository* cortes, QObject* parent)
    : QObject(parent), local_(local), remote_(remote), kds_(kds), cortes_(cortes) {}

void SyncManager::setOnline(bool online) {
    if (online == isOnline_) return;
    isOnline_ = online;
    emit isOnlineChanged(online);
}

QCoro::Task<> SyncManager::initialize() {
    setOnline(true);
    co_await triggerSync();
    co_await updatePendingCount();
}

QCoro::Task<> SyncManager::updatePendingCount() {
    const int n = co_await local_.contarNoSincronizadas();
    if (n == pendingCount_) co_return;
    pendingCount_ = n;
    emit pendingCountChanged(n);
}

void SyncManager::registrarError(const VentaCache& row, const QString& mensaje) {
    for (ErrorSync& e : errores_) {
        if (e.idVenta == row.idVenta) {
            e.mensaje = mensaje;
            emit erroresSyncChanged();
            return;
        }
    }
    errores_.append({row.idVenta, row.idNegocio, mensaje});
    emit erroresSyncChanged();
}

void SyncManager::limpiarError(const QString& idVenta) {
    for (qsizetype i = 0; i < errores_.size(); ++i) {
        if (errores_[i].idVenta == idVenta) {
            errores_.removeAt(i);
            emit erroresSyncChanged();
            return;
        }
    }
}

QCoro::Task<> SyncManager::triggerSync() {
    if (running_ || !isOnline_) co_return;
    running_ = true;
    std::exception_ptr fallo;
    try {
        if (cortes_) {
            try {
                co_await cortes_->sincronizarCortesPendientes();
            } catch (const std::exception& e) {
                Registro::advertencia(u"[SyncManager] Error sincronizando cortes pendientes: "_s + errorText(e));
            }
        }
        if (registro_) {
            try {
                co_await registro_->enviarPendientes();
            } catch (const std::exception& e) {
                Registro::advertencia(u"[SyncManager] Error enviando registros de actividad pendientes: "_s + errorText(e));
            }
        }
        const QList<VentaCache> cola = co_await local_.getUnsyncedVentas();
        QList<VentaCache> lote;
        for (qsizetype i = 0; i <= cola.size(); ++i) {
            if (!isOnline_) break;
            const VentaCache* row = i < cola.size() ? &cola[i] : nullptr;
            // Rows of a business this session may not write wait for a session that may.
            if (row && !row->idNegocio.isEmpty() && puedeEnviar_ && !puedeEnviar_(row->idNegocio)) continue;
            if (row && !sinLote_ && enviableEnLote(*row)) {
                lote.append(*row);
                if (lote.size() < VentasRemoteDataSource::kVentasPorEnvio) continue;
                row = nullptr;
            }
            // The sales gathered so far go before this one, in the order they were made.
            if (!lote.isEmpty()) {
                QList<VentaCache> envio = std::move(lote);
                lote.clear();
                co_await sincronizarLote(std::move(envio));
            }
            if (!row) continue;
            std::exception_ptr error;
            try {
                co_await sincronizarFila(*row);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                const QString texto = errorText(error);
                Registro::advertencia(u"[SyncManager] Error sincronizando venta "_s + row->idVenta + u": "_s + texto);
                registrarError(*row, texto);
            }
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    running_ = false;
    co_await updatePendingCount();
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> SyncManager::sincronizarFila(VentaCache row) {
    const bool conDraft = tieneDraft(row);

    // 1. The sale, under the id it was given on the device.
    std::optional<Venta> venta;
    std::exception_ptr errorCrear;
    if (conDraft) {
        try {
            venta = co_await remote_.crearPedido(draftDe(row), row.idVenta);
        } catch (...) {
            errorCrear = std::current_exception();
        }
        if (errorCrear) {
            Registro::advertencia(u"[SyncManager] Intento crearPedido falló ("_s + row.idVenta + u"), intentando fetchVenta: "_s +
                    errorText(errorCrear));
        }
    }
    if (!venta) {
        bool huerfana = false;
        std::exception_ptr errorLeer;
        try {
            venta = co_await remote_.fetchVenta(row.idVenta);
        } catch (const BackendRequestError& e) {
            if (e.isNoRows()) huerfana = true;
            else errorLeer = std::current_exception();
        } catch (...) {
            errorLeer = std::current_exception();
        }
        if (errorLeer) std::rethrow_exception(errorLeer);
        if (huerfana) {
            // Only a row with nothing to send is dropped; a draft or a charge stays
            // queued with its error for the user to see.
            if (!conDraft && !row.cobroJson) {
                Registro::advertencia(u"[SyncManager] Venta huérfana sin registro en Supabase ni draft válido ("_s + row.idVenta +
                        u"). Purgando de la cola offline..."_s);
                co_await local_.marcarComoSincronizada(row.idVenta);
                limpiarError(row.idVenta);
                co_await updatePendingCount();
                co_return;
            }
            if (errorCrear) std::rethrow_exception(errorCrear);
            throw FormatException(u"El servidor no tiene la venta "_s + row.idVenta);
        }
    }

    // 2. The queued charge, with its confirmation id so a repeat is applied once.
    if (row.cobroJson && venta->estadoVenta != EstadoVenta::pagada) {
        VentasRemoteDataSource::Cobro cobro = cobroEncolado(row);
        bool sinCorte = false;
        try {
            co_await remote_.cobrarPedido(cobro);
        } catch (const BackendRequestError& e) {
            if (!corteInexistente(e)) throw;
            sinCorte = true;
        }
        if (sinCorte) {
            Registro::advertencia(u"[SyncManager] idCorte ("_s + cobro.idCorte.value_or(QString()) +
                    u") no existe en cortes_caja. Reintentando cobro con idCorte: null..."_s);
            cobro.idCorte.reset();
            co_await remote_.cobrarPedido(cobro);
        }
        venta = co_await remote_.fetchVenta(row.idVenta);
    }

    // 3. The kitchen ticket, whatever the kitchen mode.
    if (conDraft) co_await publicarTicket(row, *venta);

    // 4. The history copy now carries the back end's folio.
    co_await local_.saveHistorialDiaCache(venta->idNegocio, QList<Venta>() << *venta);

    // 5. Sent, unless a charge was queued on the row while this replay ran.
    const bool marcada = co_await local_.marcarComoSincronizadaSiSinCambios(row.idVenta, row.cobroJson);
    if (!marcada) Registro::advertencia(u"[SyncManager] La venta "_s + row.idVenta + u" cambió durante la sincronización; queda en cola"_s);
    limpiarError(row.idVenta);
    co_await updatePendingCount();
}

QCoro::Task<> SyncManager::publicarTicket(const VentaCache& row, const Venta& venta) {
    try {
        const VentaDraft draft = draftDe(row);
        KdsRealtimeDataSource::Lineas lineas;
        for (const DetalleVentaDraft& d : draft.detalles) {
            if (d.idDetalle) lineas.append({*d.idDetalle, d});
        }
        co_await TimeLimit::run(kds_.publicarTicket(lineas, venta), kLimiteKds);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[SyncManager] fallo publicando al KDS en sincronización: "_s + errorText(e));
    }
}

QCoro::Task<> SyncManager::sincronizarUnaPorUna(QList<VentaCache> rows) {
    for (const VentaCache& row : rows) {
        std::exception_ptr error;
        try {
            co_await sincronizarFila(row);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            const QString texto = errorText(error);
            Registro::advertencia(u"[SyncManager] Error sincronizando venta "_s + row.idVenta + u": "_s + texto);
            registrarError(row, texto);
        }
    }
}

QCoro::Task<> SyncManager::sincronizarLote(QList<VentaCache> rows) {
    QList<VentasRemoteDataSource::VentaEnCola> envio;
    QList<VentaCache> legibles;
    for (const VentaCache& row : rows) {
        VentasRemoteDataSource::VentaEnCola v{.idVenta = row.idVenta};
        try {
            if (tieneDraft(row)) v.draft = draftDe(row);
            if (row.cobroJson) v.cobro = cobroEncolado(row);
        } catch (const std::exception& e) {
            // An unreadable queued charge stays queued with its error; the others go.
            Registro::advertencia(u"[SyncManager] Error sincronizando venta "_s + row.idVenta + u": "_s + errorText(e));
            registrarError(row, errorText(e));
            continue;
        }
        envio.append(std::move(v));
        legibles.append(row);
    }
    rows = std::move(legibles);
    if (rows.isEmpty()) co_return;

    QList<VentasRemoteDataSource::VentaEnviada> respuesta;
    std::exception_ptr fallo;
    bool sinFuncion = false;
    bool respondido = false;
    try {
        respuesta = co_await remote_.sincronizarVentas(std::move(envio));
    } catch (const BackendRequestError& e) {
        // A back end without the batch function takes the sales one by one.
        sinFuncion = e.code() == u"PGRST202"_s;
        respondido = !sinFuncion;
        if (!sinFuncion) fallo = std::current_exception();
    } catch (const FormatException&) {
        respondido = true;
        fallo = std::current_exception();
    } catch (...) {
        fallo = std::current_exception();
    }
    if (sinFuncion) {
        Registro::advertencia(u"[SyncManager] El servidor no recibe ventas en lote; se envían una por una"_s);
        sinLote_ = true;
        co_await sincronizarUnaPorUna(std::move(rows));
        co_return;
    }
    if (respondido) {
        // The server refused the call as a whole: each sale goes alone, so one that
        // cannot be sent is reported by itself and the others land (each is sent
        // under its own ids, so what the call may have done is not done twice).
        Registro::advertencia(u"[SyncManager] El envío en lote falló; se envían una por una: "_s + errorText(fallo));
        co_await sincronizarUnaPorUna(std::move(rows));
        co_return;
    }
    if (fallo) {
        // No answer: nothing of the call is known to have landed and every sale stays queued.
        const QString texto = errorText(fallo);
        for (const VentaCache& row : rows) {
            Registro::advertencia(u"[SyncManager] Error sincronizando venta "_s + row.idVenta + u": "_s + texto);
            registrarError(row, texto);
        }
        co_return;
    }

    QHash<QString, VentasRemoteDataSource::VentaEnviada> porId;
    for (VentasRemoteDataSource::VentaEnviada& e : respuesta) porId.insert(e.idVenta, std::move(e));
    QList<VentasLocalDataSource::VentaRecibida> recibidas;
    // The kitchen tickets of the call go out together: one kitchen that is slow to
    // answer makes the call wait its time limit once, not once per sale.
    std::vector<QCoro::Task<>> tickets;
    for (const VentaCache& row : rows) {
        const auto it = porId.constFind(row.idVenta);
        if (it == porId.constEnd()) {
            registrarError(row, u"El servidor no respondió por la venta "_s + row.idVenta);
            continue;
        }
        if (it->error) {
            // Only a row with nothing to send is dropped; a draft or a charge stays
            // queued with its error for the user to see.
            if (it->error->code() == u"P0002"_s && !tieneDraft(row) && !row.cobroJson) {
                Registro::advertencia(u"[SyncManager] Venta huérfana sin registro en Supabase ni draft válido ("_s + row.idVenta +
                        u"). Purgando de la cola offline..."_s);
                co_await local_.marcarComoSincronizada(row.idVenta);
                limpiarError(row.idVenta);
                continue;
            }
            const QString texto = it->error->code() == u"P0002"_s ? u"El servidor no tiene la venta "_s + row.idVenta
                                                                   : errorText(*it->error);
            Registro::advertencia(u"[SyncManager] Error sincronizando venta "_s + row.idVenta + u": "_s + texto);
            registrarError(row, texto);
            continue;
        }
        if (tieneDraft(row)) tickets.push_back(publicarTicket(row, *it->venta));
        recibidas.append({.venta = *it->venta, .cobroJsonLeido = row.cobroJson});
    }
    for (QCoro::Task<>& t : tickets) co_await std::move(t);

    // The history copies with the back end's folio and the sent marks, in one write;
    // a row whose charge was queued while the call ran stays queued.
    const QStringList cambiadas = co_await local_.registrarRecibidas(recibidas);
    for (const VentasLocalDataSource::VentaRecibida& r : recibidas) {
        if (cambiadas.contains(r.venta.idVenta))
            Registro::advertencia(u"[SyncManager] La venta "_s + r.venta.idVenta + u" cambió durante la sincronización; queda en cola"_s);
        limpiarError(r.venta.idVenta);
    }
    co_await updatePendingCount();
}
