// The day's figures of the catalogue list come from the day's sales.

#include "presentation/providers/catalogo/cifras_hoy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a sale from pairs of product id and quantity, one detail line per pair, paid unless a
// state is given. Delivery type and appointment time keep their defaults, so a test that needs an
// appointment sets them afterwards.
Venta venta(QList<QPair<QString, int>> lineas, EstadoVenta estado = EstadoVenta::pagada) {
    Venta v;
    v.estadoVenta = estado;
    for (const auto& [id, n] : lineas) {
        DetalleVenta d;
        d.idProducto = id;
        d.cantidad = n;
        v.detalles << d;
    }
    return v;
}

TEST(CifrasHoy, BestSellerUnitsAndTodaysAppointments) {
    Producto taco;
    taco.id = u"taco"_s;
    Producto agua;
    agua.id = u"agua"_s;
    Producto corte;
    corte.id = u"corte"_s;
    corte.tipoProducto = u"servicio"_s;
    const QDate hoy(2026, 12, 15);
    // The cancelled sale (9 agua) and the service lines (7 corte) both exceed the expected 5, so
    // counting either by mistake changes the result.
    QList<Venta> ventas{venta({{u"taco"_s, 3}, {u"agua"_s, 1}}), venta({{u"taco"_s, 2}}),
                        venta({{u"agua"_s, 9}}, EstadoVenta::cancelada), venta({{u"corte"_s, 7}})};
    Venta cita = venta({{u"corte"_s, 1}});
    cita.tipoEntrega = TipoEntrega::agendar;
    cita.agendadoPara = QDateTime(hoy, QTime(17, 0));
    Venta manana = cita;
    manana.agendadoPara = QDateTime(hoy.addDays(1), QTime(10, 0));
    ventas << cita << manana;

    // taco adds up over two sales, 3 + 2 = 5, against 1 paid agua. Of the two appointments only
    // the one at 17:00 on `hoy` counts; its copy for the next day does not.
    const CifrasHoy c = CifrasHoy::calcular(ventas, {taco, agua, corte}, hoy);
    EXPECT_EQ(c.topHoy, 5);
    EXPECT_EQ(c.citasHoy, 1);
    EXPECT_EQ(CifrasHoy::calcular({}, {taco}, hoy).topHoy, 0);
}

}  // namespace
