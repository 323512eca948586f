#pragma once
// The owner's page of sales reports: the profit chart of a chosen range, the
// latest month's metrics with its best sellers, and the entry to the
// product-sales and partner-settlement report. Everything is read from the
// dashboard holder; the page keeps only the month shown.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class DashboardProvider;
class GraficaGananciasInteractiva;
class QVBoxLayout;

class ReportesScreen : public QWidget {
    Q_OBJECT
public:
    // abrirReporte opens the product-sales sheet over this page.
    ReportesScreen(DashboardProvider& tablero, std::function<void(QWidget*)> abrirReporte, QWidget* parent = nullptr);

    static QString nombreMes(int mes);
    static QString subtituloRango(const QString& rango);
    // Gross income over sales, 0 below one sale.
    static double ticketPromedio(double ingresoBruto, int totalVentas);
    static QString pesosEnteros(double monto);  // "$12,346"

    std::optional<int> indiceMes() const { return indiceMes_; }
    bool dosColumnas() const { return dosColumnas_; }
    GraficaGananciasInteractiva* grafica() const { return grafica_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void ajustarAncho();
    QWidget* construirContenido();
    QWidget* tarjetaReporte();
    QWidget* tarjetaGrafica();
    QWidget* metricasMes(int indice);
    QWidget* topProductos(int indice);

    DashboardProvider& tablero_;
    std::function<void(QWidget*)> abrirReporte_;
    std::optional<int> indiceMes_;
    bool dosColumnas_ = false;
    QVBoxLayout* cuerpo_ = nullptr;
    QWidget* contenido_ = nullptr;
    QPointer<QWidget> centro_;
    GraficaGananciasInteractiva* grafica_ = nullptr;  // kept across renders (its selection)
};
