/*
 * Plain value structs that carry the data for sale receipts, cash-cut tickets and printer test
 * pages, so that the code laying them out does not have to look anything up.
 */
#pragma once
// What the printed documents are built from; callers gather everything first.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "domain/entities/corte_caja.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/printer_settings.h"
#include "domain/entities/venta.h"

// Line drafts by line id (`idDetalle`).
using DraftsPorDetalle = QHash<QString, DetalleVentaDraft>;

struct CashierReceiptInput {
    Venta venta;
    DraftsPorDetalle drafts;
    bool preCuenta = false;
    QByteArray logo;  // image file bytes; empty for none
    std::optional<QString> direccionNegocio;
    QString nombreNegocio;
    std::optional<QString> telefonoNegocio;
    std::optional<QString> nombreAtendio;
    QString paperWidth = QStringLiteral("80mm");
    PrinterSettings settings;
    std::optional<QList<MovimientoCaja>> pagos;  // oldest first
    std::optional<double> deudaCredito;
};

// Amounts are printed as the caller computed them; the ticket itself only adds up total sales and
// the expected transfer and card figures.
struct CorteCajaTicketInput {
    QString nombreEstacion;
    QString nombreCajero;
    int numeroVentas = 0;
    CorteCaja corte;
    // Printed in the order given here.
    QList<MovimientoCaja> movimientos;
    // Signed: above zero prints as a surplus, below zero as a shortage.
    double diferencia = 0;
    double efectivoEsperado = 0;
    double efectivoContado = 0;
    double entradasEfectivo = 0;
    double reembolsosEfectivo = 0;
    double salidasEfectivo = 0;
    QString nombreNegocio;
    QString paperWidth = QStringLiteral("80mm");
    double ventasBilletera = 0;
    double ventasEfectivo = 0;
    double ventasTarjeta = 0;
    double ventasTransferencia = 0;
};

// A blank employee name or an empty list counts as not given, and a missing title gets a default
// one.
struct TestPageOptions {
    std::optional<QString> titulo;
    std::optional<QString> empleadoNombre;
    std::optional<QStringList> categoriasAsignadas;
    std::optional<QStringList> productosAsignados;
};
