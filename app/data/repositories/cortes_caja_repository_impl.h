#pragma once
// Cash-register sessions and movements on the back end, with the device queue
// ("cortes_caja_pendientes_sync") of sessions opened or closed while the back end
// could not be reached. Only a lost connection queues; a refusal reaches the
// caller. Totals, movements and the close go through the
// back-end functions, which lock the session.

#include "domain/repositories/cortes_caja_repository.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <exception>
#include <functional>

class DevicePreferences;

namespace backendkit {
class BackendClient;
}

class CortesCajaRepositoryImpl : public CortesCajaRepository {
public:
    // Whether the signed-in token may send rows of a business (none: any).
    using PuedeEnviar = std::function<bool(const QString& idNegocio)>;
    // Whether sales charged into the session still wait on the device.
    using VentasPendientes = std::function<QCoro::Task<bool>(QString idCorte)>;
    // The permission text when the signed-in identity may not do an action of the
    // role table in the business (empty: its current one); none when it may.
    using RechazoSinConexion = std::function<std::optional<QString>(const QString& idNegocio, const QString& accion)>;

    static constexpr const char* kClaveCola = "cortes_caja_pendientes_sync";
    // Entries the back end refused for good, kept aside with the reason.
    static constexpr const char* kClaveDescartados = "cortes_caja_sync_descartados";
    static constexpr const char* kSinSincronizar = "hay ventas o aperturas sin sincronizar";
    // A close whose answer did not arrive and whose session the server still holds open.
    static constexpr const char* kCierreSinConfirmar =
        "No se pudo confirmar el cierre: el servidor no respondió a tiempo. La caja sigue abierta; "
        "vuelve a intentarlo (no se cerrará dos veces).";
    // An opening whose answer did not arrive and that the server does not hold.
    static constexpr const char* kAperturaSinConfirmar =
        "No se pudo confirmar la apertura: el servidor no respondió a tiempo. La caja sigue cerrada; "
        "vuelve a intentarlo (no se abrirá dos veces).";

    CortesCajaRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs);

    void setPuedeEnviar(PuedeEnviar f) { puedeEnviar_ = std::move(f); }
    void setVentasPendientes(VentasPendientes f) { ventasPendientes_ = std::move(f); }
    // Offline, an opening or close the identity's rights would not let through on
    // replay is refused (42501, the permission text) and never queued.
    void setRechazoSinConexion(RechazoSinConexion f) { rechazoSinConexion_ = std::move(f); }

    // Only a lost connection opens offline (queued). When the request may have
    // reached the server (no answer in time, a server failure) the session it
    // names is read back: open there, it is the answer, else kAperturaSinConfirmar.
    // Each opening keeps its id until it lands, so sending it again opens once.
    QCoro::Task<CorteCaja> abrirCaja(bool esSuperAdmin, double fondoInicial, QString idNegocio,
                                     QString idUsuario) override;
    // Closes through the back end, which sums the figures itself (the given
    // totals are only kept when the close must be queued). A session whose
    // opening or sales are still queued is synced first, else refused. Only a
    // lost connection queues the close: when the request may have reached the
    // server (no answer in time, a server failure) the session is read back, and
    // a close that did not land raises kCierreSinConfirmar. Each close keeps its
    // id until it lands, so sending it again applies it once.
    QCoro::Task<CorteCaja> cerrarCaja(QString idCorte, double totalEfectivo, double totalTarjeta,
                                      double totalTransferencia,
                                      std::optional<QJsonObject> auditoria = std::nullopt) override;
    QCoro::Task<std::optional<CorteCaja>> getCorteActivo(QString idNegocio, QString idUsuario) override;
    QCoro::Task<QList<CorteCaja>> getCortesDelDia(QDate dia, QString idNegocio,
                                                  std::optional<QString> idUsuario = std::nullopt) override;
    QCoro::Task<QList<CorteCaja>> getHistorialCortes(std::optional<QDateTime> desde, std::optional<QDateTime> hasta,
                                                     QString idNegocio, std::optional<QString> idUsuario = std::nullopt,
                                                     int pageSize = 20, int offset = 0) override;
    QCoro::Task<DetalleCorteCompleto> getDetalleCorteCompleto(QString idCorte) override;
    // Raises on failure: a close never uses figures it could not read.
    QCoro::Task<TotalesVentasCorte> getTotalesVentasCorte(QString idCorte) override;
    QCoro::Task<QList<MovimientoCaja>> getMovimientos(QString idCorte) override;
    QCoro::Task<MovimientoCaja> registrarMovimiento(NuevoMovimiento movimiento) override;
    Stream<QList<CorteCaja>> streamCortesActivos(QString idNegocio) override;
    Stream<QList<MovimientoCaja>> streamMovimientos(QString idCorte) override;
    QCoro::Task<> sincronizarCortesPendientes() override;
    QCoro::Task<std::optional<DeudaPropina>> obtenerDeudaPropinasEmpleado(QString idNegocio,
                                                                           QString idUsuario) override;
    QCoro::Task<QList<DeudaPropina>> obtenerDeudasPropinasNegocio(QString idNegocio) override;
    QCoro::Task<QList<MovimientoPropinaHistorial>> obtenerHistorialPropinasEmpleado(QString idNegocio,
                                                                                    QString idUsuario) override;

    // Before a close: a session whose opening or sales still wait on the device is
    // synced first; when they are still queued after that, StateException
    // "hay ventas o aperturas sin sincronizar".
    QCoro::Task<> prepararCierre(QString idCorte);

    // The queued "crear" entries of a business, as sessions (still open or closed offline).
    QList<CorteCaja> cortesEncolados(const QString& idNegocio) const;
    bool tieneAperturaEncolada(const QString& idCorte) const;
    QJsonArray colaPendiente() const { return getCortesPendientes(); }

private:
    QJsonArray getCortesPendientes() const;
    QCoro::Task<> guardarCortesPendientes(QJsonArray cola);
    QCoro::Task<> apartar(QList<QJsonObject> entradas);
    // A replayed close posts the session's sales to the ledger; a failure only logs.
    QCoro::Task<> contabilizarCierre(QJsonValue cerrado);
    QCoro::Task<QMap<QString, QString>> obtenerNombresUsuarios(QString idNegocio, QSet<QString> ids);
    QCoro::Task<QList<CorteCaja>> conNombres(QString idNegocio, QJsonArray rows);

    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    PuedeEnviar puedeEnviar_;
    VentasPendientes ventasPendientes_;
    RechazoSinConexion rechazoSinConexion_;
    QHash<QString, QString> idsCierre_;  // session id -> id of its close not yet confirmed
    QHash<QString, QString> idsApertura_;  // "business|cashier" -> id of its opening not yet confirmed
    // The session as the server holds it, when the server answers.
    QCoro::Task<std::optional<QJsonObject>> leerCorte(QString idCorte);
    void exigirDerechoSinConexion(const QString& idNegocio, const QString& accion) const;
};
