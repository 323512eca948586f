#pragma once
// Every paper document of the program as thermal-printer bytes. The builders
// are pure: the same inputs and clock give the same bytes. Texts outside
// Latin-1 never fail a document (see EscPosBuilder::encode).

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "core/printing/paper_profile.h"
#include "core/printing/print_document_inputs.h"
#include "domain/entities/printer_config.h"
#include "domain/entities/reporte_producto_item.h"

// The two printed links; both are `.env` settings (see PrintService::instance).
struct PrintLinks {
    QString tiendaVecindo;  // store page of the consumer app (receipt and credit QR)
    QString mapasBusqueda;  // maps search address; "q=<lat>,<lng>" is appended
};

class PrintService {
public:
    using ClockFn = std::function<QDateTime()>;

    PrintService(ClockFn clock, PrintLinks links);

    // Real clock, links from VECINDO_STORE_URL and MAPS_SEARCH_URL of `.env`
    // (built-in addresses when blank).
    static PrintService& instance();
    static PrintLinks linksFromEnv();

    const PrintLinks& links() const { return links_; }

    // Sale receipt, credit-sale ticket and pre-bill.
    QByteArray generateCashierReceiptBytes(const CashierReceiptInput& in) const;

    QByteArray generateKitchenTicketBytes(const DraftsPorDetalle& drafts, bool onlyExtras,
                                          const QList<DetalleVenta>& lineas,
                                          const std::optional<QString>& telefonoNegocio,
                                          const QString& paperWidth, const Venta& venta) const;
    QByteArray generateKitchenCancellationTicketBytes(const DraftsPorDetalle& drafts,
                                                      const QList<DetalleVenta>& lineas,
                                                      const std::optional<QString>& telefonoNegocio,
                                                      const QString& paperWidth, const Venta& venta) const;

    QByteArray generateCorteCajaReceiptBytes(const CorteCajaTicketInput& in) const;
    // One copy (1 for the employee, 2 for the cash register).
    QByteArray generateTipSettlementTicketBytes(const QString& nombreCajero, const QString& nombreEmpleado,
                                                const QString& referencia, const QString& nombreNegocio,
                                                int copia, double monto, const QString& paperWidth) const;

    // Always the 80 mm layout.
    QByteArray generateValeCreditoReceiptBytes(const std::optional<QString>& autorizo, const QString& concepto,
                                               const QDateTime& fecha, const QString& folio,
                                               const QString& nombreCliente, double monto,
                                               const QString& nombreNegocio,
                                               const std::optional<QString>& telefonoCliente) const;
    QByteArray generateComprobanteAbonoReceiptBytes(const QString& nombreCajero, const QString& detalle,
                                                    const QDateTime& fecha, const QString& metodoPago,
                                                    const QString& nombreCliente, double montoAbono,
                                                    double saldoAnterior, double saldoRestante,
                                                    const QString& nombreNegocio, PaperProfile papel,
                                                    const std::optional<QString>& telefonoCliente) const;

    QByteArray generateReporteProductosTicketBytes(const std::optional<QString>& categoriaNombre,
                                                   const QDateTime& fin, const QDateTime& inicio,
                                                   const QList<ReporteProductoItem>& filas,
                                                   const QString& nombreNegocio, double porcentajeSocio,
                                                   const QString& paperWidth) const;
    QByteArray generateTicketResumenLiquidacionBytes(const QDateTime& fin, const QDateTime& inicio,
                                                     const QString& nombreNegocio, const QString& paperWidth,
                                                     const QString& nombreSocio, double porcentajeSocio,
                                                     double ventaTotal, double cantidadTotal,
                                                     const std::optional<QString>& telefonoSocio) const;

    // The connection test page of a printer being set up.
    QByteArray generateTestPage(const PrinterConfig& printer, const TestPageOptions& options = {}) const;

    // A chosen logo file prepared for storage: at most 384 pixels wide, as PNG;
    // empty when it is not an image.
    static QByteArray processLogoBytes(const QByteArray& imageFile);

private:
    QDateTime now() const { return clock_(); }

    ClockFn clock_;
    PrintLinks links_;
};
