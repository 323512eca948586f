#pragma once
// What the order detail's items and totals cards show: each line's name,
// options, kitchen note and markup over the point-of-sale price, and the
// breakdown of the order's total, line by line, so that the shown amounts add
// up to the total.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/venta.h"

class PedidoTotalesReglas {
public:
    using Drafts = QMap<QString, DetalleVentaDraft>;

    struct Item {
        QString nombre;    // "Tacos (Grande)", "(producto)" without a name
        QString opciones;  // non-empty option names joined with " · "
        QString nota;      // kitchen note
        std::optional<double> costoOriginal;  // set with markup only
        std::optional<double> markup;
    };

    enum class Tono { normal, verde, azul, rojo };
    struct Linea {
        QString etiqueta;
        double monto = 0;
        bool negativo = false;  // written with "-" and taken off the total
        bool grande = false;
        bool tenue = false;     // greyed label
        Tono tono = Tono::normal;
        bool antesDelTotal = true;  // part of the breakdown that makes the total
    };

    // ganancia_markup when above 0; else subtotal − total_pos when subtotal is above it; else 0.
    static double markupPedido(const Venta& v);
    static Item item(const Venta& v, const DetalleVenta& d, const Drafts& drafts);
    // The breakdown down to "Total" and "Cambio".
    static QList<Linea> lineas(const Venta& v, const std::optional<QString>& atendio);
    // Shown when there are payments on account or something is still owed.
    static bool conSaldo(const Venta& v, const QList<MovimientoCaja>& abonos);
    // One line per payment on account, then "Restante".
    static QList<Linea> lineasSaldo(const Venta& v, const QList<MovimientoCaja>& abonos);
    // "Abono (5 Mar 02:30 PM)".
    static QString etiquetaAbono(const QDateTime& t);
};
