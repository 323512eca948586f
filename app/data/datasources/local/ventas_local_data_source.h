#pragma once
// The sale rows of the local store: the offline queue (drafts), the queued
// charges and the day's history as the back end last returned it.

#include "data/models/local/mesa_cache.h"
#include "data/models/local/venta_cache.h"
#include "domain/entities/venta.h"
#include "domain/enums/metodo_pago.h"

#include <QCoro/QCoroTask>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class LocalStore;

// Names of a cached product and of one of its variants.
struct NombresProducto {
    QString nombreProducto;
    std::optional<QString> nombreVariante;
};

class VentasLocalDataSource {
public:
    explicit VentasLocalDataSource(LocalStore& db) : db_(db) {}

    QCoro::Task<> queueVentaNueva(QString draftJson, QString idNegocio, QString idVenta);
    // The queued draft and the sale's history copy, in one write.
    QCoro::Task<> queueVentaNueva(QString draftJson, Venta historial);
    QCoro::Task<> queueCobro(QString cobroJson, QString idVenta);
    // How a charge queued on the device shows in the day's history.
    struct PagoLocal {
        MetodoPago metodoPago = MetodoPago::efectivo;
        double montoRecibido = 0;
        double cambio = 0;
        std::optional<double> total{};
    };
    // The queued charge, the sale's table freed and, when the sale is in the day's
    // history, its copy shown paid, in one write; a copy that cannot be read keeps
    // the charge queued and is left as it was.
    QCoro::Task<> queueCobro(QString cobroJson, QString idVenta, PagoLocal pago);
    // The number of unsent rows of every business.
    QCoro::Task<int> contarNoSincronizadas();
    // Every unsent row of every business, oldest first.
    QCoro::Task<QList<VentaCache>> getUnsyncedVentas();
    // The business's unsent rows that carry a history map, newest first.
    QCoro::Task<QList<Venta>> getUnsyncedVentasEntities(QString idNegocio);
    QCoro::Task<> marcarComoSincronizada(QString idVenta);
    // Sales the back end took: their history copies with its values, and each row
    // marked sent while its queued charge is still the one the replay read, in one
    // write. Answers the ids left queued because a newer charge was queued meanwhile.
    struct VentaRecibida {
        Venta venta;
        std::optional<QString> cobroJsonLeido{};
    };
    QCoro::Task<QStringList> registrarRecibidas(QList<VentaRecibida> recibidas);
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
