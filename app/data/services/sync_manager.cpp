#include "data/services/sync_manager.h"

#include "domain/repositories/registro_actividad_repository.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>

#include <chrono>
#include <exception>

#include "backendkit/backend_request_error.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "data/datasources/local/ventas_local_data_source.h"
#include "data/datasources/ventas_remote_data_source.h"
#include "data/models/cobro_encolado_model.h"
#include "data/models/local/offline_draft_format.h"
#include "domain/entities/venta_draft.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"
#include "domain/repositories/cortes_caja_repository.h"

using namespace Qt::StringLiterals;
using backendkit::BackendRequestError;

namespace {

void logLine(const QString& line) { qWarning().noquote() << line; }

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
    const QList<VentaCache> rows = co_await local_.getUnsyncedVentas();
    const int n = int(rows.size());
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
                logLine(u"[SyncManager] Error sincronizando cortes pendientes: "_s + errorText(e));
            }
        }
        if (registro_) {
            try {
                co_await registro_->enviarPendientes();
            } catch (const std::exception& e) {
                logLine(u"[SyncManager] Error enviando registros de actividad pendientes: "_s + errorText(e));
            }
        }
        const QList<VentaCache> cola = co_await local_.getUnsyncedVentas();
        for (const VentaCache& row : cola) {
            if (!isOnline_) break;
            // Rows of a business this session may not write wait for a session that may.
            if (!row.idNegocio.isEmpty() && puedeEnviar_ && !puedeEnviar_(row.idNegocio)) continue;
            std::exception_ptr error;
            try {
                co_await sincronizarFila(row);
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                const QString texto = errorText(error);
                logLine(u"[SyncManager] Error sincronizando venta "_s + row.idVenta + u": "_s + texto);
                registrarError(row, texto);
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
            logLine(u"[SyncManager] Intento crearPedido falló ("_s + row.idVenta + u"), intentando fetchVenta: "_s +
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
                logLine(u"[SyncManager] Venta huérfana sin registro en Supabase ni draft válido ("_s + row.idVenta +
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
        const CobroEncolado c = CobroEncoladoModel::fromText(*row.cobroJson);
        VentasRemoteDataSource::Cobro cobro{.idVenta = row.idVenta,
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
        bool sinCorte = false;
        try {
            co_await remote_.cobrarPedido(cobro);
        } catch (const BackendRequestError& e) {
            if (!corteInexistente(e)) throw;
            sinCorte = true;
        }
        if (sinCorte) {
            logLine(u"[SyncManager] idCorte ("_s + c.idCorte.value_or(QString()) +
                    u") no existe en cortes_caja. Reintentando cobro con idCorte: null..."_s);
            cobro.idCorte.reset();
            co_await remote_.cobrarPedido(cobro);
        }
        venta = co_await remote_.fetchVenta(row.idVenta);
    }

    // 3. The kitchen ticket, whatever the kitchen mode.
    if (conDraft) {
        try {
            const VentaDraft draft = draftDe(row);
            KdsRealtimeDataSource::Lineas lineas;
            for (const DetalleVentaDraft& d : draft.detalles) {
                if (d.idDetalle) lineas.append({*d.idDetalle, d});
            }
            co_await kds_.publicarTicket(lineas, *venta);
        } catch (const std::exception& e) {
            logLine(u"[SyncManager] fallo publicando al KDS en sincronización: "_s + errorText(e));
        }
    }

    // 4. The history copy now carries the back end's folio.
    co_await local_.saveHistorialDiaCache(venta->idNegocio, QList<Venta>() << *venta);

    // 5. Sent, unless a charge was queued on the row while this replay ran.
    const bool marcada = co_await local_.marcarComoSincronizadaSiSinCambios(row.idVenta, row.cobroJson);
    if (!marcada) logLine(u"[SyncManager] La venta "_s + row.idVenta + u" cambió durante la sincronización; queda en cola"_s);
    limpiarError(row.idVenta);
    co_await updatePendingCount();
}
