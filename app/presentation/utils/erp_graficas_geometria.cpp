#include "presentation/utils/erp_graficas_geometria.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ErpGraficasGeometria {

double paso(int n, double w) { return n > 1 ? (w - 32) / (n - 1) : w - 32; }

double x(int i, int n, double w) { return 16 + i * paso(n, w); }

double maximo(const QList<ErpPuntoFlujo>& puntos) {
    double m = 0;
    for (const ErpPuntoFlujo& p : puntos) m = std::max({m, p.ingresos, p.egresos});
    return m == 0 ? 100 : m;
}

double y(double valor, double maximo, double h) {
    const double p = h - 48;
    return 24 + p - valor / (maximo * 1.15) * p;
}

double anchoBarra(int n, double w) { return std::min(paso(n, w) / 2.5, 14.0); }

int pasoEtiquetas(int n) { return std::max(1, int(std::ceil(n / 5.0))); }

int indiceSeleccion(double posicion, double w, int n) {
    if (n <= 0) return -1;
    const double xs = std::clamp(posicion - 16, 0.0, std::max(0.0, w - 32));
    const double step = (w - 32) / std::max(1, n - 1);
    const long i = step > 0 ? std::lround(xs / step) : 0;
    return int(std::clamp<long>(i, 0, n - 1));
}

QList<Arco> arcosDonut(const QList<double>& valores, double total, double progreso) {
    QList<Arco> arcos;
    if (total <= 0) return arcos;
    double angulo = -std::numbers::pi / 2;
    for (double v : valores) {
        const double barrido = v / total * 2 * std::numbers::pi * progreso;
        if (barrido <= 0) continue;
        arcos.append({angulo + 0.0175, std::max(barrido - 0.035, 0.001)});
        angulo += barrido;
    }
    return arcos;
}

}  // namespace ErpGraficasGeometria
