#pragma once
// Sends what the device did without a connection: the queued cash-register
// sessions, then every queued sale under its own id, its queued charge, its
// kitchen ticket and a fresh history copy. Sales go in the order they were made,
// as many at once as one call takes; a sale that needs more than its creation
// and its charge (a booking, redeemed points) goes alone. One replay at a time;
// no timer.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>

class CortesCajaRepository;
class RegistroActividadRepository;
class KdsRealtimeDataSource;
class VentasLocalDataSource;
class VentasRemoteDataSource;
struct Venta;
struct VentaCache;

class SyncManager : public QObject {
    Q_OBJECT
public:
    // A queued sale the back end did not take; it stays queued.
    struct ErrorSync {
        QString idVenta{};
        QString idNegocio{};
        QString mensaje{};
    };
    // Whether the current session may send rows of a business (none: any).
    using PuedeEnviar = std::function<bool(const QString& idNegocio)>;

    SyncManager(VentasLocalDataSource& local, VentasRemoteDataSource& remote, KdsRealtimeDataSource& kds,
                CortesCajaRepository* cortes, QObject* parent = nullptr);

    void setPuedeEnviar(PuedeEnviar puedeEnviar) { puedeEnviar_ = std::move(puedeEnviar); }
    // Activity entries written without a connection are sent with each replay.
    void setRegistroActividad(RegistroActividadRepository* registro) { registro_ = registro; }

    bool isOnline() const { return isOnline_; }
    void setOnline(bool online);
    int pendingCount() const { return pendingCount_; }
    bool isRunning() const { return running_; }
    const QList<ErrorSync>& erroresSync() const { return errores_; }

    QCoro::Task<> initialize();
    QCoro::Task<> triggerSync();
    QCoro::Task<> updatePendingCount();

signals:
    void isOnlineChanged(bool online);
    void pendingCountChanged(int count);
    void erroresSyncChanged();

private:
    QCoro::Task<> sincronizarFila(VentaCache row);
    QCoro::Task<> sincronizarLote(QList<VentaCache> rows);
    QCoro::Task<> sincronizarUnaPorUna(QList<VentaCache> rows);
    QCoro::Task<> publicarTicket(const VentaCache& row, const Venta& venta);
    void registrarError(const VentaCache& row, const QString& mensaje);
    void limpiarError(const QString& idVenta);

    VentasLocalDataSource& local_;
    VentasRemoteDataSource& remote_;
    KdsRealtimeDataSource& kds_;
    CortesCajaRepository* cortes_;
    RegistroActividadRepository* registro_ = nullptr;
    PuedeEnviar puedeEnviar_;
    bool isOnline_ = true;
    int pendingCount_ = 0;
    bool running_ = false;
    QList<ErrorSync> errores_{};
    // The back end has no batch function: every sale goes alone.
    bool sinLote_ = false;
};
