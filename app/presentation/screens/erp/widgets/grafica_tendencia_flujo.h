#pragma once
// The console's trend chart: income and expense per day (or month) as two lines or
// paired bars, with a tapped point's figures in a band over the plot.

#include <QtWidgets/QFrame>

#include <optional>

#include "presentation/utils/erp_graficas_geometria.h"

class QLabel;
class QPushButton;

class GraficaTendenciaFlujo : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAltoPlot = 180;

    explicit GraficaTendenciaFlujo(QWidget* parent = nullptr);
    void setPuntos(QList<ErpPuntoFlujo> puntos);
    const QList<ErpPuntoFlujo>& puntos() const { return puntos_; }
    std::optional<int> indiceSeleccionado() const;
    bool modoBarras() const { return barras_; }
    void alternarModo();
    // A touch at `x` inside the plot of width `w`.
    void actualizarSeleccion(double x, double w);
    QWidget* plot() const { return plot_; }
    QString textoBanda() const;

private:
    void refrescar();

    QList<ErpPuntoFlujo> puntos_;
    std::optional<int> indice_;
    bool barras_ = false;
    QWidget* vacio_ = nullptr;
    QWidget* contenido_ = nullptr;
    QWidget* banda_ = nullptr;
    QLabel* bandaEtiqueta_ = nullptr;
    QLabel* bandaCifras_ = nullptr;
    QPushButton* modo_ = nullptr;
    QWidget* plot_ = nullptr;
};
