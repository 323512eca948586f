#pragma once
// The sales core's one gateway to the back end: the sale functions, the order
// queries and state changes, and the authorisation PIN. Holds the client only.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

#include "core/utils/stream.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/estadistica_tiempo_lavado.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/venta.h"
#include "domain/entities/venta_draft.h"
#include "domain/enums/metodo_pago.h"

#include "backendkit/backend_request_error.h"

namespace backendkit {
class BackendClient;
}

// Who an authorisation PIN belongs to, as the back end answers it (never the PIN).
struct AutorizadorPin {
    QString id{};
    QString nombre{};
    std::optional<QString> rol{};
    bool tienePerfil = false;
    std::optional<bool> estadoAcceso{};
    bool restringirFueraHorario = false;
    std::optional<QString> horaInicio{};
    std::optional<QString> horaFin{};
    // Single-use grant naming this employee as authoriser of the next action.
    std::optional<QString> idAutorizacion{};
};

class VentasRemoteDataSource {
public:
    explicit VentasRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

    struct EditarResultado {
        double montoDevolver = 0;
        bool requiereRecobro = false;
        double totalAnterior = 0;
        Venta venta{};
    };
    // One charge as the back end receives it; idCobro makes a repeat harmless.
    struct Cobro {
        QString idVenta{};
        MetodoPago metodoPago = MetodoPago::efectivo;
        double montoRecibido = 0;
        double redondeo = 0;
        double cambio = 0;
        std::optional<QString> idCorte{};
        std::optional<QString> idCupon{};
        double descuento = 0;
        std::optional<double> total{};
        std::optional<QString> idCobro{};
        QHash<QString, double> precios{};
        QStringList idsVentasAdicionales{};
    };
    using LineasEditables = QMap<QString, DetalleVentaDraft>;

    // Writes.
    QCoro::Task<Venta> crearPedido(VentaDraft draft, QString idVenta);
    QCoro::Task<EditarResultado> editarPedido(VentaDraft draft, QString idVenta);
    QCoro::Task<> cobrarPedido(Cobro cobro);
    QCoro::Task<> cobrarSeleccionItems(QString idVenta, QStringList idsDetalle, MetodoPago metodoPago,
                                       double montoRecibido, double cambio, std::optional<QString> idCorte,
                                       std::optional<QString> idCobro = std::nullopt,
                                       QHash<QString, double> precios = {});
    QCoro::Task<> cancelarPedido(QString idVenta, std::optional<QString> motivo);
    // Accepting and rejecting a waiting consumer-app order: one server transaction each;
    // the loser of two devices gets PedidoYaAtendidoException.
    QCoro::Task<> rechazarPedido(QString idVenta, std::optional<QString> motivo);
    QCoro::Task<> marcarEntregado(QString idVenta, std::optional<QString> nombreRepartidor = std::nullopt);
    QCoro::Task<> aceptarPedido(QString idVenta, bool esAnticipoReserva, bool esTransferencia,
                                std::optional<QString> idCorte, std::optional<double> montoAnticipo, double total);
    QCoro::Task<Venta> fetchVenta(QString idVenta);

    // Queued sales sent in one call (one transaction): each its creation under
    // its own id, when it has a draft, and its queued charge. Each answer is the
    // sale as read after both, or the back end's refusal of that sale alone; a
    // repeat of the call creates and charges nothing twice.
    struct VentaEnCola {
        QString idVenta{};
        std::optional<VentaDraft> draft{};
        std::optional<Cobro> cobro{};
    };
    struct VentaEnviada {
        QString idVenta{};
        std::optional<Venta> venta{};
        std::optional<backendkit::BackendRequestError> error{};
    };
    // At most this many sales go in one call.
    static constexpr int kVentasPorEnvio = 50;
    QCoro::Task<QList<VentaEnviada>> sincronizarVentas(QList<VentaEnCola> ventas);

