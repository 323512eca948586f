#pragma once
// The sale rows of the local store: the offline queue (drafts), the queued
// charges and the day's history as the back end last returned it.

#include "data/models/local/mesa_cache.h"
#include "data/models/local/venta_cache.h"

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class LocalStore;
struct Venta;

// Names of a cached product and of one of its variants.
struct NombresProducto {
    QString nombreProducto;
    std::optional<QString> nombreVariante;
};

class VentasLocalDataSource {
public:
    explicit VentasLocalDataSource(LocalStore& db) : db_(db) {}

    QCoro::Task<> queueVentaNueva(QString draftJson, QString idNegocio, QString idVenta);
    QCoro::Task<> queueCobro(QString cobroJson, QString idVenta);
    // Every unsent row of every business, oldest first.
    QCoro::Task<QList<VentaCache>> getUnsyncedVentas();
    // The business's unsent rows that carry a history map, newest first.
    QCoro::Task<QList<Venta>> getUnsyncedVentasEntities(QString idNegocio);
    QCoro::Task<> marcarComoSincronizada(QString idVenta);
    // Marks the row sent only while its queued charge is still the one the
    // replay read (one transaction); false leaves a newer charge queued.
    QCoro::Task<bool> marcarComoSincronizadaSiSinCambios(QString idVenta, std::optional<QString> cobroJsonLeido);
    QCoro::Task<> eliminarVentaLocal(QString idVenta);
    QCoro::Task<> saveHistorialDiaCache(QString idNegocio, QList<Venta> ventas);
    // The business's rows created after the start of the business day, newest first.
    QCoro::Task<QList<Venta>> getHistorialDiaCache(QString idNegocio);
    QCoro::Task<> actualizarMesaVentaLocal(QString idVenta, std::optional<QString> idMesa);
    QCoro::Task<std::optional<VentaCache>> getVentaCacheById(QString idVenta);
    QCoro::Task<std::optional<MesaCache>> getMesaCacheById(QString idMesa);
    QCoro::Task<NombresProducto> resolverNombresProducto(QString idProducto, std::optional<QString> idVariante = std::nullopt);
    // A freed table: removes the synchronised rows whose history names it; unsent rows stay queued.
    QCoro::Task<int> eliminarHistorialDeMesa(QString idMesa);

    // 06:00 UTC of the calendar date of (now in UTC − 6 h).
    static QDateTime inicioDiaNegocio(const QDateTime& now);
    // The sale in the back end's row form, as the history keeps it.
    static QJsonObject historialMap(const Venta& venta);
    static Venta ventaFromHistorial(const QString& ventaJson);

private:
    LocalStore& db_;
};
