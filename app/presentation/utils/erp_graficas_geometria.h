#pragma once
// The geometry of the console's trend and donut charts, as pure functions the
// painters and their tests share. Angles in radians, Qt's y axis downwards.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

struct ErpPuntoFlujo {
    QDateTime fecha;
    QString etiqueta;
    double ingresos = 0;
    double egresos = 0;
    bool operator==(const ErpPuntoFlujo&) const = default;
};

namespace ErpGraficasGeometria {

// Trend plot of width w and height h: edges at 16 and w − 16, top 24, baseline h − 24.
double paso(int n, double w);
double x(int i, int n, double w);
// The largest income or expense; 100 when all are 0.
double maximo(const QList<ErpPuntoFlujo>& puntos);
// With 15 % headroom over `maximo`.
double y(double valor, double maximo, double h);
double anchoBarra(int n, double w);
// Every k-th point gets its label, k = max(1, ceil(n / 5)).
int pasoEtiquetas(int n);
// The point nearest a touch at `posicion`; -1 without points.
int indiceSeleccion(double posicion, double w, int n);

// One arc of the donut: starting angle and sweep, clockwise from the top, with the
// 0.035-rad gap split between its ends.
struct Arco {
    double inicio = 0;
    double barrido = 0;
};
QList<Arco> arcosDonut(const QList<double>& valores, double total, double progreso);

}  // namespace ErpGraficasGeometria
