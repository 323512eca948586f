// How the wide layout shares the width beside the rail between the product
// column and the cart panel, pinned and not, from 750 up.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "pos_wide_world.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/cart/tablet_cart_panel.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/product_grid_layout.h"
#include "presentation/screens/pos/tablet_pos_column.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using pos_wide::World;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

struct Reparto {
    int disponible;
    bool conPanel;
    int columna;
    int panel;
};

class TabletAnchos : public ::testing::TestWithParam<Reparto> {};

TEST_P(TabletAnchos, PanelGivesWayFirstDownToItsMinimum) {
    const Reparto& r = GetParam();
    const TabletLayout::Anchos a = TabletLayout::anchos(r.disponible, r.conPanel);
    EXPECT_EQ(a.columna, r.columna);
    EXPECT_EQ(a.panel, r.panel);
}

// Two cards of 190 with the grid's margins need 426.
INSTANTIATE_TEST_SUITE_P(Casos, TabletAnchos, ::testing::Values(
    Reparto{1204, true, 824, 380},  // 1280, rail closed
    Reparto{806, true, 426, 380},   // the last width with the whole panel
    Reparto{805, true, 426, 379},
    Reparto{766, true, 426, 340},   // the panel at its minimum
    Reparto{765, true, 425, 340},   // from here the column gives way
    Reparto{498, true, 158, 340},   // 750 with the rail pinned
    Reparto{498, false, 498, 0}),  // kitchen board: no right panel
    [](const ::testing::TestParamInfo<Reparto>& i) {
        return std::to_string(i.param.disponible) + (i.param.conPanel ? "_panel" : "_sin_panel");
    });

struct Tarjeta {
    int anchoGrid;
    double tarjeta;
    int columnas;
};

class TabletTarjetas : public ::testing::TestWithParam<Tarjeta> {};

TEST_P(TabletTarjetas, TwoCardsWhileTheyFitAtTheirMinimum) {
    const Tarjeta& t = GetParam();
    const double ancho = TabletLayout::anchoTarjeta(t.anchoGrid);
    EXPECT_DOUBLE_EQ(ancho, t.tarjeta);
    EXPECT_EQ(ProductGridLayout::geometry(t.anchoGrid, 4, 3, ancho).columns, t.columnas);
}

INSTANTIATE_TEST_SUITE_P(Casos, TabletTarjetas, ::testing::Values(
    Tarjeta{818, 190, 3}, Tarjeta{426, 190, 2}, Tarjeta{425, 189.5, 2}, Tarjeta{302, 128, 2},
    Tarjeta{296, 125, 2}, Tarjeta{295, 125, 1}, Tarjeta{152, 125, 1}),
    [](const ::testing::TestParamInfo<Tarjeta>& i) { return "grid_" + std::to_string(i.param.anchoGrid); });

struct Ventana {
    int ancho;
    bool fijo;
    int panel;
    int columnasMin;  // cards per row of the grid
    int columnasMax;
};

TEST(PosWideWidths, ColumnAndPanelFitBesideTheRailPinnedAndNot) {
    World w(ui_test::kDemoCajero);
    TabletLayout* l = w.layout();
    for (const Producto& p : w.catalogo().productos()) {
        if (w.cart().values().size() >= 3) break;
        if (p.activo && AddProductoDialogos::sinNadaQueElegir(p)) w.cart().addConfiguracion(p, {}, 4);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l->rail(), &leave);
    // Grid columns: its scroll bar may take 6 px of the column.
    const Ventana casos[] = {
        {750, true, 340, 1, 1},  {750, false, 340, 2, 2},  {900, true, 340, 2, 2},
        {900, false, 380, 2, 2}, {1280, true, 380, 3, 3}, {1280, false, 380, 3, 4},
    };
    for (const Ventana& c : casos) {
        const std::string n = std::to_string(c.ancho) + (c.fijo ? " pinned" : " unpinned");
        l->setPinned(c.fijo);
        const int rail = c.fijo ? TabletRail::kExpanded : TabletRail::kCollapsed;
        w.view().resize(c.ancho, 800);
        ASSERT_TRUE(waitUntil([&] { return l->rail()->width() == rail; }, std::chrono::seconds(2))) << n;
        // The layouts settle after the rail's last step: every check below is
        // waited for, then reported with what still differs.
        TabletPosColumn* col = l->column();
        const auto diferencias = [&] {
            QStringList d;
            // Nothing pushes the window wider than it is, and the three fill it.
            if (w.view().width() != c.ancho) d << u"window %1"_s.arg(w.view().width());
            if (l->cartPanel()->width() != c.panel) d << u"panel %1"_s.arg(l->cartPanel()->width());
            if (col->width() != c.ancho - rail - c.panel) d << u"column %1"_s.arg(col->width());
            if (l->cartPanel()->mapTo(l, QPoint(0, 0)).x() != c.ancho - c.panel)
                d << u"panel at %1"_s.arg(l->cartPanel()->mapTo(l, QPoint(0, 0)).x());
            const int columnas = col->grid()->geometry().columns;
            if (columnas < c.columnasMin || columnas > c.columnasMax) d << u"%1 grid columns"_s.arg(columnas);
            // The top bar's title, search and buttons lie inside the column, none over another.
            const QList<QWidget*> barra = {col->titleButton(), col->searchBar(), col->syncButton(),
                                           col->scanButton(), col->notifButton()};
            for (int i = 0; i < barra.size(); ++i) {
                const QRect a(barra[i]->mapTo(col, QPoint(0, 0)), barra[i]->size());
                if (!col->rect().contains(a)) d << u"control %1 outside"_s.arg(i);
                for (int j = i + 1; j < barra.size(); ++j) {
                    const QRect b(barra[j]->mapTo(col, QPoint(0, 0)), barra[j]->size());
                    if (a.intersects(b)) d << u"controls %1 and %2 overlap"_s.arg(i).arg(j);
                }
            }
            return d.join(u", "_s);
        };
        waitUntil([&] { return diferencias().isEmpty(); }, std::chrono::seconds(2));
        EXPECT_EQ(diferencias().toStdString(), "") << n;
        ui_test::screenshot(&w.view(), {c.ancho, 800},
                            u"pos_wide_ancho_%1_%2"_s.arg(c.ancho).arg(c.fijo ? u"fijo"_s : u"angosto"_s));
    }
    // The inbox takes the panel's width.
    l->setPinned(true);
    w.view().resize(750, 800);
    ASSERT_TRUE(waitUntil([&] { return l->rail()->width() == TabletRail::kExpanded; }, std::chrono::seconds(2)));
    l->toggleNotifs();
    pump(std::chrono::milliseconds(60));
    ASSERT_NE(l->right(), nullptr);
    EXPECT_EQ(l->right()->width(), TabletLayout::kPanelMinWidth);
    l->toggleNotifs();
    l->setPinned(false);
    pump(std::chrono::milliseconds(50));
}

}  // namespace
