/*
 * Declares a QObject that gathers the cash-register data of one business and user into a single
 * CortesCajaState value. Readers go through const getters and a changed() signal without
 * arguments, so a listener rereads the state instead of receiving a difference. startEscuchaCortes
 * takes the business and user to watch; sessions and movements have separate stream subscriptions.
 * The storage commands are coroutines, and generation counters stand beside the state so that work
 * begun for an earlier business, watch or filter can be recognised when it ends.
 */
#pragma once
// Cash-register sessions of the active business: the open ones (realtime), the
// acting user's own, the one the cash screens look at, the one that receives
// charges, the watched session's movements, tip debts and history pages.
// The own open session is cached under "corte_activo_<negocio>_<usuario>".

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/corte_caja.h"
#include "domain/entities/detalle_corte_completo.h"
#include "domain/entities/deuda_propina.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/movimiento_propina_historial.h"
#include "domain/entities/totales_ventas_corte.h"
#include "domain/enums/tipo_movimiento_caja.h"

// Held by reference below, so forward declarations are enough; a source file that calls these
// classes has to include their headers.
class AbrirCajaUseCase;
class CerrarCajaUseCase;
class CortesCajaRepositoryImpl;
class DevicePreferences;

enum class CortesCajaStatus { initial, checking, loading, abierta, sinCaja, error };
QString toString(CortesCajaStatus status);  // "CortesCajaStatus.abierta"

// A plain value that setState takes whole. The Qt lists and hashes in it are implicitly shared, so
// copying the state to change one field stays cheap until a container is modified.
struct CortesCajaState {
    CortesCajaStatus status = CortesCajaStatus::initial;
    // Nothing in the struct ties this field to status or hayCajaAbierta, so code that writes one
    // of the three has to keep the others in step.
    std::optional<CorteCaja> cortePropio;
    std::optional<QString> error;
    bool hayCajaAbierta = false;
    int cierresDetectados = 0;
    QList<CorteCaja> cortesActivos;
    std::optional<QString> focusedUsuarioId;
    std::optional<CorteCaja> focusedCorte;
    std::optional<CorteCaja> corteElegido;
    QList<MovimientoCaja> movimientos;  // newest first
    std::optional<DeudaPropina> deudaPropinaSesion;
    QHash<QString, DeudaPropina> deudasPropinas;
    bool cargandoDeudaPropina = false;
    QList<CorteCaja> historial;
    bool cargandoHistorial = false;
    bool cargandoMasHistorial = false;
    // Starts true, so an empty historial before the first load does not read as an exhausted
    // history.
    bool hayMasHistorial = true;
};

// Optional arguments of a movement booked through the holder.
struct OpcionesMovimientoCaja {
    std::optional<QString> idCorte{};
    std::optional<QString> idUsuario{};
    std::optional<QString> metodoPago{};
    std::optional<QString> subtipoSalida{};
    std::optional<QString> idProveedor{};
    std::optional<QString> idVenta{};
    std::optional<QJsonObject> auditoria{};  // see CortesCajaRepository::NuevoMovimiento
};

class CortesCajaProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kPaginaHistorial = 20;

    CortesCajaProvider(AbrirCajaUseCase& abrir, CerrarCajaUseCase& cerrar, CortesCajaRepositoryImpl& repository,
                       DevicePreferences& prefs, QObject* parent = nullptr);
    ~CortesCajaProvider() override;

    // The reference getters point into the live state_. Copy what has to survive a co_await,
    // because the state may be replaced in the meantime.
    const CortesCajaState& state() const { return state_; }
    CortesCajaStatus status() const { return state_.status; }
    const std::optional<CorteCaja>& cortePropio() const { return state_.cortePropio; }
    bool hayCajaAbierta() const { return state_.hayCajaAbierta; }
    int cierresDetectados() const { return state_.cierresDetectados; }
    const QList<CorteCaja>& cortesActivos() const { return state_.cortesActivos; }
    const QList<MovimientoCaja>& movimientos() const { return state_.movimientos; }
    std::optional<QString> idNegocio() const { return negocio_; }
    std::optional<QString> idUsuario() const { return usuario_; }
    CortesCajaRepositoryImpl& repository() { return repo_; }

    // Static, so the key can be built without an instance: "n1" and "u7" give
    // "corte_activo_n1_u7".
    static QString claveCache(const QString& idNegocio, const QString& idUsuario) {
        return QStringLiteral("corte_activo_") + idNegocio + QStringLiteral("_") + idUsuario;
    }

    void startEscuchaCortes(const QString& idNegocio, const QString& idUsuario);
    void stopEscuchaCortes();
    void clear();

    std::optional<CorteCaja> corteOperativo() const;
    std::optional<CorteCaja> getCorteOperativoParaRol(bool esAdmin) const;
    void setCorteOperativo(const CorteCaja& corte);
    void setFocusedUsuarioId(const QString& idUsuario);

    // The coroutines take their strings by value: a reference parameter would be stored as a
    // reference in the coroutine frame and could dangle once the caller's string is gone after a
    // suspension.
    QCoro::Task<std::optional<CorteCaja>> abrir(QString idNegocio, QString idUsuario, bool esSuperAdmin,
                                                double fondoInicial);
    // auditoria: the closing's activity-log data; the back end writes the entry with the close.
    QCoro::Task<std::optional<CorteCaja>> cerrar(QString idCorte, std::optional<QJsonObject> auditoria = std::nullopt);

    using OpcionesMovimiento = OpcionesMovimientoCaja;
    // The options struct is defined outside the class because the default argument {} needs its
    // member initializers, and those of a nested struct are not usable until the enclosing class
    // is complete.
    QCoro::Task<std::optional<MovimientoCaja>> registrarMovimientoCaja(QString concepto, TipoMovimientoCaja tipo,
                                                                       double monto, OpcionesMovimiento opciones = {});
    QCoro::Task<> recargarMovimientos(std::optional<QString> idCorte = std::nullopt);
    // Raises when the totals cannot be read (a screen shows zeros).
    QCoro::Task<TotalesVentasCorte> getTotalesVentasActuales();
    QCoro::Task<DetalleCorteCompleto> getDetalleCorteCompleto(QString idCorte);

    QCoro::Task<std::optional<DeudaPropina>> cargarDeudaPropinaSesion(QString idNegocio, QString idUsuario);
    QCoro::Task<QHash<QString, DeudaPropina>> cargarDeudasPropinasNegocio(QString idNegocio);
    QCoro::Task<QList<MovimientoPropinaHistorial>> obtenerHistorialPropinas(QString idNegocio, QString idUsuario);

    // The end of the range comes before its start, and both have the same type, so swapped dates
    // compile without complaint.
    QCoro::Task<> cargarHistorial(QString idNegocio, std::optional<QDateTime> hasta = std::nullopt,
                                  std::optional<QDateTime> desde = std::nullopt,
                                  std::optional<QString> idCajero = std::nullopt);
    // Takes no filters: a further page has to match the first one, whose cashier and dates are
    // kept in the historial fields below.
    QCoro::Task<> cargarMasHistorial(QString idNegocio);

signals:
    void changed();

private:
    void setState(CortesCajaState s);
    void onSnapshot(QList<CorteCaja> lista);
    void onStreamError(const QString& mensaje);
    void escucharMovimientos(const QString& idCorte);
    // The generation is passed by value because the member counter can move on while the load is
    // suspended; comparing the two tells a late result from a current one.
    QCoro::Task<> cargarMovimientosIniciales(QString idCorte, quint64 generacion);
    // Const, and works on the state being built instead of state_, so the new focus can be
    // published together with the sessions it was picked from.
    void repickFocus(CortesCajaState& s, const std::optional<CorteCaja>& propio) const;
    void escribirCache(const CorteCaja& corte);
    void borrarCache(const QString& idNegocio, const QString& idUsuario);
    static void ordenar(QList<MovimientoCaja>& movimientos);

    // The four collaborators are references and are not owned, so they have to outlive this
    // object.
    AbrirCajaUseCase& abrir_;
    CerrarCajaUseCase& cerrar_;
    CortesCajaRepositoryImpl& repo_;
    DevicePreferences& prefs_;
    CortesCajaState state_;
    std::optional<QString> negocio_;
    std::optional<QString> usuario_;
    StreamSubscription subCortes_;
    StreamSubscription subMovimientos_;
    std::optional<QString> idMovimientosVigilados_;
    QSet<QString> idsAbiertos_;
    QSet<QString> cerrando_;  // closes running: a second tap does nothing
    QSet<QString> cerradosAqui_;  // closed by this holder: never counted as closed elsewhere
    bool snapshotVisto_ = false;
    // A counter tells apart what an id cannot: going from business A to B and back to A gives the
    // same id but a different number, so a reply from the first visit is still recognisable as
    // old.
    quint64 generacion_ = 0;      // bumps on business change and clear
    quint64 genMovimientos_ = 0;  // bumps on each movements watch
    // History filters.
    int historialOffset_ = 0;
    quint64 genHistorial_ = 0;  // bumps on each first-page load
    std::optional<QString> historialCajero_;
    std::optional<QDateTime> historialDesde_;
    std::optional<QDateTime> historialHasta_;
};
