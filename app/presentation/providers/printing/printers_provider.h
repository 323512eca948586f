#pragma once
// The printers of the active business on this device: USB and Bluetooth printers
// kept in the device's preferences (stamped with this device's id), network
// printers shared by every device of the business through the realtime tree
// ("negocios/<id>/impresoras_red") and cached in the preferences. Also the ticket
// layout switches of the business.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/printing/print_document_inputs.h"
#include "domain/entities/cart_item.h"
#include "domain/entities/configuracion_modulos.h"
#include "data/services/raw_printer_backend.h"
#include "domain/entities/discovered_printer.h"
#include "domain/entities/corte_caja.h"
#include "domain/entities/empleado.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/negocio.h"
#include "domain/entities/printer_config.h"
#include "domain/entities/printer_settings.h"
#include "domain/entities/producto.h"
#include "domain/entities/reporte_producto_item.h"
#include "domain/entities/user_profile.h"
#include "domain/entities/venta.h"
#include "presentation/utils/avisos.h"

class CreditosRepository;
class DevicePreferences;
class PrinterTransport;
class RawPrinterBackend;
class SpoolerMaintenance;
namespace backendkit { class HttpClient; }
class RealtimeDatabase;
class DatabaseValueListener;
class EventSubscription;
class QTimer;

struct PrintersState {
    std::optional<QString> idNegocio;        // the bound business
    QList<PrinterConfig> localPrinters;      // USB and Bluetooth, insertion order
    QList<PrinterConfig> networkPrinters;    // shared order, else insertion order
    PrinterSettings settings;                // all on until loaded
    bool suscrito = false;                   // listening to the shared node
};

// What printing reads of the other holders; the registration sets it once they
// exist. An entry left empty reads as nothing there.
struct PrintersNeighbours {
    std::function<std::optional<Empleado>()> empleadoActivo;
    std::function<std::optional<UserProfile>()> perfil;
    std::function<QList<Empleado>()> empleados;
    std::function<QCoro::Task<>(QString idNegocio)> cargarEmpleados;
    std::function<std::optional<Negocio>()> negocio;
    std::function<QList<Producto>()> productos;
    // The payments recorded for a sale (business, sale id), in any session.
    std::function<QCoro::Task<QList<MovimientoCaja>>(QString idNegocio, QString idVenta)> abonosDeVenta;
    // "puntos_ganados, puntos_canjeados, descuento_puntos" of the sale's row.
    std::function<QCoro::Task<std::optional<QJsonObject>>(QString idVenta)> puntosDeVenta;
    CreditosRepository* creditos = nullptr;
    // Kitchen mode switches: the loaded ones, whether they are loaded for a
    // business, and their load.
    std::function<ConfiguracionModulos()> modulos;
    std::function<bool(const QString& idNegocio)> modulosCargados;
    std::function<QCoro::Task<>(QString idNegocio)> cargarModulos;
    // Logo downloads; none: a plain Qt client.
    std::shared_ptr<backendkit::HttpClient> http;
};

class PrintersProvider : public QObject {
    Q_OBJECT
public:
    // The business the token was asked for, used while none is bound.
    using NegocioSolicitado = std::function<std::optional<QString>()>;

    static constexpr const char* kDeviceIdKey = "cobalu_device_id";
    static constexpr const char* kLegacyConfigsKey = "cobalu_printer_configs";
    static constexpr const char* kTicketsImpresosKey = "cobalu_tickets_impresos_ids";
    static constexpr int kTicketsImpresosGuardados = 500;

    // db: none without the identity platform (network printers then stay local).
    // What printing reports (sent, no printer, failed) goes out through `avisos`.
    PrintersProvider(DevicePreferences& prefs, RealtimeDatabase* db, NegocioSolicitado negocioSolicitado,
                     QObject* parent = nullptr, Avisos* avisos = &Avisos::compartido());
    ~PrintersProvider() override;

    const PrintersState& state() const { return state_; }
    const QString& deviceId() const { return deviceId_; }
    const PrinterSettings& settings() const { return state_.settings; }
    // Network printers first (shared order), then this device's; one entry per id,
    // at the first position, with the last record given for it.
    QList<PrinterConfig> printers() const;
    // The screen kept for the messages of printing; none when it is gone.
    QWidget* context() const { return context_.data(); }

