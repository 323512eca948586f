// The geometry of the console's trend and donut charts.

#include <gtest/gtest.h>

#include <numbers>

#include "presentation/utils/erp_graficas_geometria.h"

namespace G = ErpGraficasGeometria;

TEST(GraficasGeometria, UnPuntoEstaEnElBordeIzquierdoYTodoCeroUsaEscala100) {
    EXPECT_DOUBLE_EQ(G::x(0, 1, 400), 16);
    EXPECT_DOUBLE_EQ(G::paso(1, 400), 368);
    EXPECT_DOUBLE_EQ(G::x(3, 4, 400), 384);  // the right edge
    const QList<ErpPuntoFlujo> ceros{{{}, {}, 0, 0}, {{}, {}, 0, 0}};
    EXPECT_DOUBLE_EQ(G::maximo(ceros), 100);
    EXPECT_DOUBLE_EQ(G::y(0, 100, 180), 156);  // the baseline
    // The largest value stands under 15 % headroom.
    EXPECT_NEAR(G::y(200, 200, 180), 24 + 132 - 132 / 1.15, 1e-9);
    EXPECT_DOUBLE_EQ(G::anchoBarra(2, 400), 14);
    EXPECT_DOUBLE_EQ(G::anchoBarra(31, 400), (368.0 / 30) / 2.5);
}

TEST(GraficasGeometria, EtiquetasCadaKPuntos) {
    struct Caso {
        int n, k;
    };
    for (const Caso c : {Caso{1, 1}, Caso{5, 1}, Caso{6, 2}, Caso{12, 3}, Caso{31, 7}}) {
        EXPECT_EQ(G::pasoEtiquetas(c.n), c.k) << c.n;
        int etiquetas = 0;
        for (int i = 0; i < c.n; i += G::pasoEtiquetas(c.n)) ++etiquetas;
        EXPECT_LE(etiquetas, 5);
    }
}

TEST(GraficasGeometria, ToquesFueraDeLosExtremosEligenElPrimeroOElUltimo) {
    EXPECT_EQ(G::indiceSeleccion(100, 400, 0), -1);
    EXPECT_EQ(G::indiceSeleccion(-50, 400, 31), 0);
    EXPECT_EQ(G::indiceSeleccion(5000, 400, 31), 30);
    EXPECT_EQ(G::indiceSeleccion(16 + 368.0 / 30 * 7.4, 400, 31), 7);
    EXPECT_EQ(G::indiceSeleccion(16 + 368.0 / 30 * 7.6, 400, 31), 8);
    EXPECT_EQ(G::indiceSeleccion(16 + 50, 132, 2), 1);  // a half step rounds up
    EXPECT_EQ(G::indiceSeleccion(300, 400, 1), 0);
}

TEST(GraficasGeometria, ArcosConSuHuecoYElRestoGris) {
    const double pi = std::numbers::pi;
    // Amounts adding up to less than the total leave the rest of the ring empty.
    const QList<G::Arco> arcos = G::arcosDonut({50, 25}, 100, 1.0);
    ASSERT_EQ(arcos.size(), 2);
    EXPECT_NEAR(arcos[0].inicio, -pi / 2 + 0.0175, 1e-12);
    EXPECT_NEAR(arcos[0].barrido, pi - 0.035, 1e-12);
    EXPECT_NEAR(arcos[1].inicio, -pi / 2 + pi + 0.0175, 1e-12);
    EXPECT_NEAR(arcos[1].barrido, pi / 2 - 0.035, 1e-12);
    // A tiny share still shows as a dot; nothing without a total; half-grown sweeps are halved.
    EXPECT_DOUBLE_EQ(G::arcosDonut({0.001}, 1000, 1.0).first().barrido, 0.001);
    EXPECT_TRUE(G::arcosDonut({10}, 0, 1.0).isEmpty());
    EXPECT_TRUE(G::arcosDonut({10}, 10, 0.0).isEmpty());
    EXPECT_NEAR(G::arcosDonut({10}, 10, 0.5).first().barrido, pi - 0.035, 1e-12);
}
