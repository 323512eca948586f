#pragma once
// The day's figures of the catalogue list, from the day's sales: "Top hoy" is
// how many units of the day's best-selling physical product were sold, "Citas
// hoy" how many appointments are scheduled for today. Cancelled sales count
// for neither.

#include <QtCore/QDate>
#include <QtCore/QList>

#include "domain/entities/producto.h"
#include "domain/entities/venta.h"

struct CifrasHoy {
    int topHoy = 0;
    int citasHoy = 0;

    static CifrasHoy calcular(const QList<Venta>& ventasDelDia, const QList<Producto>& productos, const QDate& hoy);
};