    // Binds the business (an empty id only notifies); the same business with a
    // live subscription changes nothing.
    void initPrintServer(QWidget* context, const QString& idNegocio);
    void limpiarPorCierreSesion();
    void dispose();

    QCoro::Task<> addPrinter(PrinterConfig printer);
    // A failed shared write ends with its error.
    QCoro::Task<> updatePrinter(PrinterConfig printer);
    QCoro::Task<> removePrinter(QString id);
    // The employee becomes the cashier of at most the chosen cashier printer and the
    // cook of at most the chosen kitchen printer.
    QCoro::Task<> asociarImpresorasAEmpleado(QString idEmpleado, std::optional<QString> idImpresoraCajero,
                                             std::optional<QString> idImpresoraCocina);
    QCoro::Task<> saveSettings(PrinterSettings settings);

    void setNeighbours(PrintersNeighbours n) { neighbours_ = std::move(n); }
    const PrintersNeighbours& neighbours() const { return neighbours_; }
    // The raw-printer facility (none: the line-printer channel, made on first use).
    void setPrinterBackend(std::shared_ptr<RawPrinterBackend> backend);

    // One document to one printer: network over TCP, USB to its device, Bluetooth
    // through the facility; a Bluetooth printer of another device is refused.
    QCoro::Task<> _sendBytes(PrinterConfig printer, QByteArray bytes);

    // The cashier printers of a user (the acting one when none is given); empty
    // only when the business has no printer.
    QList<PrinterConfig> resolveCashierPrinters(QWidget* screen, std::optional<QString> targetUserId = std::nullopt) const;
    // Receipt or pre-bill on every cashier printer; never fails, reports by message.
    QCoro::Task<> printCashierTicket(QWidget* screen, Venta venta, std::optional<DraftsPorDetalle> drafts = std::nullopt,
                                     bool esPrecuenta = false);
    // One printer; fails with the error of the build or of the sending.
    QCoro::Task<> printCashierReceiptOn(QWidget* screen, Venta venta, PrinterConfig printer, DraftsPorDetalle drafts,
                                        bool esPrecuenta);
    DraftsPorDetalle _resolveDrafts(QWidget* screen, const Venta& venta) const;
    static DraftsPorDetalle _resolveDraftsFromCatalogo(const QList<Producto>& productos, const Venta& venta);
    QCoro::Task<std::optional<QByteArray>> _loadLogoBytes(QWidget* screen);

    void marcarTicketImpreso(const QString& idVenta);
    bool esTicketImpreso(const QString& idVenta) const { return ticketsImpresosSet_.contains(idVenta); }

    QCoro::Task<> printCorteCajaTicket(QWidget* screen, CorteCaja corte, QString nombreCajero, int numeroVentas,
                                       QList<MovimientoCaja> movimientos, double diferencia, double efectivoEsperado,
                                       double efectivoContado, double entradasEfectivo, double reembolsosEfectivo,
                                       double salidasEfectivo, double ventasBilletera, double ventasEfectivo,
                                       double ventasTarjeta, double ventasTransferencia);
    QCoro::Task<> printTipSettlementTicket(QWidget* screen, QString nombreCajero, QString nombreEmpleado,
                                           QString referencia, double monto);
    // The product-sales report and the partner-settlement summary on every cashier
    // printer, each built for its paper; never fail, report by message.
    QCoro::Task<> printReporteProductosTicket(QWidget* screen, QDateTime fin, QDateTime inicio,
                                              QList<ReporteProductoItem> filas, double porcentajeSocio,
                                              std::optional<QString> categoriaNombre = std::nullopt);
    QCoro::Task<> printTicketResumenLiquidacion(QWidget* screen, QDateTime fin, QDateTime inicio, QString nombreSocio,
                                                std::optional<QString> telefonoSocio, double porcentajeSocio,
                                                double ventaTotal, double cantidadTotal);
    // Ready bytes to the acting user's cashier printers; true when one took them.
    // When every printer fails a red message names them.
    QCoro::Task<bool> imprimirBytesCustom(QWidget* screen, QByteArray bytes, QString label);
    // The first cashier printer's name, else "Caja Principal".
    QString stationName() const;