    // Queries.
    QCoro::Task<QList<Venta>> getHistorialPaginado(QString idNegocio, QDate dia, int pageSize, int offset);
    QCoro::Task<QList<Venta>> getHistorialPaginadoFlotilla(QString idFlotilla, QDate dia,
                                                           std::optional<QString> idOperador, int pageSize,
                                                           int offset);
    QCoro::Task<QList<Venta>> getVentasAgendadas(QString idNegocio, QDate mes);
    QCoro::Task<std::pair<Venta, LineasEditables>> fetchVentaConItemsExpandidos(QString idVenta);
    QCoro::Task<QList<Venta>> getVentasPendientesDePago(QString idNegocio);
    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString idNegocio);
    Stream<QList<Venta>> streamPedidosEntrantes(QString idNegocio);
    QCoro::Task<EstadisticaTiempoLavado> getEstadisticasTiempoLavado(QString idNegocio);
    QCoro::Task<double> obtenerTotalPos(QString idVenta);

    // State changes.
    QCoro::Task<> actualizarEstadoPedido(QString idVenta, QString estadoPedido);
    QCoro::Task<> confirmarDevolucionPedido(QString idVenta);
    QCoro::Task<> avanzarFaseLavado(QString idVenta, QString fase);
    QCoro::Task<> transferirPedidoMesa(QString idVenta, std::optional<QString> idMesa,
                                       std::optional<QString> idCliente = std::nullopt,
                                       std::optional<QString> nombreCliente = std::nullopt,
                                       std::optional<QString> telefonoCliente = std::nullopt);
    QCoro::Task<Venta> actualizarPropinaVenta(QString idVenta, double propina, double nuevoTotal,
                                              std::optional<QString> idBeneficiario = std::nullopt);
    QCoro::Task<> actualizarMetodoPagoVenta(QString idVenta, MetodoPago metodoPago);
    QCoro::Task<> asignarRepartidorLocal(QString idVenta, QString nombreRepartidor);
    QCoro::Task<> actualizarLinksMandado(QString idVenta, std::optional<QString> linkOrigen,
                                         std::optional<QString> linkDestino);
    QCoro::Task<> reprogramarCita(QString idVenta, QDateTime nuevaFecha);
    // `monto` is the instalment; idCobro makes a repeat charge once. `abonoServicio`:
    // the orders center's payment, which may settle the balance.
    QCoro::Task<> registrarAbonoVenta(QString idCorte, QString idVenta, QString metodoPago, double monto,
                                      QHash<QString, double> precios, QString idCobro,
                                      std::optional<double> totalEsperado, bool abonoServicio = false);
    QCoro::Task<QList<MovimientoCaja>> getAbonosPorVenta(QString idNegocio, QString idVenta);
    QCoro::Task<bool> registrarAbonoCreditoVenta(QString idVenta, double monto, MetodoPago metodoPago,
                                                 QString idCorte, QString idCobro);
    QCoro::Task<> guardarFotoVehiculo(QString idVenta, QString fotoUrl);
    QCoro::Task<Venta> mandarVentaACredito(std::optional<QString> idCliente, QString idCorte, QString idVenta,
                                           std::optional<QString> nombre, std::optional<QString> telefono,
                                           QHash<QString, double> precios = QHash<QString, double>());
    QCoro::Task<> mandarVentasPendientesACredito(QString idCorte, QStringList idsVenta);

    // Authorisation PIN: the employee it belongs to, or none.
    QCoro::Task<std::optional<AutorizadorPin>> buscarAutorizadorPin(QString idNegocio, QString pin);
    // Open now by the weekly hours and closing exceptions, on a UTC−6 wall clock.
    QCoro::Task<bool> verificarTiendaAbierta(QString idNegocio);
    // The decision itself, for a reference time already on that wall clock.
    static bool tiendaAbiertaEn(const QDateTime& referencia, const QJsonArray& excepciones,
                                const QJsonArray& horarios);

    // Selects (exact column lists).
    static const QString kSelectVenta;
    static const QString kSelectVentaConLineas;

    // 06:00 UTC of the date, and 24 h later.
    static std::pair<QDateTime, QDateTime> ventanaDia(QDate dia);

private:
    QCoro::Task<QList<Venta>> leerVentas(QJsonArray rows);

    backendkit::BackendClient& client_;
};
