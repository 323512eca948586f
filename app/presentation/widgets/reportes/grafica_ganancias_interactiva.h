#pragma once
// The profit of a period as a smooth line over a shaded area with a faint
// scale; pressing or dragging reads the nearest point in a marker and a
// tooltip. The plot area is (12, 24, W − 24, H − 40) of the view; the geometry
// helpers below are the chart's own rules, public for the tests.

#include <QtCharts/QChartView>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtGui/QColor>

#include <optional>

#include "domain/entities/punto_grafica.h"

class QAreaSeries;
class QGraphicsEllipseItem;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

class GraficaGananciasInteractiva : public QChartView {
    Q_OBJECT
public:
    static constexpr double kMargenX = 12, kMargenArriba = 24, kMargenAbajo = 16;
    static constexpr double kAnchoTooltip = 140, kDistanciaTooltip = 70, kBordeTooltip = 4;

    explicit GraficaGananciasInteractiva(QWidget* parent = nullptr);

    // A new list clears the selection.
    void setDatos(QList<PuntoGrafica> puntos, QString rango);
    const QList<PuntoGrafica>& puntos() const { return puntos_; }
    std::optional<int> seleccionado() const { return seleccionado_; }
    // What a press or a drag at that x of the view does.
    void tocar(double x);
    void soltar();
    QString textoTooltip() const;  // both lines, "\n" between them; empty without selection
    QPointF posicionTooltip() const;  // top-left in the view
    std::optional<QPointF> posicionMarcador() const;  // where the chart drew the selected point

    static double topeEscala(const QList<PuntoGrafica>& puntos);
    static QColor colorLinea(const QList<PuntoGrafica>& puntos);
    static QList<QPointF> posiciones(const QList<PuntoGrafica>& puntos, double ancho, double alto);
    // Nearest by x; the leftmost on a tie.
    static std::optional<int> indiceMasCercano(const QList<QPointF>& posiciones, double x);
    static QPointF esquinaTooltip(const QPointF& punto, double ancho);
    // "$0.5k" for the k-th quarter of the scale.
    static QString etiquetaEscala(int k, double tope);
    static QString fechaPunto(const QDateTime& momento, const QString& rango);
    // The curve sampled: per segment a cubic with both controls on the midpoint's vertical.
    static QList<QPointF> curvaMuestreada(const QList<QPointF>& posiciones, int muestrasPorTramo = 16);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void reconstruir();
    void colocarEscena();

    QList<PuntoGrafica> puntos_;
    QString rango_ = QStringLiteral("1d");
    std::optional<int> seleccionado_;
    QChart* chart_;
    QLineSeries* linea_;
    QLineSeries* base_;
    QAreaSeries* area_;
    QValueAxis* ejeX_;
    QValueAxis* ejeY_;
    QList<QGraphicsPathItem*> reglas_;
    QList<QGraphicsSimpleTextItem*> etiquetas_;
    QGraphicsPathItem* guia_ = nullptr;
    QList<QGraphicsEllipseItem*> discos_;
    QGraphicsRectItem* tooltip_ = nullptr;
    QGraphicsEllipseItem* puntoTooltip_ = nullptr;
    QGraphicsSimpleTextItem* fechaTooltip_ = nullptr;
    QGraphicsSimpleTextItem* montoTooltip_ = nullptr;
    QGraphicsSimpleTextItem* vacio_ = nullptr;
};