    // ---- kitchen orders
    // A kitchen station: whose filter applies, and where its papers go.
    struct EstacionCocina {
        Empleado empleado;
        PrinterConfig printer;
    };
    // Paper kitchen orders of a sale at every kitchen station; never fails, reports
    // by message. With onlyExtras and both cart line lists only what changed prints
    // (new dishes, and the cancellation of removed ones). drafts replace the
    // catalogue's line data of the same line id.
    QCoro::Task<> printKitchenTickets(QWidget* screen, Venta venta, bool onlyExtras,
                                      std::optional<QList<CartItem>> originalCartItems = std::nullopt,
                                      std::optional<QList<CartItem>> currentCartItems = std::nullopt,
                                      std::optional<DraftsPorDetalle> drafts = std::nullopt);
    // The printer an employee row's stored copy stands for now, or none.
    std::optional<PrinterConfig> resolverImpresoraViva(const std::optional<PrinterConfig>& guardada,
                                                       const std::optional<QString>& idEmpleado) const;
    // The lines a station with this kitchen filter prepares; a malformed filter throws.
    static QList<DetalleVenta> filtrarParaEstacion(const QList<DetalleVenta>& lineas,
                                                   const std::optional<QJsonObject>& filtro,
                                                   const DraftsPorDetalle& drafts);
    // Product | variant | sorted option ids | note.
    static QString firmaLinea(const CartItem& item);
    static QString firmaLinea(const DetalleVentaDraft& draft);

    // ---- discovery and test page
    bool isScanning() const { return isScanning_; }
    const QList<DiscoveredPrinter>& discoveredDevices() const { return discoveredDevices_; }
    static constexpr int kUsbScanMs = 8000;
    static constexpr int kBluetoothScanMs = 12000;
    void startUsbScan();
    void startBluetoothScan();
    // The same stop under both names; the found list stays.
    void stopUsbScan() { stopBluetoothScan(); }
    void stopBluetoothScan();
    // Completes when the page was sent; fails with the transport's error.
    QCoro::Task<> sendTestPrint(PrinterConfig printer, TestPageOptions options = {});
    static QString _normalize(const QString& text);
    // False where this machine has no Bluetooth adapter or service.
    bool bluetoothDisponible();

    static QString configsKey(const QString& idNegocio);
    static QString settingsKey(const QString& idNegocio);
    static QString sharedPath(const QString& idNegocio);

signals:
    void changed();

private:
    void setState(PrintersState s);
    std::optional<QString> resolveIdNegocio();
    void loadFromPrefs(const QString& idNegocio, PrintersState& s) const;
    QCoro::Task<> savePrinters();
    void subscribe(const QString& idNegocio, PrintersState& s);
    void applySnapshot(const QVariant& value);
    PrinterConfig stamped(PrinterConfig printer) const;
    void _loadTicketsImpresos();
    void _saveTicketsImpresos();
    QString nombreNegocio() const;
    PrinterTransport& transport();

    DevicePreferences& prefs_;
    RealtimeDatabase* db_;
    NegocioSolicitado negocioSolicitado_;
    Avisos* avisos_;
    QString deviceId_;
    PrintersState state_;
    QPointer<QWidget> context_;
    std::unique_ptr<DatabaseValueListener> subscription_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    PrintersNeighbours neighbours_;
    std::shared_ptr<RawPrinterBackend> printerBackend_;
    std::unique_ptr<SpoolerMaintenance> spooler_;
    std::unique_ptr<PrinterTransport> transport_;
    QList<QString> ticketsImpresos_;  // insertion order
    QSet<QString> ticketsImpresosSet_;
    QByteArray logoCache_;
    QString logoCacheSource_;
    // Scans: one subscription and one time limit at a time.
    void agregarDescubierto(const QVariant& evento, bool direccionPorNombre);
    void iniciarEscaneo(RawPrinterKind kind, int limiteMs);
    QCoro::Task<> listarInstaladas(int escaneo);
    bool isScanning_ = false;
    int escaneo_ = 0;  // the number of the running or last scan
    QList<DiscoveredPrinter> discoveredDevices_;
    std::unique_ptr<EventSubscription> scanSubscription_;
    std::unique_ptr<QTimer> scanTimer_;
};
