// The orders list's model shows the holder's orders through their positions:
// the rows read the orders they point at, the same lists again announce
// nothing, a change of what a row shows repaints that row only, and other
// orders or another order of them reset the rows.

#include <gtest/gtest.h>

#include "presentation/screens/pedidos/pedidos_list_model.h"

using namespace Qt::StringLiterals;

namespace {

Venta ventaDeLista(const QString& id) {
    Venta v;
    v.idVenta = id;
    v.folio = u"F-"_s + id;
    v.total = 100;
    return v;
}

struct Avisos {
    int reinicios = 0;
    QList<std::pair<int, int>> cambios;  // first and last row
    explicit Avisos(PedidosListModel& m) {
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { ++reinicios; });
        QObject::connect(&m, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& a, const QModelIndex& b) { cambios.append({a.row(), b.row()}); });
    }
};

TEST(PedidosListModel, RowsFollowThePositionsAndAnnounceOnlyWhatChanged) {
    const QList<Venta> ventas{ventaDeLista(u"a"_s), ventaDeLista(u"b"_s), ventaDeLista(u"c"_s)};
    PedidosListModel model;
    Avisos avisos(model);
    const QList<qsizetype> filas{2, 0};
    model.setVentas(ventas, filas);
    EXPECT_EQ(avisos.reinicios, 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.ventaAt(0).idVenta, u"c");
    EXPECT_EQ(model.ventaAt(1).idVenta, u"a");
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), u"F-c");

    // The same lists again: nothing.
    model.setVentas(ventas, filas);
    EXPECT_EQ(avisos.reinicios, 1);
    EXPECT_TRUE(avisos.cambios.isEmpty());

    // A re-read where "a" was paid: the same rows, the row showing "a" changes.
    QList<Venta> leidas = ventas;
    leidas[0].estadoVenta = EstadoVenta::pagada;
    model.setVentas(leidas, QList<qsizetype>{2, 0});
    EXPECT_EQ(avisos.reinicios, 1);
    EXPECT_EQ(avisos.cambios, (QList<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(model.ventaAt(1).estadoVenta, EstadoVenta::pagada);

    // A re-read with nothing shown changed: no notice.
    QList<Venta> igual = leidas;
    igual.detach();  // another buffer, the same orders
    model.setVentas(igual, QList<qsizetype>{2, 0});
    EXPECT_EQ(avisos.reinicios, 1);
    EXPECT_EQ(avisos.cambios.size(), 1);

    // Other positions (a search): the rows are reset.
    model.setVentas(igual, QList<qsizetype>{1});
    EXPECT_EQ(avisos.reinicios, 2);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.ventaAt(0).idVenta, u"b");

    // Every order, in its order.
    model.setVentas(ventas);
    EXPECT_EQ(avisos.reinicios, 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.ventaAt(2).idVenta, u"c");
}

}  // namespace
