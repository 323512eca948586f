#pragma once
// The day's figures of the catalogue list, from the day's sales: "Top hoy" is
// how many units of the day's best-selling physical product were sold, "Citas
// hoy" how many appointments are scheduled for today. Cancelled sales count
// for neither.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include "domain/entities/producto.h"
#include "domain/entities/venta.h"

class VentasRepository;

struct CifrasHoy {
    int topHoy = 0;
    int citasHoy = 0;

    static CifrasHoy calcular(const QList<Venta>& ventasDelDia, const QList<Producto>& productos, const QDate& hoy);
    // Appointments of the day among the business's scheduled sales and bookings.
    static int citasDe(const QList<Venta>& agendadas, const QDate& hoy);
    // What the figures are computed from: the business's sales of the day `hoy`
    // (the sales history's day) and its appointments of that day. Throws what the repository throws.
    struct DatosDelDia {
        QList<Venta> ventas;
        int citas = 0;
    };
    static QCoro::Task<DatosDelDia> cargarDia(VentasRepository& ventas, QString idNegocio, QDate hoy);
};
